// level_types — registers the level-play behaviours under the names the scene data binds.
//
// Field and operation names are fixed by the scene data and by delayed calls, which find an
// operation by its name; every delayed-call target is registered as an operation.
#include "engine/core/reflection.h"
#include "game/game_types.h"
#include "game/level/AICarMove.h"
#include "game/level/Aim.h"
#include "game/level/AnotherCamera.h"
#include "game/level/ArrowShown.h"
#include "game/level/Bye_Bye_Girl.h"
#include "game/level/CamScript.h"
#include "game/level/Camera_Orb.h"
#include "game/level/CarColorPaint.h"
#include "game/level/ChangeCar.h"
#include "game/level/ClrScript.h"
#include "game/level/ClrScriptRange.h"
#include "game/level/Cubelight.h"
#include "game/level/DriverHud.h"
#include "game/level/ExtraLevel.h"
#include "game/level/FreeLookSwitch.h"
#include "game/level/IntroFlight.h"
#include "game/level/LevelChaseCamera.h"
#include "game/level/LoseReason.h"
#include "game/level/Minimap.h"
#include "game/level/NosHere.h"
#include "game/level/PAthFollow.h"
#include "game/level/PauseSetting.h"
#include "game/level/Player.h"
#include "game/level/ShareImage.h"
#include "game/level/SnowCol.h"
#include "game/level/SoundScript.h"
#include "game/level/StandDownOnLevels.h"
#include "game/level/TargetAim.h"
#include "game/level/WaterRipple.h"
#include "game/level/WorldLook.h"
#include "game/level/camColl.h"
#include "game/level/fall_rescue.h"
#include "game/level/loading_screen.h"
#include "game/level/manage.h"
#include "game/water/BoatController.h"
#include "game/water/BoatJetty.h"
#include "game/water/PondBasin.h"
#include "game/water/WaterEnterEffect.h"
#include "game/water/WaterMove.h"
#include "game/water/WaterSurface.h"
#include "vehicle/chase_camera.h"

namespace game {

// Fills the engine's registry with the level-play behaviours, pairing each C++ type with a string
// name. registerLevelTypes is the entry point: it adds its own list, then passes the same registry
// to registerLoadingTypes and registerWorldAndHudTypes, so one call covers all three groups. The
// last of these is declared up here because its definition comes after the call.
void registerWorldAndHudTypes(engine::Registry& registry);

// Call this before loading a scene that binds these names, since a lookup can find only what has
// already been registered.
void registerLevelTypes(engine::Registry& registry) {
    // The template argument picks the class and the string is the name it is found under. The two
    // are independent: a class may be renamed in C++ while its string stays, but a changed string
    // no longer matches scene data stored under the old name.
    registry.component<SoundScript>("SoundScript");

    registry.component<manage>("manage");

    registry.component<PauseSetting>("PauseSetting");

    registry.component<FallRescue>("FallRescue");

    registry.component<Aim>("Aim");
    registry.component<ArrowShown>("ArrowShown");
    registry.component<Bye_Bye_Girl>("Bye_Bye_Girl");

    registry.component<NosHere>("NosHere");

    registry.component<Cubelight>("Cubelight");

    registry.component<ClrScript>("ClrScript");

    registry.component<ClrScriptRange>("ClrScriptRange");

    registry.component<CarColorPaint>("CarColorPaint");

    registry.component<ExtraLevel>("ExtraLevel");

    registry.component<Player>("Player");

    registry.component<TargetAim>("TargetAim");

    registry.component<ChangeCar>("ChangeCar");

    registry.component<SnowCol>("SnowCol");
    registry.component<camColl>("camColl");

    registry.component<CamScript>("CamScript");
    registry.component<LevelChaseCamera>("LevelChaseCamera");
    registry.component<Camera_Orb>("Camera_Orb");
    registry.component<AnotherCamera>("AnotherCamera");
    registry.component<IntroFlight>("IntroFlight");
    registry.component<FreeLookSwitch>("FreeLookSwitch");

    registry.component<PAthFollow>("PAthFollow");
    registry.component<StandDownOnLevels>("StandDownOnLevels");
    registry.component<AICarMove>("AICarMove");
    registry.component<ShareImage>("ShareImage");

    // These six types live in game/water, not game/level, but level scenes bind them by name as
    // well, so they are registered along with the rest.
    registry.component<BoatController>("BoatController");
    registry.component<WaterSurface>("WaterSurface");
    registry.component<WaterMove>("WaterMove");
    registry.component<WaterEnterEffect>("WaterEnterEffect");
    registry.component<BoatJetty>("BoatJetty");
    registry.component<PondBasin>("PondBasin");
    // Adds EndScreen through its own helper, which keeps that header out of this file. Without
    // this call the end scene's behaviour would be missing from the registry this function fills.
    registerLoadingTypes(registry);
    registerWorldAndHudTypes(registry);
}

// The driver's HUD and the look of each place: behaviours of our own, not bound by fixed
// names elsewhere.
void registerWorldAndHudTypes(engine::Registry& registry) {
    // The strings need the same care as those above: a scene that carries a WorldLook or a
    // WaterRipple refers to it by this name, so a rename here means changing the scene data too.
    registry.component<DriverHud>("DriverHud");
    registry.component<Minimap>("Minimap");
    registry.component<LoseReason>("LoseReason");
    registry.component<WaterRipple>("WaterRipple");
    registry.component<WorldLook>("WorldLook");
}

}  // namespace game
