// autoplay — `curbside --autoplay LIST`: drives numbered levels with the autopilot and reports.
//
// For each level of the list it stores "LevelNumber" (and the vehicle choice when a car or a
// bus is given, as the vehicle pages store it), loads the scene "Game", drives it with the
// Autopilot until the level is won (the win panel is up, or the last level's end scene),
// lost (the failed panel is up) or out of time, and prints one line per level and a closing
// "N passed, M failed".
// Depends on: autopilot, engine core (scenes, settings, time).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace curbside {

struct AutoplayOptions {
    std::string levels;           // e.g. "7", "1-35", "3,5,9" or "1-3,7"
    int vehicle = -1;             // car 0..3 stored as "player"; -1 keeps the stored choice
    int bus = -1;                 // bus 0..4 stored as the bus page does; -1 drives no bus
    double levelTimeLimit = 240;  // game seconds before a level counts as timed out
};

// The level numbers of a list like "1-3,7"; nothing when the list is malformed or names a
// level outside 1 to 35.
std::optional<std::vector<int>> parseLevelList(const std::string& list);

// Runs the levels and prints the report to `out`. Exit status: 0 when every level was won,
// 1 when any was lost, 2 for a bad list or vehicle, or a car and a bus both given.
int runAutoplay(engine::Engine& engine, const AutoplayOptions& options, std::ostream& out);

// A fresh, empty data folder for a run without --data-dir, removed with the object.
class ScratchDataDir {
public:
    ScratchDataDir();
    ~ScratchDataDir();
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;  // created under the system's temporary folder
};

}  // namespace curbside
