#include "app/game_setup.h"

#include "engine/core/engine.h"
#include "engine/net/curl_http_client.h"
#include "engine/physics/physics_install.h"
#include "game/game_types.h"
#include "services/remote/remote_targets.h"
#include "vehicle/vehicle_types.h"

namespace curbside {

bool setUpGame(engine::Engine& engine, std::optional<std::string> remoteBase,
               const services::AdsSetup& ads) {
    engine::installPhysics(engine);
    engine::installCurlHttp(engine);
    services::installRemote(engine, std::move(remoteBase));
    services::registerRemoteTypes(engine.registry());
    services::installAds(engine, ads);
    services::registerAdsTypes(engine.registry());
    vehicle::registerTypes(engine.registry());
    game::registerTypes(engine.registry());
    return engine.scenes().loadBuildSettings();
}

}  // namespace curbside
