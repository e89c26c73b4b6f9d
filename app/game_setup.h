// game_setup — everything a game engine needs before its first scene: the game's types, the
// physics and navigation systems, HTTP on libcurl, the remote configuration, the vehicle
// package and the build's scene list. Shared by the program and the tests, so both run the
// same game.
#pragma once

#include <optional>
#include <string>

#include "services/ads/ads_install.h"

namespace engine {
class Engine;
}

namespace curbside {

// False (with the reason logged) when the build settings cannot be read. `remoteBase`
// replaces the build's base address of the remote texts (--remote-base); `ads` sets up the
// local ad network (--ad-fill); `analyticsUrl` is the collector that receives the analytics
// batches (--analytics-url).
bool setUpGame(engine::Engine& engine, std::optional<std::string> remoteBase = std::nullopt,
               const services::AdsSetup& ads = {},
               std::optional<std::string> analyticsUrl = std::nullopt);

}  // namespace curbside
