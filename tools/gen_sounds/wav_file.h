// wav_file — writes mono 16-bit PCM WAV files.
#pragma once

#include <string>
#include <vector>

namespace sounds {

// Samples in -1..1 are clipped and written at `sampleRate`; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace sounds
