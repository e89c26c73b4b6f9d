// flow_script — running parsed flow-script steps and reporting what failed.
#include "app/flow_script.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unordered_map>

#include "app/flow_harness.h"
#include "app/flow_script_parser.h"
#include "engine/ui/ui_widgets.h"
#include "sdk/ads/ad_network.h"
#include "sdk/ads/full_screen_ad.h"
#include "vehicle/vehicle_controller.h"

namespace curbside {

namespace {

// Plays a parsed flow script against a live engine and counts what went wrong. The text becomes a
// list of lines, and one Runner plays them in order through a single harness, so held keys, axes
// and sound marks carry over from step to step. A step answers with a string: empty means passed,
// and anything else is printed and counted while the run goes on, so one wrong expectation does
// not hide later ones. A quit request ends the run early. The file entry point adds reading and a
// summary, and turns the outcome into an exit status: 0 without failures, 1 with some, 2 when the
// file could not be read.
constexpr double kTimescaleTolerance = 1e-3;  // relative

// The object's own text wins over a child's, so a step can name a button whose caption sits on a
// child object.
const engine::Text* labelOf(const engine::SceneObject& o) {
    if (const auto* t = o.getComponent<engine::Text>()) return t;
    return o.getComponentInChildren<engine::Text>(true);
}

// Enough digits to tell 1e-7 from 0 and 0.001 from 0.0011.
std::string number(double v) {
    char buffer[32];
    // std::to_string would print 1e-7 as 0.000000. A long result such as -1.23457e-308 takes 13
    // characters, well within the buffer.
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

std::string point(const engine::Vec3& p) {
    return "(" + number(p.x) + ", " + number(p.y) + ", " + number(p.z) + ")";
}

// Holds the state of one script run. Its harness takes over the engine's input on construction and
// gives it back on destruction, so the runner's lifetime is the time the script controls the game.
class Runner {
public:
    Runner(engine::Engine& engine, const std::string& source, std::ostream& out)
        : harness_(engine), source_(source), out_(out) {}

    // Counting and running are separate: a line that did not parse has no step to run, but its
    // error is still reported as a failure. An entry with neither a step nor an error passes
    // silently.
    void line(const FlowLine& line) {
        if (line.counted) ++result_.steps;
        const std::string problem = line.isStep ? step(line.step, line.number) : line.error;
        if (!problem.empty()) fail(line.number, problem);
    }

    // Prints `source:12: reason`, or `source: reason` when the number is 0. The source and the
    // reason can both carry outside text, so both go through printable.
    void fail(int number, const std::string& what) {
        ++result_.failures;
        out_ << printable(source_);
        if (number > 0) out_ << ":" << number;  // 0: the whole script
        out_ << ": " << printable(what) << "\n";
    }

    const FlowScriptResult& result() const { return result_; }

private:
    // Runs one step; returns what went wrong, empty when it passed.
    std::string step(const FlowStep& s, int lineNumber) {
        const auto& n = s.numbers;
        using K = FlowStepKind;
        // Numbers are read by position with no check here, so the parser must have set as many as
        // the kind uses; Place and ExpectPosition use four. There is no default label, so a
        // compiler that checks enum switches can point out a kind without a case.
        switch (s.kind) {
            case K::Press:
                return harness_.press(s.name);
            case K::TapPoint:
                harness_.tap({static_cast<float>(n[0]), static_cast<float>(n[1])});
                return {};
            case K::TapName: {
                // The position is looked up when the step runs, so a widget that has moved is
                // tapped where it is now.
                engine::Vec2 centre;
                if (!harness_.screenCentreOf(s.name, centre))
                    return "no object named '" + s.name + "' with a screen rectangle";
                harness_.tap(centre);
                return {};
            }
            case K::KeyDown:
                harness_.keyDown(s.name);
                return {};
            case K::KeyUp:
                harness_.keyUp(s.name);
                return {};
            case K::Axis:
                harness_.setAxis(s.name, static_cast<float>(n[0]));
                return {};
            case K::WaitReal:
                harness_.waitReal(n[0]);
                return {};
            case K::WaitGame:
                // A frozen clock makes this fail through the real-time limit, which is why the
                // message names the time scale.
                if (!harness_.waitGame(n[0]))
                    return "game time did not advance " + formatNumber(n[0]) + " s (time scale " +
                           number(engine().time().timeScale) + ")";
                return {};
            case K::WaitUntilActive:
                // The extra note tells a misspelled name from an object that exists but stayed
                // hidden.
                if (!harness_.waitUntilActive(s.name, n[0]))
                    return "'" + s.name + "' did not become active within " + formatNumber(n[0]) +
                           " s of game time" +
                           (harness_.findObject(s.name) ? "" : " (no such object)");
                return {};
            case K::Frames:
                harness_.frames(s.integer);
                return {};
            case K::Set:
                // The flag picks the stored type here and the getter in expectKey, so a value set
                // by a script is read back as the same type.
                if (s.floatValue)
                    engine().settings().setFloat(s.name, static_cast<float>(n[0]));
                else
                    engine().settings().setInt(s.name, s.integer);
                return {};
            case K::Place:
                return harness_.place(
                    s.name,
                    {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])},
                    static_cast<float>(n[3]));
            case K::Call:
                return harness_.call(s.name, s.text, s.operation);
            case K::LowMemory:
                engine().app().notifyLowMemory();
                // One frame gives the game a chance to react before the next step looks at it.
                harness_.frames(1);
                return {};
            case K::ExpectActive:
            case K::ExpectInactive:
                return expectActive(s.name, s.kind == K::ExpectActive);
            case K::ExpectText: {
                const engine::SceneObject* o = harness_.findObject(s.name);
                const engine::Text* label = o ? labelOf(*o) : nullptr;
                if (!label) return "expected a label on '" + s.name + "', found none";
                // The whole text must match exactly, including case and spaces. The label of an
                // inactive object is compared as well.
                if (label->text != s.text)
                    return "expected text of '" + s.name + "' \"" + s.text + "\", got \"" +
                           label->text + "\"";
                return {};
            }
            case K::ExpectKey:
                return expectKey(s);
            case K::ExpectScene: {
                const std::string& active = engine().scenes().activeName();
                if (active != s.name)
                    return "expected scene '" + s.name + "', active is '" + active + "'";
                return {};
            }
            case K::ExpectSpeedBelow:
            case K::ExpectSpeedAbove:
                return expectSpeed(n[0], s.kind == K::ExpectSpeedAbove);
            case K::ExpectPosition:
                return expectPosition(
                    s.name,
                    {static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2])},
                    n[3]);
            case K::ExpectAbove: {
                const engine::SceneObject* o = harness_.findObject(s.name);
                if (!o) return "no object named '" + s.name + "'";
                // The negated comparison makes a NaN height fail, which `<=` would let through. A
                // height equal to the limit fails too.
                if (!(o->position().y > n[0]))
                    return "expected '" + s.name + "' above height " + formatNumber(n[0]) +
                           ", it is at " + point(o->position());
                return {};
            }
            case K::ExpectTimescale: {
                const double got = engine().time().timeScale;
                // The tolerance scales with the wanted value: 0.5 allows 0.0005 either way. A
                // wanted 0 allows nothing, so a nearly frozen clock at 1e-7 does not pass as
                // frozen.
                if (std::abs(got - n[0]) > kTimescaleTolerance * std::abs(n[0]))
                    return "expected time scale " + number(n[0]) + ", it is " + number(got);
                return {};
            }
            case K::ExpectPlayed:
            case K::ExpectNotPlayed:
                return expectPlayed(s.name, s.kind == K::ExpectPlayed, lineNumber);
            case K::ExpectAd:
                return expectAd(s.name);
            case K::ExpectCameraTarget: {
                std::string why;
                const engine::SceneObject* target = harness_.cameraTarget(why);
                if (!target) return "expected the camera to follow '" + s.name + "', but " + why;
                // Compared by name, so two objects that share a name count as the same target.
                if (target->name() != s.name)
                    return "expected the camera to follow '" + s.name + "', it follows '" +
                           target->name() + "'";
                return {};
            }
        }
        // A kind without a case counts as a failure instead of passing unnoticed.
        return "step cannot run";
    }

    engine::Engine& engine() { return harness_.engine(); }

    std::string expectActive(const std::string& name, bool wantActive) {
        const engine::SceneObject* o = harness_.findObject(name);
        const std::string what = wantActive ? "active" : "inactive";
        // A missing object fails both forms; otherwise a misspelled name would satisfy `inactive`.
        if (!o) return "expected '" + name + "' " + what + ", but there is no such object";
        // findObject prefers an active object, so when several share the name, `inactive` passes
        // just when none of them is active.
        if (o->activeInHierarchy() != wantActive)
            return "expected '" + name + "' " + what + ", but it is " +
                   (o->activeInHierarchy() ? "active" : "inactive");
        return {};
    }

    std::string expectKey(const FlowStep& s) {
        const auto& settings = engine().settings();
        if (s.floatValue) {
            // The wanted value is narrowed to float like the stored one. From 16 upwards
            // neighbouring floats lie further apart than the tolerance, so comparing against the
            // double would fail: 100.1 as a float is already about 1.5e-6 off.
            const float want = static_cast<float>(s.numbers[0]);
            const float got = settings.getFloat(s.name);
            if (std::fabs(got - want) > 1e-6f)
                return "expected key '" + s.name + "' = " + number(want) + ", got " + number(got);
            return {};
        }
        const int got = settings.getInt(s.name);
        if (got != s.integer)
            return "expected key '" + s.name + "' = " + std::to_string(s.integer) + ", got " +
                   std::to_string(got);
        return {};
    }

    std::string expectSpeed(double kmh, bool above) {
        const vehicle::VehicleController* v = harness_.drivenVehicle();
        if (!v) return "no active vehicle tagged 'Player'";
        const double speed = v->speed();
        // Both directions are strict: at exactly 50 km/h, neither `below 50` nor `above 50`
        // passes.
        if (above ? speed > kmh : speed < kmh) return {};
        return "expected the speed of '" + v->object().name() + "' " +
               (above ? "above " : "below ") + formatNumber(kmh) + " km/h, it is " + number(speed) +
               " km/h";
    }

    std::string expectPosition(const std::string& name, const engine::Vec3& want,
                               double tolerance) {
        const engine::SceneObject* o = harness_.findObject(name);
        if (!o) return "no object named '" + name + "'";
        // Straight-line distance with height included: an object 3 to the side and 4 up is 5 away,
        // which passes a tolerance of 5 but not 4.9.
        const double off = glm::length(o->position() - want);
        if (off <= tolerance) return {};
        return "expected '" + name + "' within " + formatNumber(tolerance) + " of " + point(want) +
               ", it is at " + point(o->position()) + " (" + number(off) + " away)";
    }

    // The ad network's full-screen ad on screen now, by the format's name, or "none".
    std::string expectAd(const std::string& kind) {
        using Format = sdk::ads::FullScreenAd::Format;
        // These names are what the step's kind is compared with. A format added to the enum needs
        // a row here, or its ad would be reported as none.
        static const std::pair<Format, const char*> kNames[] = {
            {Format::Interstitial, "interstitial"},
            {Format::Rewarded, "rewarded"},
            {Format::RewardedInterstitial, "rewarded-interstitial"},
            {Format::AppOpen, "app-open"}};
        const char* shown = "none";
        // With no ad network in the engine the answer stays "none", so expecting no ad passes
        // then.
        if (const auto* network = engine().system<sdk::ads::AdNetwork>())
            if (const auto& ad = network->onScreen())
                for (const auto& [format, name] : kNames)
                    if (ad->format() == format) shown = name;
        if (kind == shown) return {};
        return "expected ad " + kind + ", on screen: " + shown;
    }

    // A sound counts once: each `expect played` of a name starts its count again.
    std::string expectPlayed(const std::string& name, bool wantPlayed, int lineNumber) {
        // Checked first, since a misspelled name has no plays and would satisfy the `not played`
        // form.
        if (!harness_.findObject(name)) return "no object named '" + name + "'";
        // The first use of a name creates a zero mark, so its count reaches back as far as the
        // play log does.
        auto& mark = playMarks_[name];
        const auto plays = harness_.playsSince(name, mark.since);
        // Built before the mark moves, because the message must name the earlier line and not this
        // one.
        const std::string since =
            mark.line ? "since line " + std::to_string(mark.line) : "since the script began";
        if (wantPlayed) mark = {harness_.playsStarted(), lineNumber};
        // A start without a clip does not satisfy the expectation, but it is mentioned because it
        // shows that the source was triggered and had nothing to play.
        if (wantPlayed && plays.heard == 0)
            return "expected a sound on '" + name + "' to start " + since + ", none did" +
                   (plays.silent ? " (" + std::to_string(plays.silent) + " started with no clip)"
                                 : "");
        if (!wantPlayed && plays.heard > 0)
            return "expected no sound on '" + name + "' to start " + since + ", " +
                   std::to_string(plays.heard) + " did";
        return {};
    }

    struct PlayMark {
        uint64_t since = 0;  // plays started before the mark are counted already
        int line = 0;        // line of the `expect played` that set it; 0 none yet
    };

    FlowHarness harness_;
    std::string source_;
    // Not owned; the stream must outlive the runner.
    std::ostream& out_;
    FlowScriptResult result_;
    // Keyed by name and not by object, so a mark survives a scene change and objects sharing a
    // name share one count.
    std::unordered_map<std::string, PlayMark> playMarks_;  // by object name
};

}  // namespace

FlowScriptResult runFlowScriptText(engine::Engine& engine, std::string_view text,
                                   const std::string& source, std::ostream& out) {
    const ParsedFlowScript script = parseFlowScript(text);
    // A negative index is taken to mean that no scene is active yet; a scene loaded by the caller
    // is kept.
    if (engine.scenes().activeBuildIndex() < 0) engine.scenes().loadNow(0);
    // The first expectations should see the scene after its start steps, as a player would.
    if (engine.time().frameCount == 0) engine.runFrame();
    Runner runner(engine, source, out);
    // An error about the whole script counts as a failure but does not stop the lines that were
    // parsed from running.
    if (!script.error.empty()) runner.fail(0, script.error);
    for (const FlowLine& line : script.lines) {
        runner.line(line);
        // Tested after the line, so the step that made the game quit is still judged. The steps
        // after it are neither counted nor failed.
        if (engine.quitRequested()) break;
    }
    return runner.result();
}

// The error is worded to follow the path, as in `path: is a folder`. On failure `text` may hold
// part of the file and should not be used.
bool readFlowScriptFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // Some systems let a folder be opened and fail only on reading, so it is caught here with a
    // clearer message. The error_code form does not throw; a path that cannot be examined falls
    // through to the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = "is a folder, not a flow script";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    // Read in pieces with a bound, so an endless device or a huge file stops at the limit.
    text.clear();
    char buffer[1 << 14];
    // The last, short read sets the fail state but still delivers bytes, hence the gcount test. A
    // 20000-byte file gives 16384, then 3616, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Tested after each piece, so at most one buffer more than the limit is held. A file of
        // exactly the limit is accepted.
        if (text.size() > kMaxFlowScriptBytes) {
            error = "is larger than " + std::to_string(kMaxFlowScriptBytes) + " bytes";
            return false;
        }
    }
    // Reaching the end also leaves the stream failed, but not bad. This test keeps a file cut
    // short by a read error from running as if it were complete.
    if (in.bad()) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int runFlowScript(engine::Engine& engine, const std::string& path) {
    std::string text, error;
    // Status 2 is returned before a scene is loaded or a frame is run.
    if (!readFlowScriptFile(path, text, error)) {
        std::cout << printable(path) << ": " << error << "\n";
        engine.log().error("flow script {0} {1}", printable(path), error);
        return 2;
    }
    const FlowScriptResult r = runFlowScriptText(engine, text, path, std::cout);
    // Failures are not a subset of steps: a script-wide error with no counted lines reads "0
    // steps, 1 failed".
    std::cout << "flow script " << printable(path) << ": " << r.steps << " steps, " << r.failures
              << " failed\n";
    engine.log().info("flow script {0}: {1} steps, {2} failed", printable(path), r.steps,
                      r.failures);
    return r.failures == 0 ? 0 : 1;
}

}  // namespace curbside
