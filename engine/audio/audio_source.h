// audio_source — a sound emitter on a scene object.
//
// Plays one clip at a time through the engine's AudioSystem, with volume, pitch and loop;
// "play on creation" starts it whenever the component becomes enabled. Sounds run in real
// time: the time scale does not slow them, the global audio pause holds them.
#pragma once

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/reflection_fwd.h"

namespace engine {

class AudioSource : public Component {
public:
    void onEnable() override;
    void onDisable() override;

    void play();
    void stop();
    bool isPlaying() const;
    float time() const;  // seconds into the clip

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(TypeBuilder<AudioSource>& type);

    AssetRef<AudioClip> clip;  // the sound; swapping it does not restart playback
    float volume = 1.0f;       // 0 to 1
    float pitch = 1.0f;        // playback speed factor
    bool loop = false;         // start over at the end
    bool playOnAwake = false;  // play whenever the component becomes enabled
    bool mute = false;         // plays but is not heard
    bool music = false;        // a music track: follows the music volume, not the sound one
};

}  // namespace engine
