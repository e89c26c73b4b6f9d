/*
 * Keeps a sound component's playback in the engine's AudioSystem, under the component's handle.
 * Starting, stopping and the queries all go to that system, so the component itself stores
 * settings but no playback state. A start copies the current fields into a voice; later edits to
 * them reach it through syncSources, which looks up each voice's source by handle.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"
#include "engine/core/reflection.h"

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
                           engine().time().realtimeSinceStartup,
                           music ? AudioChannel::Music : AudioChannel::Sound);
}

void AudioSource::stop() {
    engine().audio().stop(handle());
}

bool AudioSource::isPlaying() const {
    return engine().audio().playing(handle());
}

void AudioSystem::syncSources(const World& world) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const auto* src = dynamic_cast<const AudioSource*>(world.resolveComponent(v.source));
        if (!src) {
            // Looping must go off too, or advance would wrap the position back into the clip and
            // keep the voice.
            v.loop = false;
            v.position = v.clip->lengthSeconds;  // ends on the next advance
            continue;
        }
        v.volume = src->mute ? 0.0f : src->volume;
        v.pitch = src->pitch;
        v.loop = src->loop;
        v.channel = src->music ? AudioChannel::Music : AudioChannel::Sound;
        // An emptied clip field leaves the voice on its old clip. A different clip plays from its
        // beginning in the same voice, without a new entry in the play log.
        if (src->clip && src->clip != v.clip) {
            v.clip = src->clip;
            v.position = 0.0;
        }
    }
}

float AudioSource::time() const {
    return static_cast<float>(engine().audio().position(handle()));
}

void AudioSource::describe(TypeBuilder<AudioSource>& type) {
    type.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("music", &AudioSource::music);
}

}  // namespace engine
