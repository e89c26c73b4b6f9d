// remote_types — registers the remote-configuration behaviours and their records.
#include "engine/core/reflection.h"
#include "services/remote/GameTunner.h"
#include "services/remote/RemoteSetup.h"
#include "services/remote/remote_targets.h"

namespace services {

void registerRemoteTypes(engine::Registry& registry) {
    registry.record<RemoteSetup::StringsRetirvialData>("StringsRetirvialData");
    // Scene data names the component by this string, as the ad tests' scene does with "type":
    // "RemoteSetup", so the two must change together.
    registry.component<RemoteSetup>("RemoteSetup");
    registry.record<GameTunner::ModeData>("ModeData");
    registry.component<GameTunner>("GameTunner");
}

}  // namespace services
