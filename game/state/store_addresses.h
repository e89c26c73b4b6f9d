// store_addresses — the web and store addresses the build opens: the game's store page, the
// maker's developer page and the privacy page.
//
// These are build settings, kept apart from the code that opens them. The values here are
// placeholders until the store listing exists; replace them for a release build. The privacy
// link in assets/scenes/startup.json carries the same privacy address as its text argument
// (a test keeps the two equal).
#pragma once

namespace game::addresses {

inline constexpr const char* kGameStorePage =
    "https://play.example.com/store/apps/details?id=com.curbside.game";  // Rate
inline constexpr const char* kDeveloperPage =
    "https://play.example.com/store/apps/dev?id=curbside.games";                     // More Games
inline constexpr const char* kPrivacyPage = "https://curbside.example.com/privacy";  // consent

}  // namespace game::addresses
