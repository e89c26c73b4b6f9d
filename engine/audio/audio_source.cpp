#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"

namespace engine {

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    engine().audio().stop(handle());
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    engine().audio().start(handle(), clip, mute ? 0.0f : volume, pitch, loop, object().name(),
                           engine().time().realtimeSinceStartup);
}

void AudioSource::stop() {
    engine().audio().stop(handle());
}

bool AudioSource::isPlaying() const {
    return engine().audio().playing(handle());
}

float AudioSource::time() const {
    return static_cast<float>(engine().audio().position(handle()));
}

}  // namespace engine
