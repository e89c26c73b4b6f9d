#include "app/options.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdint>

namespace curbside {

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Curbside: drive, pick up the passenger, deliver her."};
    cli.footer(
        "Exit codes: 0 done; 1 a scene, script step, level or capture failed; 2 bad command "
        "line or unreadable script; 3 no game data found.");
    bool version = false;

    constexpr const char* kPlay = "Play";
    cli.add_option("--data-dir", out.dataDir,
                   "Folder for the settings store, log and captures "
                   "(default: $XDG_DATA_HOME/curbside)")
        ->group(kPlay);
    cli.add_option("--assets", out.assetDir,
                   "Game data folder (default: assets/ beside the program, else "
                   "../share/curbside)")
        ->group(kPlay);
    cli.add_option("--scene", out.scene, "Start scene, by name or build index (default 0)")
        ->group(kPlay);

    constexpr const char* kTest = "Test";
    cli.add_flag("--headless", out.headless, "Run without a window on the simulated clock")
        ->group(kTest);
    cli.add_option("--frames", out.frames, "Stop after N frames")
        ->check(CLI::PositiveNumber)
        ->group(kTest);
    cli.add_option("--seconds", out.seconds, "Stop after T seconds")
        ->check(CLI::PositiveNumber)
        ->group(kTest);
    std::vector<std::string> sets;
    cli.add_option("--set", sets, "Store KEY=INT in the settings store before the first scene")
        ->take_all()
        ->group(kTest);
    cli.add_option("--script", out.script, "Run a flow script (see README) and report")
        ->group(kTest);
    cli.add_option("--autoplay", out.autoplay,
                   "Drive numbered levels with the autopilot, e.g. 7, 1-35 or 3,5,9")
        ->group(kTest);
    cli.add_option("--vehicle", out.vehicle,
                   "Autopilot vehicle: 0 Jeep, 1 SUV, 2 Prado, 3 "
                   "RangeRover")
        ->check(CLI::Range(0, 3))
        ->group(kTest);
    cli.add_option("--identifier", out.identifier, "Application identifier")->group(kTest);

    constexpr const char* kDiagnostics = "Diagnostics";
    cli.add_option("--screenshot", out.screenshot, "Write the last frame as a PNG on exit")
        ->group(kDiagnostics);
    cli.add_flag("--version", version, "Print the version and exit")->group(kDiagnostics);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; every other parse error is a bad command line.
        return cli.exit(e) == 0 ? 0 : kExitUsage;
    }
    if (version) {
        fmt::print("curbside {}\n", CURBSIDE_VERSION);
        return 0;
    }
    for (const std::string& s : sets) {
        const auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0) {
            fmt::print(stderr, "--set expects KEY=INT, got '{}'\n", s);
            return kExitUsage;
        }
        try {
            size_t used = 0;
            const long v = std::stol(s.substr(eq + 1), &used);
            if (used != s.size() - eq - 1 || v < INT32_MIN || v > INT32_MAX)
                throw std::out_of_range(s);
            out.presetKeys.emplace_back(s.substr(0, eq), static_cast<int>(v));
        } catch (const std::exception&) {
            fmt::print(stderr, "--set expects a 32-bit integer value, got '{}'\n", s);
            return kExitUsage;
        }
    }
    return std::nullopt;
}

}  // namespace curbside
