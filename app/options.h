// options — the command line of the `curbside` program.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace curbside {

// The program's exit codes.
constexpr int kExitOk = 0;      // finished as asked
constexpr int kExitFailed = 1;  // a scene, a script step, a level or a capture failed
constexpr int kExitUsage = 2;   // bad command line, unreadable script
constexpr int kExitNoData = 3;  // no readable game data folder

struct Options {
    bool headless = false;                                // no window, simulated clock
    std::optional<std::string> dataDir;                   // settings, log, captures
    std::optional<std::string> assetDir;                  // game data; found beside the binary
    std::optional<std::string> scene;                     // start scene, name or build index
    std::optional<long> frames;                           // stop after this many frames
    std::optional<double> seconds;                        // stop after this much real time
    std::optional<std::string> identifier;                // application identifier
    std::vector<std::pair<std::string, int>> presetKeys;  // --set KEY=INT, in order
    std::optional<std::string> script;                    // flow script to run
    std::optional<std::string> autoplay;                  // level list for the autopilot
    int vehicle = -1;                                     // autopilot vehicle, -1 stored
    int bus = -1;                                         // autopilot bus, -1 none
    std::optional<std::string> screenshot;                // PNG of the last frame
    std::optional<std::string> remoteBase;                // base address of the remote texts
    std::optional<std::string> analyticsUrl;              // collector of the analytics batches
    int adFill = 100;                                     // production ad fill, percent
};

// Parses the command line. Returns an exit code when the program should stop at once
// (--help, a bad flag), with the message already printed.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace curbside
