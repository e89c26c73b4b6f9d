// Feeds arbitrary bytes to the WAV reader: a clip it accepts has samples that fit the data it
// read and a finite, non-negative length.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/core/assets.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz_support::scratchFile(data, size, "clip.wav");
    engine::AudioClip clip("clip.wav");
    std::string error;
    if (engine::readWav(path, clip, error)) {
        if (clip.samples.size() * 2 > size) std::abort();
        if (!std::isfinite(clip.lengthSeconds) || clip.lengthSeconds < 0) std::abort();
        if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0) std::abort();
    } else if (error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
