/*
 * Prepares an engine for the game by installing physics, simulation detail, HTTP, remote, ads,
 * promotion and analytics on it, and by adding the component types of the services, vehicles and
 * game to its one registry. The build settings are loaded last, once all of that is in place.
 * Their result is the only one returned, so false means that this load failed.
 */
#include "app/game_setup.h"

#include "engine/core/engine.h"
#include "engine/core/simulation_detail.h"
#include "engine/nav/navigation_system.h"
#include "engine/net/curl_http_client.h"
#include "engine/physics/physics_install.h"
#include "engine/render/mesh_renderer.h"
#include "game/game_types.h"
#include "game/scene_tags.h"
#include "game/state/sound.h"
#include "sdk/analytics/analytics_services.h"
#include "services/ads/placement_types.h"
#include "services/ads/promo_install.h"
#include "services/analytics/analytics_types.h"
#include "services/remote/remote_targets.h"
#include "vehicle/sound_rule.h"
#include "vehicle/vehicle_types.h"

namespace curbside {

bool setUpGame(engine::Engine& engine, std::optional<std::string> remoteBase,
               const services::AdsSetup& ads, std::optional<std::string> analyticsUrl) {
    engine::installPhysics(engine);
    // Navigation mesh sizes: the cars' first, then the pedestrians'.
    if (auto* nav = engine::navigationOf(engine)) nav->readAgents("navigation/agents.json");
    // Traffic far from the player's vehicle and from every camera is stepped less often.
    auto& detail = engine::installSimulationDetail(engine);
    detail.addFocusTag(game::tags::kPlayer);
    detail.addFocusComponents<engine::Camera>();
    engine::installCurlHttp(engine);
    services::installRemote(engine, std::move(remoteBase));
    services::registerRemoteTypes(engine.registry());
    services::installAds(engine, ads);
    services::registerAdsTypes(engine.registry());
    services::registerAdPlacementTypes(engine.registry());
    services::installPromotion(engine);
    services::registerPromotionTypes(engine.registry());
    // An absent URL is handed on as an empty string, whereas remoteBase is passed on still
    // optional.
    sdk::analytics::installAnalytics(engine, analyticsUrl.value_or(""));
    services::registerAnalyticsTypes(engine.registry());
    vehicle::registerTypes(engine.registry());
    // The vehicles' engine and brake sounds obey the game's sound switch.
    vehicle::installSoundRule(engine, [&engine] { return game::soundOn(engine.settings()); });
    game::registerTypes(engine.registry());
    return engine.scenes().loadBuildSettings();
}

}  // namespace curbside
