/*
 * Mixes sound into one float buffer whose length is fixed when the Synth is made. Tones, glides,
 * noise and hums add to what is already there, and whatever would run past the end is dropped.
 * Tones and kicks go through glide, so they share its envelope. Sums may pass 1 on the way, so
 * normalise belongs after the last layer.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Phase counts cycles, not radians, and only its fraction matters. Square and saw peak at 0.6,
// sine and triangle at 1.
float wave(Wave w, double phase) {
    const double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return static_cast<float>(std::sin(kTau * p));
        case Wave::Square:
            return p < 0.5 ? 0.6f : -0.6f;
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0) * 0.6f;
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    }
    return 0.0f;
}

// Attack 5 ms, decay to sustain over 20% of the note, release over the last 15%.
float envelope(double t, double length) {
    constexpr float sustain = 0.6f;
    // Notes under 50 ms get a shorter attack: a 30 ms note rises over 3 ms.
    const double attack = std::min(0.005, length * 0.1);
    const double release = length * 0.15;
    if (t < attack) return static_cast<float>(t / attack);
    const double decayEnd = attack + length * 0.2;
    float level = t < decayEnd ? 1.0f - (1.0f - sustain) *
                                            static_cast<float>((t - attack) / (decayEnd - attack))
                               : sustain;
    if (t > length - release) level *= static_cast<float>(std::max(0.0, (length - t) / release));
    return level;
}

}  // namespace

double noteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Synth::Synth(double seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0f) {}

float Synth::next() {
    // The state wraps at 32 bits; its top 24 bits over 2^23 give 0 to just under 2, then shifted
    // down by 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1 << 23) - 1.0f;
}

void Synth::tone(Wave w, double hz, double start, double length, float gain) {
    glide(w, hz, hz, start, length, gain);
}

void Synth::glide(Wave w, double fromHz, double toHz, double start, double length, float gain) {
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    double phase = 0.0;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = fromHz + (toHz - fromHz) * (t / length);
        // Summing the phase sample by sample keeps the wave continuous while the pitch moves; hz *
        // t would sweep too far.
        phase += hz / kRate;
        samples_[first + i] += wave(w, phase) * gain * envelope(t, length);
    }
}

void Synth::noise(double start, double length, float gain, float smooth) {
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    float low = 0.0f;
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        // A higher smooth also makes the noise quieter, as less of each new value gets in.
        low = low * smooth + next() * (1.0f - smooth);
        const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(count);
        samples_[first + i] += low * gain * fade * fade;
    }
}

void Synth::kick(double start, float gain) {
    glide(Wave::Sine, 140.0, 45.0, start, 0.18, gain);
}

void Synth::normalise(float peak) {
    float loudest = 0.0f;
    for (float s : samples_)
        loudest = std::max(loudest, std::abs(s));
    if (loudest <= 0.0f) return;
    for (float& s : samples_)
        s *= peak / loudest;
}

void Synth::hum(Wave w, double hz, float gain, double wobbleHz, float wobble) {
    for (size_t i = 0; i < samples_.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float level =
            1.0f - wobble * static_cast<float>(0.5 + 0.5 * std::sin(kTau * wobbleHz * t));
        // Phase runs from the buffer's start, so the ends join only when hz and wobbleHz both fit
        // whole cycles: 13.5 Hz over 2 s is 27.
        samples_[i] += wave(w, hz * t) * gain * level;
    }
}

}  // namespace sounds
