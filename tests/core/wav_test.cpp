// WAV reading: a sound file that is malformed, hostile or unreadable plays silent with a reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/assets.h"
#include "support/engine_fixture.h"

namespace {

// Builds small sound files in memory, writes them to a temporary directory and checks that readWav
// either fills the clip or returns false with a telling message. This helper gives numbers their
// low byte first, so 44100 (0xAC44) becomes 44 AC 00 00; more than 4 bytes would shift past the
// width of v.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
    return s;
}

// A PCM WAV of `samples` 16-bit samples.
std::string wav(uint16_t channels, uint32_t rate, uint16_t bits, uint32_t samples) {
    // The byte rate and block size assume 2 bytes a sample whatever bits says, and the byte rate
    // wraps for the huge rates tested below.
    const std::string fmt = le(1, 2) + le(channels, 2) + le(rate, 4) + le(rate * channels * 2, 4) +
                            le(channels * 2u, 2) + le(bits, 2);
    const std::string data(samples * 2u, '\0');
    const std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(samples * 2u, 4) + data;
    return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

TEST(WavTest, ReadsPcmAndRefusesWhatItCannotPlay) {
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/clip.wav";
    struct Case {
        std::string bytes, error;  // empty error: reads
    };
    const Case cases[] = {
        {wav(2, 44100, 16, 8820), ""},
        {wav(1, 0xffffffffu, 16, 4), "sample rate 4294967295 Hz is above 384000 Hz"},
        {wav(2, 0x7fffffffu, 16, 4), "sample rate 2147483647 Hz is above"},
        {wav(3, 44100, 16, 4), "only 16-bit mono or stereo"},
        {wav(1, 44100, 8, 4), "only 16-bit mono or stereo"},
        {"RIFF", "not a WAV file"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before readWav opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        engine::AudioClip clip("clip.wav");
        std::string error;
        EXPECT_EQ(engine::readWav(path, clip, error), c.error.empty()) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        if (c.error.empty()) {
            // 8820 samples over 2 channels are 4410 each, or 0.1 s at 44100 Hz.
            EXPECT_FLOAT_EQ(clip.lengthSeconds, 0.1f);
        }
    }
    // The file must go first, since a directory cannot be created over it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    engine::AudioClip clip("clip.wav");
    std::string error;
    EXPECT_FALSE(engine::readWav(path, clip, error));
    EXPECT_NE(error.find("cannot be read: not a regular file"), std::string::npos) << error;
}

}  // namespace
