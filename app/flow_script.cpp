// flow_script — tokenising, checking and running flow-script steps.
#include "app/flow_script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

#include "app/flow_harness.h"
#include "engine/ui/ui_widgets.h"

namespace curbside {

namespace {

// Splits a line into words; "double quoted" words may hold spaces and \" or \\ escapes.
// A '#' outside quotes ends the line. Empty optional when a quote is left open.
std::optional<std::vector<std::string>> tokenize(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    word += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    word += line[i++];
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::optional<double> toNumber(const std::string& s) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int32_t> toInt(const std::string& s) {
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

bool isFloatText(const std::string& s) {
    return s.find('.') != std::string::npos;
}

const engine::Text* labelOf(const engine::SceneObject& o) {
    if (const auto* t = o.getComponent<engine::Text>()) return t;
    return o.getComponentInChildren<engine::Text>(true);
}

class Runner {
public:
    Runner(engine::Engine& engine, const std::string& source, std::ostream& out)
        : harness_(engine), source_(source), out_(out) {}

    void line(int number, std::string_view text) {
        const auto words = tokenize(text);
        if (!words) {
            fail(number, "unclosed quote");
            return;
        }
        if (words->empty()) return;
        ++result_.steps;
        const std::string problem = step(*words);
        if (!problem.empty()) fail(number, problem);
    }

    const FlowScriptResult& result() const { return result_; }

private:
    void fail(int number, const std::string& what) {
        ++result_.failures;
        out_ << source_ << ":" << number << ": " << what << "\n";
    }

    static std::string usage(const std::string& form) { return "expected: " + form; }

    // Runs one step; returns what went wrong, empty when it passed.
    std::string step(const std::vector<std::string>& w) {
        const std::string& verb = w[0];
        const size_t n = w.size();
        if (verb == "press") {
            if (n != 2) return usage("press NAME");
            return harness_.press(w[1]);
        }
        if (verb == "tap") return tap(w);
        if (verb == "key") {
            if (n != 3 || (w[1] != "down" && w[1] != "up")) return usage("key down|up KEY");
            if (w[1] == "down")
                harness_.keyDown(w[2]);
            else
                harness_.keyUp(w[2]);
            return {};
        }
        if (verb == "wait") return wait(w);
        if (verb == "frames") {
            const auto count = n == 2 ? toInt(w[1]) : std::nullopt;
            if (!count || *count < 0) return usage("frames N (N >= 0)");
            harness_.frames(*count);
            return {};
        }
        if (verb == "set") return set(w);
        if (verb == "expect") return expect(w);
        return "unknown step '" + verb + "'";
    }

    std::string tap(const std::vector<std::string>& w) {
        if (w.size() == 3) {
            const auto x = toNumber(w[1]);
            const auto y = toNumber(w[2]);
            if (!x || !y) return usage("tap X Y");
            harness_.tap({static_cast<float>(*x), static_cast<float>(*y)});
            return {};
        }
        if (w.size() != 2) return usage("tap X Y | tap NAME");
        engine::Vec2 centre;
        if (!harness_.screenCentreOf(w[1], centre))
            return "no object named '" + w[1] + "' with a screen rectangle";
        harness_.tap(centre);
        return {};
    }

    std::string wait(const std::vector<std::string>& w) {
        const bool game = w.size() == 3 && w[1] == "game";
        if (w.size() != 2 && !game) return usage("wait SECONDS | wait game SECONDS");
        const auto seconds = toNumber(w.back());
        if (!seconds || *seconds < 0.0) return usage("wait [game] SECONDS (SECONDS >= 0)");
        if (!game) {
            harness_.waitReal(*seconds);
            return {};
        }
        if (!harness_.waitGame(*seconds))
            return "game time did not advance " + w.back() + " s (time scale " +
                   std::to_string(harness_.engine().time().timeScale) + ")";
        return {};
    }

    std::string set(const std::vector<std::string>& w) {
        if (w.size() != 3) return usage("set KEY VALUE");
        auto& settings = harness_.engine().settings();
        if (isFloatText(w[2])) {
            const auto v = toNumber(w[2]);
            if (!v) return usage("set KEY VALUE (a number)");
            settings.setFloat(w[1], static_cast<float>(*v));
            return {};
        }
        const auto v = toInt(w[2]);
        if (!v) return usage("set KEY VALUE (a 32-bit integer)");
        settings.setInt(w[1], *v);
        return {};
    }

    std::string expect(const std::vector<std::string>& w) {
        const size_t n = w.size();
        const std::string what = n >= 2 ? w[1] : std::string();
        if ((what == "active" || what == "inactive") && n == 3) {
            const engine::SceneObject* o = harness_.findObject(w[2]);
            if (!o) return "expected '" + w[2] + "' " + what + ", but there is no such object";
            if (o->activeInHierarchy() != (what == "active"))
                return "expected '" + w[2] + "' " + what + ", but it is " +
                       (o->activeInHierarchy() ? "active" : "inactive");
            return {};
        }
        if (what == "text" && n == 4) {
            const engine::SceneObject* o = harness_.findObject(w[2]);
            const engine::Text* label = o ? labelOf(*o) : nullptr;
            if (!label) return "expected a label on '" + w[2] + "', found none";
            if (label->text != w[3])
                return "expected text of '" + w[2] + "' \"" + w[3] + "\", got \"" + label->text +
                       "\"";
            return {};
        }
        if (what == "key" && n == 4) return expectKey(w[2], w[3]);
        if (what == "scene" && n == 3) {
            const std::string& active = harness_.engine().scenes().activeName();
            if (active != w[2]) return "expected scene '" + w[2] + "', active is '" + active + "'";
            return {};
        }
        return usage(
            "expect active|inactive NAME | expect text NAME TEXT | expect key KEY VALUE | "
            "expect scene NAME");
    }

    std::string expectKey(const std::string& key, const std::string& value) {
        const auto& settings = harness_.engine().settings();
        if (isFloatText(value)) {
            const auto want = toNumber(value);
            if (!want) return usage("expect key KEY VALUE (a number)");
            const float got = settings.getFloat(key);
            if (std::fabs(got - static_cast<float>(*want)) > 1e-6f)
                return "expected key '" + key + "' = " + value + ", got " + std::to_string(got);
            return {};
        }
        const auto want = toInt(value);
        if (!want) return usage("expect key KEY VALUE (a 32-bit integer)");
        const int got = settings.getInt(key);
        if (got != *want)
            return "expected key '" + key + "' = " + value + ", got " + std::to_string(got);
        return {};
    }

    FlowHarness harness_;
    std::string source_;
    std::ostream& out_;
    FlowScriptResult result_;
};

}  // namespace

FlowScriptResult runFlowScriptText(engine::Engine& engine, std::string_view text,
                                   const std::string& source, std::ostream& out) {
    if (engine.scenes().activeBuildIndex() < 0) engine.scenes().loadNow(0);
    // The first expectations should see the scene after its start steps, as a player would.
    if (engine.time().frameCount == 0) engine.runFrame();
    Runner runner(engine, source, out);
    int number = 0;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        runner.line(++number, text.substr(begin, end - begin));
        if (engine.quitRequested()) break;
        begin = end + 1;
    }
    return runner.result();
}

int runFlowScript(engine::Engine& engine, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cout << path << ": cannot read the flow script\n";
        engine.log().error("flow script {0} cannot be read", path);
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    const FlowScriptResult r = runFlowScriptText(engine, text.str(), path, std::cout);
    std::cout << "flow script " << path << ": " << r.steps << " steps, " << r.failures
              << " failed\n";
    engine.log().info("flow script {0}: {1} steps, {2} failed", path, r.steps, r.failures);
    return r.failures == 0 ? 0 : 1;
}

}  // namespace curbside
