// The mixer behind the SDL sound device: volume, pitch, loop, the global pause and restarts.
#include "engine/backend/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/audio/audio_system.h"
#include "engine/core/asset.h"

namespace engine {
namespace {

constexpr int kRate = 8000;

// A clip of `seconds` of a full-scale square wave, so every sample has the same magnitude.
AudioClip squareClip(double seconds) {
    AudioClip c("test/square.wav");
    c.sampleRate = kRate;
    c.channels = 1;
    c.samples.resize(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < c.samples.size(); ++i)
        c.samples[i] = (i / 20) % 2 ? 16384 : -16384;
    c.lengthSeconds = static_cast<float>(seconds);
    return c;
}

struct Mixed {
    float peak = 0.0f;
    int audibleFrames = 0;  // frames with sound
};

Mixed mixFor(AudioMixer& mixer, const AudioSystem& audio, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    mixer.mix(audio, out.data(), frames);
    Mixed m;
    for (int f = 0; f < frames; ++f) {
        const float v = std::abs(out[static_cast<size_t>(f) * 2]);
        EXPECT_FLOAT_EQ(out[static_cast<size_t>(f) * 2], out[static_cast<size_t>(f) * 2 + 1]);
        m.peak = std::max(m.peak, v);
        if (v > 1e-4f) ++m.audibleFrames;
    }
    return m;
}

TEST(AudioMixer, HonoursVolumePitchLoopAndPause) {
    const AudioClip clip = squareClip(0.5);
    struct Case {
        const char* what;
        float volume, pitch;
        bool loop, paused;
        float peak;         // expected
        int audibleFrames;  // expected, out of one second of output
    };
    const Case cases[] = {
        {"full volume plays the clip once", 1.0f, 1.0f, false, false, 0.5f, kRate / 2},
        {"half volume halves the level", 0.5f, 1.0f, false, false, 0.25f, kRate / 2},
        {"muted source is silent", 0.0f, 1.0f, false, false, 0.0f, 0},
        {"double pitch ends twice as soon", 1.0f, 2.0f, false, false, 0.5f, kRate / 4},
        {"a loop fills the whole second", 1.0f, 1.0f, true, false, 0.5f, kRate},
        {"the global pause silences everything", 1.0f, 1.0f, true, true, 0.0f, 0},
    };
    for (const Case& c : cases) {
        AudioSystem audio;
        audio.start(Handle{1, 1}, &clip, c.volume, c.pitch, c.loop, "source", 0.0);
        audio.setPaused(c.paused);
        AudioMixer mixer(kRate, 2);
        const Mixed m = mixFor(mixer, audio, kRate);
        EXPECT_NEAR(m.peak, c.peak, 0.01f) << c.what;
        EXPECT_NEAR(m.audibleFrames, c.audibleFrames, kRate / 100) << c.what;
    }
}

TEST(AudioMixer, PauseHoldsThePlayHeadAndARestartIsHeard) {
    const AudioClip clip = squareClip(0.5);
    AudioSystem audio;
    const Handle source{1, 1};
    audio.start(source, &clip, 1.0f, 1.0f, false, "source", 0.0);
    AudioMixer mixer(kRate, 2);
    // The engine advances its voices once per frame alongside the device.
    EXPECT_EQ(mixFor(mixer, audio, kRate / 4).audibleFrames, kRate / 4);
    audio.advance(0.25);
    audio.setPaused(true);
    EXPECT_EQ(mixFor(mixer, audio, kRate).audibleFrames, 0);
    audio.advance(1.0);
    audio.setPaused(false);
    // The remaining quarter second plays after the pause, not from the start.
    EXPECT_NEAR(mixFor(mixer, audio, kRate).audibleFrames, kRate / 4, 2);
    audio.advance(1.0);
    EXPECT_FALSE(audio.playing(source));
    // Starting the source again plays the clip from the beginning.
    audio.start(source, &clip, 1.0f, 1.0f, false, "source", 1.0);
    EXPECT_NEAR(mixFor(mixer, audio, kRate).audibleFrames, kRate / 2, 2);
}

TEST(AudioMixer, ThePlayersMusicAndSoundVolumesScaleTheirOwnVoicesAtOnce) {
    const AudioClip clip = squareClip(0.5);
    AudioSystem audio;
    audio.start(Handle{1, 1}, &clip, 1.0f, 1.0f, true, "music", 0.0, AudioChannel::Music);
    AudioMixer mixer(kRate, 2);
    audio.setChannelVolume(AudioChannel::Sound, 0.0f);
    EXPECT_NEAR(mixFor(mixer, audio, 100).peak, 0.5f, 0.01f) << "sound volume leaked to music";
    audio.setChannelVolume(AudioChannel::Music, 0.5f);
    EXPECT_NEAR(mixFor(mixer, audio, 100).peak, 0.25f, 0.01f) << "the next buffer hears it";
    audio.start(Handle{2, 1}, &clip, 1.0f, 1.0f, true, "horn", 0.0);
    audio.stop(Handle{1, 1});
    audio.setChannelVolume(AudioChannel::Sound, 2.0f);  // clamped to full
    EXPECT_NEAR(mixFor(mixer, audio, 100).peak, 0.5f, 0.01f);
}

TEST(AudioMixer, SumsVoicesAndClipsTheOutput) {
    const AudioClip clip = squareClip(0.5);
    const AudioClip silentClip("missing.wav");  // a file that was not found: no samples
    AudioSystem audio;                          // its voices count their clips: after them
    for (uint32_t i = 1; i <= 4; ++i)
        audio.start(Handle{i, 1}, &clip, 1.0f, 1.0f, true, "source", 0.0);
    audio.start(Handle{9, 1}, &silentClip, 1.0f, 1.0f, true, "source", 0.0);
    AudioMixer mixer(kRate, 2);
    EXPECT_FLOAT_EQ(mixFor(mixer, audio, 100).peak, 1.0f);
}

}  // namespace
}  // namespace engine
