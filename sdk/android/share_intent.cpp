// share_intent — send intents and the desktop's stand-in activity; see the header.
#include "sdk/android/share_intent.h"

#include <string_view>

#include "engine/core/log.h"
#include "engine/platform/application.h"

namespace sdk::android {

namespace {
constexpr std::string_view kFileScheme = "file://";

// Keeps a logged intent on one line: a line break inside a value becomes a backslash followed by
// the letter n. Other characters, quotes included, are copied unchanged, so the result is for
// reading and not for parsing back.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}
}  // namespace

Intent& Intent::setAction(std::string action) {
    action_ = std::move(action);
    return *this;
}

// Keeps keys unique. Putting "a", "b" and then "a" again replaces the first value in place, so the
// order stays a, b and describe() prints each key once.
Intent& Intent::putExtra(const std::string& key, std::string value) {
    for (auto& [k, v] : extras_) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    extras_.emplace_back(key, std::move(value));
    return *this;
}

Intent& Intent::putExtra(const std::string& key, const Uri& value) {
    return putExtra(key, value.toString());
}

Intent& Intent::setType(std::string type) {
    type_ = std::move(type);
    return *this;
}

// Returns a copy. A missing key and a key stored with an empty value give the same result, so a
// caller cannot tell them apart.
std::string Intent::getStringExtra(const std::string& key) const {
    for (const auto& [k, v] : extras_)
        if (k == key) return v;
    return {};
}

std::string Intent::describe() const {
    std::string line = "action=" + action_ + " type=" + type_;
    for (const auto& [k, v] : extras_)
        line += " " + k + "=\"" + escaped(v) + "\"";
    return line;
}

void CurrentActivity::startActivity(const Intent& intent) {
    log_.info("android: startActivity {}", intent.describe());
    // The intent is logged before this test, so other actions still leave their line in the log.
    if (intent.getAction() != Intent::ACTION_SEND) return;
    const std::string stream = intent.getStringExtra(Intent::EXTRA_STREAM);
    // rfind with position 0 can match only at the very start, which makes this a prefix test. A
    // missing stream arrives as an empty string and returns here too.
    if (stream.rfind(kFileScheme, 0) != 0) return;
    app_.openFile(stream.substr(kFileScheme.size()));
}

}  // namespace sdk::android
