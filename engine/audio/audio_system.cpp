/*
 * Holds the list of playing voices, at most one per source handle, and changes it under the mutex
 * shared with the mixing thread. A start replaces the source's voice and records the event;
 * advance then moves the positions and drops finished voices.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/core/asset.h"

namespace engine {

namespace {
constexpr size_t kPlayLogLimit = 4096;  // oldest half dropped beyond this
}

void AudioSystem::start(Handle source, const AudioClip* clip, float volume, float pitch, bool loop,
                        const std::string& objectName, double realTime, AudioChannel channel) {
    std::lock_guard lock(mutex_);
    // Removing the old voice first makes a repeated start restart the sound instead of layering
    // it. With a null clip the source just falls silent, though the start is still logged, with an
    // empty name, and counted.
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
    if (clip) voices_.push_back({source, clip, 0.0, volume, pitch, loop, channel});
    if (playLog_.size() >= kPlayLogLimit)
        playLog_.erase(playLog_.begin(), playLog_.begin() + kPlayLogLimit / 2);
    playLog_.push_back({clip ? clip->name() : std::string(), objectName, realTime, volume});
    ++playsStarted_;
}

void AudioSystem::setChannelVolume(AudioChannel channel, float volume) {
    // Atomic, so a volume change need not wait for the lock held during a mix.
    channelVolumes_[static_cast<size_t>(channel)].store(std::clamp(volume, 0.0f, 1.0f),
                                                        std::memory_order_relaxed);
}

void AudioSystem::stop(Handle source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

// A voice held by the global pause still counts as playing.
bool AudioSystem::playing(Handle source) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == source; });
}

double AudioSystem::position(Handle source) const {
    std::lock_guard lock(mutex_);
    for (const Voice& v : voices_)
        if (v.source == source) return v.position;
    return 0.0;
}

void AudioSystem::setParams(Handle source, float volume, float pitch, bool loop,
                            const AudioClip* clip) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.source == source) {
            v.volume = volume;
            v.pitch = pitch;
            v.loop = loop;
            if (clip && clip != v.clip) {
                v.clip = clip;
                v.position = 0.0;
            }
        }
}

void AudioSystem::advance(double realSeconds) {
    if (paused_) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        v.position += realSeconds * v.pitch;
        const double len = v.clip->lengthSeconds;
        // Subtracting the length keeps the overshoot: in a 2 s loop, 1.9 s plus 0.3 s lands on 0.2
        // s. A clip of zero length is left out because the subtraction would never finish.
        if (v.loop && len > 0.0)
            while (v.position >= len)
                v.position -= len;
    }
    std::erase_if(voices_,
                  [](const Voice& v) { return !v.loop && v.position >= v.clip->lengthSeconds; });
}

void AudioSystem::clear() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

}  // namespace engine
