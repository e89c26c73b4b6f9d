// axis_table — reading the axis file and turning keys and device axes into axis values.
#include "engine/input/axis_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include "engine/platform/file_io.h"

namespace engine {

namespace {

using nlohmann::json;

// Compares magnitudes but returns the signed value: 0.4 and -0.7 give -0.7. On a tie the first
// argument wins, so 1 and -1 give 1.
float larger(float a, float b) {
    return std::abs(a) >= std::abs(b) ? a : b;
}

// A missing key succeeds and leaves `out` as it was, so the default set in the struct stands. The
// range is checked as a double, before the value is narrowed to float.
bool readNumber(const json& o, const char* key, float& out, std::string& error) {
    if (!o.contains(key)) return true;
    const json& v = o[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || std::abs(v.get<double>()) > 1e6) {
        error = std::string("'") + key + "' must be a number";
        return false;
    }
    out = v.get<float>();
    return true;
}

bool readKeys(const json& o, const char* key, std::vector<std::string>& out, std::string& error) {
    if (!o.contains(key)) return true;
    const json& v = o[key];
    if (!v.is_array()) {
        error = std::string("'") + key + "' must be a list of key names";
        return false;
    }
    for (const json& k : v) {
        // An empty key name is refused here, whereas readDeviceName lets an empty string through
        // and leaves readBinding to judge the pair.
        if (!k.is_string() || k.get_ref<const std::string&>().empty()) {
            error = std::string("'") + key + "' must be a list of key names";
            return false;
        }
        out.push_back(k.get<std::string>());
    }
    return true;
}

bool readDeviceName(const json& o, const char* key, std::string& out, std::string& error) {
    if (!o.contains(key)) return true;
    if (!o[key].is_string()) {
        error = std::string("device '") + key + "' must be a device axis name";
        return false;
    }
    out = o[key].get<std::string>();
    return true;
}

bool readBinding(const json& o, AxisBinding& b, std::string& error) {
    if (!o.is_object()) {
        error = "each device binding must be an object";
        return false;
    }
    if (!readDeviceName(o, "positive", b.positive, error) ||
        !readDeviceName(o, "negative", b.negative, error) ||
        !readNumber(o, "deadZone", b.deadZone, error) || !readNumber(o, "scale", b.scale, error))
        return false;
    // One side is enough: an axis that is already signed needs only `positive`, while two one-way
    // axes can be paired as positive and negative.
    if (b.positive.empty() && b.negative.empty()) {
        error = "a device binding names no device axis";
        return false;
    }
    if (b.deadZone < 0.0f) {
        error = "'deadZone' must not be negative";
        return false;
    }
    return true;
}

bool readAxis(const json& o, AxisDefinition& a, std::string& error) {
    if (!o.is_object() || !o.contains("name") || !o["name"].is_string() ||
        o["name"].get_ref<const std::string&>().empty()) {
        error = "each axis needs a \"name\"";
        return false;
    }
    // The name is stored before the other fields are read, so that parse can name the axis in any
    // error that follows.
    a.name = o["name"].get<std::string>();
    if (!readKeys(o, "positive", a.positive, error) ||
        !readKeys(o, "negative", a.negative, error) ||
        !readNumber(o, "sensitivity", a.sensitivity, error) ||
        !readNumber(o, "gravity", a.gravity, error))
        return false;
    if (a.sensitivity < 0.0f || a.gravity < 0.0f) {
        error = "'sensitivity' and 'gravity' must not be negative";
        return false;
    }
    if (o.contains("snap")) {
        if (!o["snap"].is_boolean()) {
            error = "'snap' must be true or false";
            return false;
        }
        a.snap = o["snap"].get<bool>();
    }
    if (o.contains("devices")) {
        if (!o["devices"].is_array()) {
            error = "'devices' must be a list";
            return false;
        }
        for (const json& d : o["devices"]) {
            AxisBinding b;
            if (!readBinding(d, b, error)) return false;
            a.devices.push_back(std::move(b));
        }
    }
    return true;
}

// Moves `value` towards `target` at `rate` units per second (0: at once).
void ease(float& value, float target, float rate, float dt) {
    // A rate of 0 means no easing, and returning here keeps it from becoming a step of 0 that
    // would freeze the value.
    if (rate <= 0.0f) {
        value = target;
        return;
    }
    const float step = rate * dt;
    // The clamp stops the value from overshooting: from 0.9 towards 1 at rate 3 and dt 0.1, the
    // step of 0.3 would reach 1.2, and min holds it at 1.
    value = value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

bool AxisTable::parse(const json& j, AxisTable& out, std::string& error) {
    if (!j.is_object() || !j.contains("axes") || !j["axes"].is_array()) {
        error = "expected an object with an \"axes\" list";
        return false;
    }
    // Axes are collected in a local table and moved to `out` only once all have passed, so a
    // failed parse leaves the caller's table unchanged.
    AxisTable table;
    for (const json& entry : j["axes"]) {
        AxisDefinition a;
        if (!readAxis(entry, a, error)) {
            if (!a.name.empty()) error = "axis '" + a.name + "': " + error;
            return false;
        }
        if (table.find(a.name)) {
            error = "axis '" + a.name + "' is defined twice";
            return false;
        }
        table.axes_.push_back(std::move(a));
    }
    out = std::move(table);
    return true;
}

bool AxisTable::load(const std::string& path, AxisTable& out, std::string& error) {
    const FileRead file = readWholeFile(FileSystem::os(), path, kMaxFileBytes);
    if (file.status != FileRead::Status::Ok) {
        error = path + (file.status == FileRead::Status::TooLarge
                            ? ": larger than " + std::to_string(kMaxFileBytes) + " bytes"
                            : ": cannot be read (" + file.error + ")");
        return false;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is tested next,
    // instead of a throw.
    const json j = json::parse(file.bytes, nullptr, false);
    if (j.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    if (!parse(j, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

const AxisDefinition* AxisTable::find(const std::string& name) const {
    const auto it = std::find_if(axes_.begin(), axes_.end(),
                                 [&](const AxisDefinition& a) { return a.name == name; });
    return it == axes_.end() ? nullptr : &*it;
}

// `axes` is both input and output: device values are read from it and each result is merged back
// under the axis name. `state` carries the eased key values between calls by axis index, so it
// must stay paired with the same table.
void AxisTable::apply(const std::unordered_set<std::string>& keys,
                      std::unordered_map<std::string, float>& axes, AxisState& state,
                      float dt) const {
    // Entries added here start at 0, so a fresh state eases from rest.
    state.resize(axes_.size(), 0.0f);
    auto anyHeld = [&](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& k) { return keys.count(k) > 0; });
    };
    auto raw = [&](const std::string& device, float deadZone) {
        if (device.empty()) return 0.0f;
        const auto it = axes.find(device);
        const float v = it == axes.end() ? 0.0f : it->second;
        // Values inside the dead zone count as 0 and the rest pass unscaled: with a zone of 0.2,
        // 0.19 gives 0 and 0.25 stays 0.25.
        return std::abs(v) < deadZone ? 0.0f : v;
    };
    for (size_t i = 0; i < axes_.size(); ++i) {
        const AxisDefinition& a = axes_[i];
        // Holding both directions cancels out to 0, which then eases back at `gravity` like a
        // release.
        const float target =
            (anyHeld(a.positive) ? 1.0f : 0.0f) - (anyHeld(a.negative) ? 1.0f : 0.0f);
        float& eased = state[i];
        // Snap drops the old direction before easing. Going from 0.6 to a target of -1 with
        // sensitivity 3 and dt 0.1 gives -0.3, where without snap it would be 0.3.
        if (a.snap && target != 0.0f && eased * target < 0.0f) eased = 0.0f;
        ease(eased, target, target != 0.0f ? a.sensitivity : a.gravity, dt);
        // Device input is merged into a copy, so it never enters `state` and is not eased.
        float value = eased;
        for (const AxisBinding& b : a.devices)
            value = larger(value,
                           b.scale * (raw(b.positive, b.deadZone) - raw(b.negative, b.deadZone)));
        // A value already stored under this name competes with the new one and stays if its
        // magnitude is larger. Left over from an earlier call, it would hold the axis there, so
        // callers need to reset it between calls. An axis with no entry gets one, starting from 0.
        float& slot = axes[a.name];
        slot = larger(value, slot);
    }
}

}  // namespace engine
