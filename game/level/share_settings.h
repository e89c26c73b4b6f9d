// share_settings — what a shared picture carries besides the picture: the game's title (the
// share subject) and the share text with the store page address. Build settings, like the
// store addresses they use.
#pragma once

#include <string>

#include "game/state/store_addresses.h"

namespace game::share {

inline constexpr const char* kTitle = "Curbside";
inline constexpr const char* kInvitation = "Download and play top game from PlayStore.";
inline constexpr const char* kFolder = "/MOLBIX";
inline constexpr const char* kFileName = "/GamePromo.png";

// The fixed sentence, then "Link: ", a line break and the store page address.
inline std::string text() {
    return std::string(kInvitation) + "Link: \n" + addresses::kGameStorePage;
}

}  // namespace game::share
