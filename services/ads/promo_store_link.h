// promo_store_link — the store page of a promoted game, with the referrer that names us.
//
// Owns: the build settings the link is made of (the store's app page prefix, the company and
// the product name as the build sets them) and the check of a package identifier. The
// identifier comes from a remote text, so it is accepted only as a plain package name
// (letters, digits, dots, underscores): anything else (an "&", a "#", a "/") would change
// which page the link opens or what it tells the store.
// Depends on: the engine's opener (Application::openUrl: an argument vector, never a shell).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Application;
class Log;
}  // namespace engine

namespace services::promo {

// Build settings; placeholders until the store listing exists, as the game's own store page.
inline constexpr const char* kStoreAppPagePrefix =
    "https://play.example.com/store/apps/details?id=";
inline constexpr const char* kCompanyName = "Curbside Games";  // the maker, as the build names it
inline constexpr const char* kProductName = "Curbside";        // this game, as the build names it

// Letters, digits, dots and underscores, at least one.
bool isPlainPackageName(std::string_view packageName);

// The prefix, the identifier, "&referrer=utm_source=" and `referrerName` without any white
// space; nothing when the identifier is not a plain package name.
std::optional<std::string> storeLink(std::string_view packageName, std::string_view referrerName);

// Opens storeLink(packageName, referrerName) with the platform, without waiting; a refused
// identifier is logged and opens nothing.
void openStorePage(engine::Application& app, engine::Log& log, std::string_view packageName,
                   std::string_view referrerName);

}  // namespace services::promo
