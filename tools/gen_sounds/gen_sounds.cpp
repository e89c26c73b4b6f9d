// gen_sounds — makes every sound of the game from simple synthesis, so the repository holds
// no recorded or licensed audio. Usage: gen_sounds OUTPUT_FOLDER (normally assets/sounds).
// Mono, 22050 Hz, 16-bit; the music tracks are 12-second loops.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "synth.h"
#include "wav_file.h"

using sounds::noteHz;
using sounds::Synth;
using sounds::Wave;

namespace {

Synth click() {
    Synth s(0.07);
    s.tone(Wave::Square, 1760.0, 0.0, 0.03, 0.5f);
    s.noise(0.0, 0.02, 0.3f, 0.3f);
    s.normalise(0.7f);
    return s;
}

Synth arpeggio(std::initializer_list<int> notes, double step, Wave wave, double tail) {
    Synth s(step * static_cast<double>(notes.size()) + tail);
    double t = 0.0;
    for (int n : notes) {
        s.tone(wave, noteHz(n), t, step * 1.6, 0.5f);
        s.tone(Wave::Sine, noteHz(n + 12), t, step * 1.2, 0.2f);
        t += step;
    }
    s.normalise(0.8f);
    return s;
}

Synth jingleWin() {
    Synth s = arpeggio({60, 64, 67, 72, 76, 79}, 0.11, Wave::Triangle, 0.9);
    return s;
}

Synth jingleLose() {
    Synth s(1.6);
    const int notes[] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i)
        s.tone(Wave::Saw, noteHz(notes[i] - 12), i * 0.28, i == 3 ? 0.8 : 0.3, 0.45f);
    s.normalise(0.75f);
    return s;
}

Synth checkpoint() {
    return arpeggio({88, 95}, 0.08, Wave::Sine, 0.25);
}

Synth bonus() {
    return arpeggio({72, 76, 79, 84, 88}, 0.07, Wave::Triangle, 0.4);
}

Synth horn() {
    Synth s(0.65);
    s.tone(Wave::Square, 415.0, 0.0, 0.6, 0.35f);
    s.tone(Wave::Square, 523.0, 0.0, 0.6, 0.3f);
    s.normalise(0.7f);
    return s;
}

Synth engineLoop() {
    // 2 s holds whole cycles of every partial, so the loop joins without a click.
    Synth s(2.0);
    s.hum(Wave::Saw, 55.0, 0.5f, 13.5, 0.3f);
    s.hum(Wave::Square, 110.0, 0.2f, 13.5, 0.5f);
    s.hum(Wave::Sine, 27.5, 0.4f, 0.5, 0.1f);
    s.normalise(0.6f);
    return s;
}

Synth engineStart() {
    // The starter's whine, the catch, then the revs settling down towards idle.
    Synth s(1.3);
    s.glide(Wave::Square, 70.0, 95.0, 0.0, 0.45, 0.25f);
    s.noise(0.0, 0.45, 0.15f, 0.6f);
    s.glide(Wave::Saw, 45.0, 120.0, 0.4, 0.35, 0.5f);
    s.glide(Wave::Saw, 120.0, 56.0, 0.75, 0.55, 0.45f);
    s.glide(Wave::Sine, 25.0, 28.0, 0.4, 0.9, 0.3f);
    s.normalise(0.7f);
    return s;
}

Synth brakeSqueal() {
    // Tyres scrubbing: two close high tones beating against each other over a lower one.
    // 1 s holds whole cycles of both tones, so the loop joins without a click.
    Synth s(1.0);
    s.hum(Wave::Sine, 1900.0, 0.35f, 7.0, 0.2f);
    s.hum(Wave::Sine, 1913.0, 0.3f, 5.0, 0.2f);
    s.hum(Wave::Triangle, 950.0, 0.12f, 3.0, 0.3f);
    s.normalise(0.6f);
    return s;
}

Synth splash() {
    Synth s(0.9);
    s.noise(0.0, 0.85, 0.8f, 0.85f);
    s.noise(0.02, 0.4, 0.4f, 0.2f);
    s.glide(Wave::Sine, 180.0, 60.0, 0.0, 0.3, 0.4f);
    s.normalise(0.75f);
    return s;
}

// A 12-second loop: six bars of four beats at 120 beats per minute over a chord progression.
Synth music(const std::vector<std::vector<int>>& chords, Wave lead, bool drums, int seed) {
    constexpr double kBeat = 0.5;
    Synth s(12.0);
    for (int bar = 0; bar < 6; ++bar) {
        const std::vector<int>& chord = chords[static_cast<size_t>(bar) % chords.size()];
        const double barStart = bar * 4 * kBeat;
        for (int note : chord)
            s.tone(Wave::Sine, noteHz(note), barStart, 4 * kBeat, 0.12f);
        s.tone(Wave::Triangle, noteHz(chord[0] - 24), barStart, 2 * kBeat, 0.35f);
        s.tone(Wave::Triangle, noteHz(chord[0] - 24), barStart + 2 * kBeat, 2 * kBeat, 0.3f);
        for (int step = 0; step < 8; ++step) {
            const int pick = (step * 3 + bar + seed) % static_cast<int>(chord.size());
            s.tone(lead, noteHz(chord[static_cast<size_t>(pick)] + 12), barStart + step * kBeat / 2,
                   kBeat / 2, 0.12f);
        }
        if (drums)
            for (int beat = 0; beat < 4; ++beat) {
                s.kick(barStart + beat * kBeat, 0.5f);
                s.noise(barStart + beat * kBeat + kBeat / 2, 0.05, 0.15f, 0.1f);
            }
    }
    s.normalise(0.7f);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen_sounds OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<std::pair<const char*, std::function<Synth()>>> all = {
        {"click.wav", click},
        {"jingle_win.wav", jingleWin},
        {"jingle_lose.wav", jingleLose},
        {"checkpoint.wav", checkpoint},
        {"bonus.wav", bonus},
        {"horn.wav", horn},
        {"engine_loop.wav", engineLoop},
        {"splash.wav", splash},
        {"engine_start.wav", engineStart},
        {"brake.wav", brakeSqueal},
        {"music_menu.wav",
         [] {
             return music({{60, 64, 67}, {55, 59, 62}, {57, 60, 64}, {53, 57, 60}}, Wave::Triangle,
                          false, 0);
         }},
        {"music_drive.wav",
         [] {
             return music({{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, Wave::Square,
                          true, 1);
         }},
        // The level's own track: driving in a minor key, with drums.
        {"music_level.wav",
         [] {
             return music({{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 48, 52}}, Wave::Saw, true,
                          3);
         }},
        {"music_calm.wav",
         [] {
             return music({{53, 57, 60}, {58, 62, 65}, {48, 52, 55, 58}}, Wave::Sine, false, 2);
         }},
    };
    int failed = 0;
    for (const auto& [name, make] : all) {
        const std::string path = dir + "/" + name;
        if (!sounds::writeWav(path, make().samples(), sounds::kRate)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
