// axis_table — the named input axes, as data: which keys and device axes drive each one.
//
// Each axis has keys that push it to +1 or -1, eased at `sensitivity` units per second
// towards a held direction and at `gravity` back to 0 (left out: at once), optionally
// snapping through 0 when the direction reverses; and device bindings, each the difference of
// two raw device axes ("gamepad left x", "mouse x", ...) with a dead zone and a scale. The
// axis reads whichever of its keys, its bindings and a value the source set under the axis's
// own name is largest in magnitude. The table comes from a JSON file:
//   {"axes": [{"name": "Horizontal", "positive": ["right", "d"], "negative": ["left", "a"],
//              "sensitivity": 3, "gravity": 3, "snap": true,
//              "devices": [{"positive": "gamepad left x", "deadZone": 0.2}]}, ...]}
// Depends on: nlohmann/json.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// positive − negative device axis, each zeroed inside the dead zone, times the scale.
struct AxisBinding {
    std::string positive;   // raw device axis name; empty for none
    std::string negative;   // raw device axis name; empty for none
    float deadZone = 0.0f;  // magnitudes below this read 0
    float scale = 1.0f;     // applied after the difference
};

struct AxisDefinition {
    std::string name;                   // what behaviours ask for
    std::vector<std::string> positive;  // keys towards +1
    std::vector<std::string> negative;  // keys towards -1
    float sensitivity = 0.0f;           // units per second towards a held key; 0 at once
    float gravity = 0.0f;               // units per second back to 0; 0 at once
    bool snap = false;                  // reversing jumps through 0 first
    std::vector<AxisBinding> devices;   // raw device axes that also drive it
};

// The eased key values of a table's axes, by position in the table.
using AxisState = std::vector<float>;

class AxisTable {
public:
    // Reads the table from its JSON form; false with `error` naming the axis and the key.
    static bool parse(const nlohmann::json& json, AxisTable& out, std::string& error);
    // Reads the table from a file; false with `error` (the path included) when it cannot.
    static bool load(const std::string& path, AxisTable& out, std::string& error);

    // Writes every defined axis's value into `axes`, from `keys` and the raw values already
    // there, advancing the eased key values in `state` by `dt` seconds.
    void apply(const std::unordered_set<std::string>& keys,
               std::unordered_map<std::string, float>& axes, AxisState& state, float dt) const;

    const std::vector<AxisDefinition>& axes() const { return axes_; }
    const AxisDefinition* find(const std::string& name) const;

    static constexpr size_t kMaxFileBytes = 1 << 20;  // an axis file is a few hundred bytes

private:
    std::vector<AxisDefinition> axes_;  // in file order
};

}  // namespace engine
