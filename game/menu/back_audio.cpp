// back_audio — music follows "SoundOnOff" frame by frame.
#include "game/menu/back_audio.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "game/state/settings_keys.h"

namespace game {

// Polls the stored sound switch every frame and brings the music source in line with it, so
// whatever changes the setting need not call this class.
void BackAudio::start() {
    au = getComponent<engine::AudioSource>();
}

void BackAudio::update() {
    if (!au) return;
    const int sound = settings().getInt(keys::kSoundOnOff);
    // 0 is on and 1 is off; any other value leaves the source as it is.
    if (sound == 0) {
        au->playOnAwake = true;
        // Started only when silent, since playing anew each frame would keep restarting the track.
        if (!au->isPlaying()) au->play();
    } else if (sound == 1) {
        au->playOnAwake = false;
        au->stop();
    }
}

void BackAudio::describe(engine::TypeBuilder<BackAudio>& type) {
    type.field("au", &BackAudio::au);
}

}  // namespace game
