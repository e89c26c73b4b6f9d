#include "app/options.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdint>

namespace curbside {

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Curbside: drive, pick up the passenger, deliver her."};
    cli.add_flag("--headless", out.headless, "Run without a window on the simulated clock");
    cli.add_option("--data-dir", out.dataDir,
                   "Folder for the settings store, log and captures "
                   "(default: $XDG_DATA_HOME/curbside)");
    cli.add_option("--scene", out.scene, "Start scene, by name or build index (default 0)");
    cli.add_option("--frames", out.frames, "Stop after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", out.seconds, "Stop after T seconds")->check(CLI::PositiveNumber);
    cli.add_option("--identifier", out.identifier, "Application identifier");
    std::vector<std::string> sets;
    cli.add_option("--set", sets, "Store KEY=INT in the settings store before the first scene")
        ->take_all();
    cli.add_option("--script", out.script, "Run a flow script (see README) and report");
    cli.add_option("--autoplay", out.autoplay,
                   "Drive numbered levels with the autopilot, e.g. 7, 1-35 or 3,5,9");
    auto* car = cli.add_option("--vehicle", out.vehicle,
                               "Autopilot vehicle: 0 Jeep, 1 SUV, 2 Prado, 3 "
                               "RangeRover")
                    ->check(CLI::Range(0, 3));
    cli.add_option("--bus", out.bus, "Autopilot drives bus B (0 to 4) in place of a car")
        ->check(CLI::Range(0, 4))
        ->excludes(car);
    cli.add_option("--screenshot", out.screenshot, "Write the last frame as a PNG on exit");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    for (const std::string& s : sets) {
        const auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0) {
            fmt::print(stderr, "--set expects KEY=INT, got '{}'\n", s);
            return 2;
        }
        try {
            size_t used = 0;
            const long v = std::stol(s.substr(eq + 1), &used);
            if (used != s.size() - eq - 1 || v < INT32_MIN || v > INT32_MAX)
                throw std::out_of_range(s);
            out.presetKeys.emplace_back(s.substr(0, eq), static_cast<int>(v));
        } catch (const std::exception&) {
            fmt::print(stderr, "--set expects a 32-bit integer value, got '{}'\n", s);
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace curbside
