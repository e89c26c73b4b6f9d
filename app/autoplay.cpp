// autoplay — see the header.
#include "app/autoplay.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "app/autopilot.h"
#include "engine/core/engine.h"
#include "game/state/environment_codes.h"
#include "game/state/settings_keys.h"
#include "game/state/vehicle_choice.h"

namespace curbside {

namespace {

constexpr int kLevelCount = 35;
constexpr const char* kLevelScene = "Game";
constexpr const char* kEndScene = "Loading";

std::optional<int> parseNumber(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

enum class Outcome { Won, LostWater, LostPassenger, Timeout };

struct Result {
    Outcome outcome;
    double seconds;  // game time from the level's start to the win
};

// The end panels as the player sees them: the mission shows one of the two when it ends.
// Each is looked up by name once per scene (a look-up by name walks the whole world, which
// has thousands of objects) and then held by handle, which stops resolving when its scene goes.
bool panelShown(engine::World& world, const char* name, engine::Handle& panel) {
    engine::SceneObject* p = world.resolveObject(panel);
    if (!p) {
        p = world.findIncludingInactive(name);
        panel = p ? p->handle() : engine::Handle{};
    }
    return p && p->activeInHierarchy();
}

// Stores the vehicle the options name, as the car or the bus page would.
void storeVehicleChoice(engine::SettingsStore& settings, const AutoplayOptions& options) {
    if (options.vehicle >= 0) settings.setInt(game::keys::kPlayer, options.vehicle);
    if (options.bus >= 0) {
        settings.setInt(game::keys::kBusNumber, options.bus);
        settings.setInt(game::keys::kPlayer, game::busChoice(options.bus));
    }
}

// `fresh` is an autopilot that has not driven yet: each level starts from a copy of it, as from
// a new one, without reading the town's lane lines again.
Result playLevel(engine::Engine& engine, const AutoplayOptions& options, const Autopilot& fresh) {
    Autopilot pilot = fresh;
    pilot.beginLevel();
    const double start = engine.time().time;
    engine::Handle winPanel, lostPanel;
    while (true) {
        pilot.step();
        engine.runFrame();
        const double elapsed = engine.time().time - start;
        if (engine.scenes().activeName() == kEndScene ||
            panelShown(engine.world(), "Cmpltpanel", winPanel))
            return {Outcome::Won, elapsed};
        if (panelShown(engine.world(), "Lospanel", lostPanel))
            return {pilot.sawWater() ? Outcome::LostWater : Outcome::LostPassenger, elapsed};
        if (elapsed > options.levelTimeLimit) return {Outcome::Timeout, elapsed};
    }
}

const char* reasonText(Outcome o) {
    switch (o) {
        case Outcome::LostWater:
            return "water";
        case Outcome::LostPassenger:
            return "passenger left behind";
        default:
            return "timeout";
    }
}

}  // namespace

std::optional<std::vector<int>> parseLevelList(const std::string& list) {
    std::vector<int> out;
    std::string_view rest = list;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const size_t dash = item.find('-');
        const auto first = parseNumber(item.substr(0, dash));
        const auto last =
            dash == std::string_view::npos ? first : parseNumber(item.substr(dash + 1));
        if (!first || !last || *first < 1 || *last > kLevelCount || *first > *last)
            return std::nullopt;
        for (int n = *first; n <= *last; ++n)
            out.push_back(n);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return out;
}

int runAutoplay(engine::Engine& engine, const AutoplayOptions& options, std::ostream& out) {
    const auto levels = parseLevelList(options.levels);
    if (!levels) {
        out << fmt::format(
            "bad level list '{0}': use numbers 1 to {1}, ranges like 1-35 and "
            "commas\n",
            options.levels, kLevelCount);
        return 2;
    }
    if (options.vehicle < -1 || options.vehicle >= game::kCarCount) {
        out << fmt::format("bad vehicle {0}: use 0 to {1}\n", options.vehicle, game::kCarCount - 1);
        return 2;
    }
    if (options.bus < -1 || options.bus >= game::kBusCount) {
        out << fmt::format("bad bus {0}: use 0 to {1}\n", options.bus, game::kBusCount - 1);
        return 2;
    }
    if (options.vehicle >= 0 && options.bus >= 0) {
        out << "give a car (--vehicle) or a bus (--bus), not both\n";
        return 2;
    }
    const Autopilot freshPilot(engine);
    int passed = 0, failed = 0;
    for (int level : *levels) {
        // As the level list does: a numbered level, never an environment visit left over
        // from the last Free Ride in this data folder.
        engine.settings().setInt(game::keys::kLevelNumber, level);
        engine.settings().setInt(game::keys::kEnv, game::codeOf(game::Environment::None));
        storeVehicleChoice(engine.settings(), options);
        if (!engine.scenes().loadNow(kLevelScene)) {
            out << fmt::format("level {0}: lost (the level scene did not load)\n", level);
            ++failed;
            out.flush();
            continue;
        }
        const Result r = playLevel(engine, options, freshPilot);
        if (r.outcome == Outcome::Won) {
            out << fmt::format("level {0}: won in {1:.1f} s\n", level, r.seconds);
            ++passed;
        } else {
            out << fmt::format("level {0}: lost ({1})\n", level, reasonText(r.outcome));
            ++failed;
        }
        out.flush();
    }
    out << fmt::format("{0} passed, {1} failed\n", passed, failed);
    out.flush();
    return failed == 0 ? 0 : 1;
}

ScratchDataDir::ScratchDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "curbside-autoplay-XXXXXX");
    if (const char* made = mkdtemp(pattern.data())) path_ = made;
}

ScratchDataDir::~ScratchDataDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace curbside
