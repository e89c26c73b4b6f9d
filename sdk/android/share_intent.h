// share_intent — the Android bridge's share path, as far as the game uses it: a send intent
// (action, stream, text, subject, type), the file address it carries and the current activity
// that starts it.
//
// On Android the activity hands the intent to the system's send handling. This stand-in logs
// the whole intent in one line and, in a windowed run, hands the shared file to the desktop's
// opener (the engine's xdg-open with an argument vector), which is what a player on the
// desktop can do with a shared picture; headless runs only log and record it.
// Depends on: engine Application (opener, windowed flag) and Log.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Application;
class Log;
}  // namespace engine

namespace sdk::android {

// An address as android.net.Uri holds it.
class Uri {
public:
    static Uri parse(std::string text) { return Uri(std::move(text)); }
    const std::string& toString() const { return text_; }

private:
    explicit Uri(std::string text) : text_(std::move(text)) {}
    std::string text_;  // the address as given
};

// android.content.Intent with the fields a send intent carries.
class Intent {
public:
    static constexpr const char* ACTION_SEND = "android.intent.action.SEND";
    static constexpr const char* EXTRA_STREAM = "android.intent.extra.STREAM";
    static constexpr const char* EXTRA_TEXT = "android.intent.extra.TEXT";
    static constexpr const char* EXTRA_SUBJECT = "android.intent.extra.SUBJECT";

    Intent& setAction(std::string action);
    Intent& putExtra(const std::string& key, std::string value);
    Intent& putExtra(const std::string& key, const Uri& value);
    Intent& setType(std::string type);

    const std::string& getAction() const { return action_; }
    const std::string& getType() const { return type_; }
    // The extra under `key`, empty when there is none.
    std::string getStringExtra(const std::string& key) const;
    // One line for logs: action, type and every extra, with line breaks shown as \n.
    std::string describe() const;

private:
    std::string action_;                                       // what the receiver should do
    std::string type_;                                         // MIME type of the stream
    std::vector<std::pair<std::string, std::string>> extras_;  // key, value; in put order
};

// The application's current activity.
class CurrentActivity {
public:
    CurrentActivity(engine::Application& app, engine::Log& log) : app_(app), log_(log) {}

    // Logs the intent; a send of a "file://" stream opens that file on the desktop.
    void startActivity(const Intent& intent);

private:
    engine::Application& app_;
    engine::Log& log_;
};

}  // namespace sdk::android
