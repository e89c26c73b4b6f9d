// game_sound — plays one of three music clips on its object's source and steps through them.
//
// `SoundBtn` swaps the source's clip 1 → 2 → 3 → 1 without a play call; a playing voice takes
// the new clip from its start, so the track changes at once. A source holding some other clip
// is left alone. The sound switch is not consulted here.
#pragma once

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class GameSound : public engine::Behaviour {
public:
    void start() override;

    void SoundBtn();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<GameSound>& type);

    engine::AssetRef<engine::AudioClip> otherClip1;  // first track, played at start
    engine::AssetRef<engine::AudioClip> otherClip2;  // second track
    engine::AssetRef<engine::AudioClip> otherClip3;  // third track
};

}  // namespace game
