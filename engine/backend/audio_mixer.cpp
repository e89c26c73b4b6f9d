/*
 * Resamples each voice to the output rate and adds it into one float buffer, under the voice lock.
 * A play head per source carries the position from one call to the next, so consecutive buffers
 * join without a step; the engine's position is used only for a new head, a changed clip or too
 * much drift.
 */
#include "engine/backend/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/asset.h"

namespace engine {

namespace {

// The engine's positions move once per frame, so a hitch of a few frames is normal; beyond
// this the engine's position wins (the voice was restarted or moved).
constexpr double kMaxDrift = 0.25;

// In a loop the gap is measured the short way round: 1.95 s and 0.05 s in a 2 s clip are 0.1 s
// apart, not 1.9, so wrapping at slightly different moments causes no jump.
double drift(double a, double b, double length, bool loop) {
    double d = std::abs(a - b);
    if (loop && length > 0.0) d = std::min(d, length - std::fmod(d, length));
    return d;
}

}  // namespace

AudioMixer::AudioMixer(int outputRate, int outputChannels)
    : rate_(std::max(1, outputRate)), channels_(std::clamp(outputChannels, 1, 2)) {}

void AudioMixer::mix(const AudioSystem& audio, float* out, int frames) {
    std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels_), 0.0f);
    auto lock = audio.lockVoices();
    if (audio.paused()) return;
    for (PlayHead& h : heads_)
        h.seen = false;
    for (const Voice& v : audio.voices()) {
        const AudioClip* clip = v.clip;
        if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || clip->channels <= 0)
            continue;
        const int clipChannels = clip->channels;
        const size_t clipFrames = clip->samples.size() / static_cast<size_t>(clipChannels);
        const double length = static_cast<double>(clipFrames) / clip->sampleRate;
        auto it = std::find_if(heads_.begin(), heads_.end(),
                               [&](const PlayHead& h) { return h.source == v.source; });
        if (it == heads_.end()) {
            heads_.push_back({v.source, clip, v.position, true});
            it = heads_.end() - 1;
        } else if (it->clip != clip ||
                   drift(it->position, v.position, length, v.loop) > kMaxDrift) {
            it->clip = clip;
            it->position = v.position;
        }
        it->seen = true;
        const float gain = std::clamp(v.volume, 0.0f, 1.0f) * audio.channelVolume(v.channel);
        // Seconds of clip per output frame: pitch 2 at 48000 frames a second gives 1/24000. The
        // clip's own rate enters only when the position becomes a sample index. A negative pitch
        // holds the head still.
        const double step = std::max(0.0f, v.pitch) / rate_;
        double pos = it->position;
        for (int f = 0; f < frames; ++f) {
            if (pos >= length) {
                // A finished head stays at the end and adds silence until the engine drops the
                // voice or moves it.
                if (!v.loop || length <= 0.0) break;
                pos = std::fmod(pos, length);
            }
            const double exact = pos * clip->sampleRate;
            const size_t i0 = std::min(static_cast<size_t>(exact), clipFrames - 1);
            // The last frame blends into the first in a loop, which hides the seam, and into
            // itself otherwise.
            const size_t i1 = (i0 + 1 < clipFrames) ? i0 + 1 : (v.loop ? 0 : i0);
            const float t = static_cast<float>(exact - std::floor(exact));
            for (int c = 0; c < channels_; ++c) {
                // A mono clip feeds both outputs; mono output takes a stereo clip's first channel.
                const int from = std::min(c, clipChannels - 1);
                const float a = clip->samples[i0 * static_cast<size_t>(clipChannels) +
                                              static_cast<size_t>(from)];
                const float b = clip->samples[i1 * static_cast<size_t>(clipChannels) +
                                              static_cast<size_t>(from)];
                out[static_cast<size_t>(f) * static_cast<size_t>(channels_) +
                    static_cast<size_t>(c)] += (a + (b - a) * t) / 32768.0f * gain;
            }
            pos += step;
        }
        it->position = pos;
    }
    // This also drops the heads of voices skipped above for having no usable samples.
    std::erase_if(heads_, [](const PlayHead& h) { return !h.seen; });
    const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    // Voices are summed without a limit, so the total is cut to range only here.
    for (size_t i = 0; i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
