// synth — the few building blocks the sounds are made of: tones, noise, envelopes, mixing.
//
// Everything is deterministic (a seeded noise generator), so regenerating gives the same files.
#pragma once

#include <cstdint>
#include <vector>

namespace sounds {

inline constexpr int kRate = 22050;  // samples per second of every generated sound

enum class Wave { Sine, Square, Saw, Triangle };

class Synth {
public:
    explicit Synth(double seconds);

    // Adds a tone of `hz` from `start` for `length` seconds with a short attack, a decay to
    // 60% and a release at the end.
    void tone(Wave wave, double hz, double start, double length, float gain);
    // A tone whose pitch glides from `fromHz` to `toHz`.
    void glide(Wave wave, double fromHz, double toHz, double start, double length, float gain);
    // Noise burst, low-passed by `smooth` (0 white, close to 1 dark), fading out.
    void noise(double start, double length, float gain, float smooth);
    // A kick drum: a falling sine thump.
    void kick(double start, float gain);

    // Scales the whole sound so its loudest sample is `peak`.
    void normalise(float peak);
    // Adds a steady tone with no envelope, for loops whose length holds whole cycles.
    void hum(Wave wave, double hz, float gain, double wobbleHz, float wobble);
    const std::vector<float>& samples() const { return samples_; }

private:
    float next();  // noise in -1..1

    std::vector<float> samples_;  // the sound
    uint32_t seed_ = 12345;       // noise state
};

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(int midi);

}  // namespace sounds
