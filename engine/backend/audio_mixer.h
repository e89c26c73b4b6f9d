// audio_mixer — mixes the engine's playing voices into an output buffer.
//
// The engine advances each voice's position once per frame; the output device needs a
// smooth sample stream, so the mixer keeps its own play head per voice and follows the
// engine's only when they drift apart (a restart or a jump). It honours each voice's volume,
// pitch and loop, and the global pause (silence; play heads hold). Clips of any rate and of
// one or two channels are resampled linearly. No SDL here: the device thread calls `mix`.
#pragma once

#include <vector>

#include "engine/core/handle.h"

namespace engine {

class AudioSystem;
class AudioClip;

class AudioMixer {
public:
    AudioMixer(int outputRate, int outputChannels);

    // Replaces `out` (frames × channels interleaved floats) with the mix of `audio`'s voices.
    // Takes the voice lock for the duration.
    void mix(const AudioSystem& audio, float* out, int frames);

    int outputRate() const { return rate_; }
    int outputChannels() const { return channels_; }

private:
    struct PlayHead {
        Handle source;          // the voice's AudioSource
        const AudioClip* clip;  // the clip it was following; compared, never read (the voice
                                // keeps it loaded)
        double position;        // seconds into the clip
        bool seen;              // voice still present in this mix
    };

    int rate_;                     // output samples per second
    int channels_;                 // 1 or 2
    std::vector<PlayHead> heads_;  // one per voice
};

}  // namespace engine
