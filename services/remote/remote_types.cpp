// remote_types — registers the remote-configuration behaviours and their records.
#include "engine/core/reflection.h"
#include "services/remote/GameTunner.h"
#include "services/remote/RemoteSetup.h"
#include "services/remote/remote_targets.h"

namespace services {

void registerRemoteTypes(engine::Registry& registry) {
    using Entry = RemoteSetup::StringsRetirvialData;
    registry.record<Entry>("StringsRetirvialData")
        .field("remoteData", &Entry::remoteData)
        .field("gist_File_Name", &Entry::gist_File_Name)
        .field("data", &Entry::data);
    registry.component<RemoteSetup>("RemoteSetup")
        .field("isControllingLoading", &RemoteSetup::isControllingLoading)
        .field("gameTestMode", &RemoteSetup::gameTestMode)
        .field("nemboTestMode", &RemoteSetup::nemboTestMode)
        .field("quilloTestMode", &RemoteSetup::quilloTestMode)
        .field("testingIdentifier", &RemoteSetup::testingIdentifier)
        .field("appIdentifier", &RemoteSetup::appIdentifier)
        .field("testString", &RemoteSetup::testString)
        .field("gist_Project_ID", &RemoteSetup::gist_Project_ID)
        .field("stringsRetirvialData", &RemoteSetup::stringsRetirvialData)
        .sequence("LoadingRoutine", &RemoteSetup::LoadingRoutine);

    using Mode = GameTunner::ModeData;
    registry.record<Mode>("ModeData")
        .field("isModeUnlocked", &Mode::isModeUnlocked)
        .field("isModeUnlockedWithRewarded", &Mode::isModeUnlockedWithRewarded)
        .field("modeUnlockLevels", &Mode::modeUnlockLevels);
    registry.component<GameTunner>("GameTunner")
        .field("modeData", &GameTunner::modeData)
        .field("PassengerLevelTime", &GameTunner::PassengerLevelTime)
        .field("MultiplayerLevelTime", &GameTunner::MultiplayerLevelTime)
        .field("ParkLevelTime", &GameTunner::ParkLevelTime)
        .field("multiplayerOppoSpeed", &GameTunner::multiplayerOppoSpeed)
        .field("tries", &GameTunner::tries);
}

}  // namespace services
