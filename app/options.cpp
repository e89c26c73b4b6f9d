/*
 * Turns the command line into an Options and decides whether the program goes on. CLI11 writes
 * straight into the caller's fields and runs the validators, which return an empty text to accept
 * a value and a message to refuse it. The --set texts gather in a local list and become presetKeys
 * only after parsing has succeeded and --version has been handled. The result is empty to
 * continue, 0 after --help or --version, and kExitUsage for a bad line, by which time the Options
 * may be partly filled.
 */
#include "app/options.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace curbside {

namespace {

// A folder given on the command line must name something: an empty text would silently mean
// the current folder (or, for the data folder, the player's own store).
const CLI::Validator kNonEmptyPath(
    [](const std::string& s) { return s.empty() ? std::string("an empty path") : std::string(); },
    "PATH");

// A build index must fit the scene list's int; anything else is a scene name.
const CLI::Validator kSceneNameOrIndex(
    [](const std::string& s) {
        if (s.empty()) return std::string("an empty scene name");
        // One character that is not a digit makes the text a name, so "-1" and "1.5" pass here as
        // scene names.
        if (s.find_first_not_of("0123456789") != std::string::npos) return std::string();
        int index = 0;
        // from_chars reports overflow rather than wrapping: 2147483647 passes, while 2147483648
        // sets ec and is refused.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), index);
        if (ec != std::errc() || end != s.data() + s.size())
            return "build index " + s + " is out of range";
        return std::string();
    },
    "NAME|INDEX");

constexpr double kMaxSeconds = 1e7;  // about 116 days: beyond it, a typo
const CLI::Validator kSeconds(
    [](const std::string& s) {
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // strtod stops at the first character it cannot use, so "5s" leaves end on the s and is
        // refused. It does accept "nan" and "inf", which isfinite turns away.
        if (end == s.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0.0 || v > kMaxSeconds)
            return "expects seconds above 0 and at most 10000000, got '" + s + "'";
        return std::string();
    },
    "SECONDS");

}  // namespace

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
        ->check(kNonEmptyPath)
        ->group(kPlay);
    cli.add_option("--assets", out.assetDir,
                   "Game data folder (default: assets/ beside the program, else "
                   "../share/curbside)")
        ->check(kNonEmptyPath)
        ->group(kPlay);
    cli.add_option("--scene", out.scene, "Start scene, by name or build index (default 0)")
        ->check(kSceneNameOrIndex)
        ->group(kPlay);
    cli.add_option("--remote-base", out.remoteBase,
                   "Base address of the remote configuration texts, ending with / "
                   "(default: the build's)")
        ->check([](const std::string& url) {
            // The comparison is case-sensitive, so a scheme in capitals is refused.
            const bool web = url.starts_with("http://") || url.starts_with("https://");
            return web && url.ends_with("/")
                       ? std::string()
                       : std::string("an http: or https: address ending with /");
        })
        ->group(kPlay);
    cli.add_option("--analytics-url", out.analyticsUrl,
                   "Collector that receives the analytics events as JSON batches (HTTP POST); "
                   "without it they stay in the data folder's analytics/")
        ->check([](const std::string& url) {
            const bool web = url.starts_with("http://") || url.starts_with("https://");
            return web ? std::string() : std::string("an http: or https: address");
        })
        ->group(kPlay);
    cli.add_option("--ad-fill", out.adFill,
                   "Chance in percent that the local ad network fills a production ad unit "
                   "(test units always fill)")
        ->check(CLI::Range(0, 100))
        ->group(kPlay);

    constexpr const char* kTest = "Test";
    cli.add_flag("--headless", out.headless, "Run without a window on the simulated clock")
        ->group(kTest);
    cli.add_option("--frames", out.frames, "Stop after N frames")
        ->check(CLI::Range(1L, static_cast<long>(INT32_MAX)))
        ->group(kTest);
    cli.add_option("--seconds", out.seconds, "Stop after T seconds")->check(kSeconds)->group(kTest);
    // CLI11 keeps a reference to this list, as it does to version, and fills it during parse, so
    // both must live until parse returns.
    std::vector<std::string> sets;
    cli.add_option("--set", sets, "Store KEY=INT in the settings store before the first scene")
        ->take_all()
        ->group(kTest);
    cli.add_option("--script", out.script, "Run a flow script (see README) and report")
        ->group(kTest);
    cli.add_option("--autoplay", out.autoplay,
                   "Drive numbered levels with the autopilot, e.g. 7, 1-35 or 3,5,9")
        ->group(kTest);
    // The option is kept so that --bus can exclude it. Both ranges start at 0, which leaves the
    // default -1 to mean that the flag was not given.
    auto* car = cli.add_option("--vehicle", out.vehicle,
                               "Autopilot vehicle: 0 Jeep, 1 SUV, 2 Prado, 3 "
                               "RangeRover")
                    ->check(CLI::Range(0, 3))
                    ->group(kTest);
    cli.add_option("--bus", out.bus, "Autopilot drives bus B (0 to 4) in place of a car")
        ->check(CLI::Range(0, 4))
        ->excludes(car)
        ->group(kTest);
    cli.add_option("--identifier", out.identifier, "Application identifier")->group(kTest);

    constexpr const char* kDiagnostics = "Diagnostics";
    cli.add_option("--screenshot", out.screenshot, "Write the last frame as a PNG on exit")
        ->group(kDiagnostics);
    cli.add_flag("--version", version, "Print the version and exit")->group(kDiagnostics);
    try {
        // parse also throws for --help. cli.exit prints the message and returns CLI11's own code,
        // which is folded into the program's codes below.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; every other parse error is a bad command line.
        return cli.exit(e) == 0 ? 0 : kExitUsage;
    }
    // Tested before the --set texts are split, so --version succeeds even beside a malformed
    // KEY=INT.
    if (version) {
        fmt::print("curbside {}\n", CURBSIDE_VERSION);
        return 0;
    }
    for (const std::string& s : sets) {
        // Splits at the first '=': "A=B=3" gives the key A and the value "B=3", which stol then
        // refuses.
        const auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0) {
            fmt::print(stderr, "--set expects KEY=INT, got '{}'\n", s);
            return kExitUsage;
        }
        try {
            size_t used = 0;
            // Throws when there is no number to read or it does not fit a long; the catch below
            // turns both into the usage message.
            const long v = std::stol(s.substr(eq + 1), &used);
            // The number must use up everything after the '='. For "HP=12x" the size is 6 and eq
            // is 2, so 3 characters are expected but only 2 are used. The range test is needed
            // where long is wider than 32 bits.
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
