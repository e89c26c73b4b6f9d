// audio_system — the voices that are playing, the global pause, and what played.
//
// Every AudioSource that plays owns one voice here. The system advances voices in real time
// each frame and ends those that reached the end of a non-looping clip. An output device (the
// SDL mixer in windowed play) reads the voices through `lockVoices`; headless runs have none
// and stay silent, while the play log records every start for tests and diagnostics.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/handle.h"

namespace engine {

class World;

// What a sound is, for the player's two volume settings.
enum class AudioChannel { Sound, Music };

struct Voice {
    Handle source;                               // the AudioSource component
    AssetRef<const AudioClip> clip;              // what it plays, kept loaded while it does
    double position = 0.0;                       // seconds into the clip
    float volume = 1.0f;                         // source volume, 0 when muted
    float pitch = 1.0f;                          // playback speed
    bool loop = false;                           // starts over at the end
    AudioChannel channel = AudioChannel::Sound;  // which volume setting scales it
};

struct PlayEvent {
    std::string clip;    // clip name
    std::string object;  // name of the source's object
    double realTime;     // when it started
    float volume;        // volume at the start
};

class AudioSystem {
public:
    AudioSystem() = default;

    void start(Handle source, const AudioClip* clip, float volume, float pitch, bool loop,
               const std::string& objectName, double realTime,
               AudioChannel channel = AudioChannel::Sound);
    void stop(Handle source);
    bool playing(Handle source) const;
    double position(Handle source) const;
    void setParams(Handle source, float volume, float pitch, bool loop, const AudioClip* clip);

    // The player's volume for each channel, 0 to 1 (1 until set). The output device applies
    // it on top of each voice's own volume from its next buffer on.
    void setChannelVolume(AudioChannel channel, float volume);
    float channelVolume(AudioChannel channel) const {
        return channelVolumes_[static_cast<size_t>(channel)].load(std::memory_order_relaxed);
    }

    // The global audio pause: paused voices keep their place and resume when it is lifted.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Takes up what behaviours changed on their sources since the last frame (volume, mute,
    // pitch, loop, clip) and ends the voices of sources that are gone.
    void syncSources(const World& world);
    // Advances every voice by `realSeconds` unless paused.
    void advance(double realSeconds);
    void clear();

    // The device thread takes this lock while it mixes.
    std::unique_lock<std::mutex> lockVoices() const { return std::unique_lock(mutex_); }
    const std::vector<Voice>& voices() const { return voices_; }

    const std::vector<PlayEvent>& playLog() const { return playLog_; }
    void clearPlayLog() { playLog_.clear(); }
    // Starts since the system was made; the last `playLog().size()` of them are in the log.
    uint64_t playsStarted() const { return playsStarted_; }
    bool outputOpen() const { return outputOpen_; }
    void setOutputOpen(bool open) { outputOpen_ = open; }

private:
    mutable std::mutex mutex_;        // voices are shared with the device thread
    std::vector<Voice> voices_;       // playing or paused
    std::vector<PlayEvent> playLog_;  // every start, oldest first (bounded)
    uint64_t playsStarted_ = 0;       // every start ever, so log entries can be counted
    std::array<std::atomic<float>, 2> channelVolumes_{1.0f, 1.0f};  // Sound, Music
    bool paused_ = false;                                           // the global audio pause
    bool outputOpen_ = false;                                       // a device is mixing the voices
};

}  // namespace engine
