// level_types — registers the level-play behaviours under the names the scene data binds.
//
// Field and operation names are fixed by the scene data and by delayed calls, which find an
// operation by its name; every delayed-call target is registered as an operation.
#include "engine/core/reflection.h"
#include "game/game_types.h"
#include "game/level/Aim.h"
#include "game/level/Bye_Bye_Girl.h"
#include "game/level/CamScript.h"
#include "game/level/ChangeCar.h"
#include "game/level/ClrScript.h"
#include "game/level/ClrScriptRange.h"
#include "game/level/Cubelight.h"
#include "game/level/ExtraLevel.h"
#include "game/level/LevelChaseCamera.h"
#include "game/level/NosHere.h"
#include "game/level/PauseSetting.h"
#include "game/level/Player.h"
#include "game/level/SnowCol.h"
#include "game/level/SoundScript.h"
#include "game/level/TargetAim.h"
#include "game/level/camColl.h"
#include "game/level/fall_rescue.h"
#include "game/level/loading_screen.h"
#include "game/level/manage.h"
#include "vehicle/chase_camera.h"

namespace game {

void registerLevelTypes(engine::Registry& registry) {
    registry.component<SoundScript>("SoundScript")
        .field("Jeep", &SoundScript::Jeep)
        .field("Suv", &SoundScript::Suv)
        .field("Prado", &SoundScript::Prado)
        .field("RangeRover", &SoundScript::RangeRover)
        .field("level", &SoundScript::level)
        .field("levelSecond", &SoundScript::levelSecond)
        .field("Girl", &SoundScript::Girl)
        .field("Girl2", &SoundScript::Girl2)
        .op("ExtraLevelStart", &SoundScript::ExtraLevelStart)
        .op("ExtraLevl", &SoundScript::ExtraLevl);

    registry.component<manage>("manage")
        .field("city", &manage::city)
        .field("Forest", &manage::Forest)
        .field("Desert", &manage::Desert)
        .field("car", &manage::car)
        .field("desert", &manage::desert)
        .field("forest", &manage::forest)
        .field("Snow", &manage::Snow)
        .field("cube", &manage::cube)
        .field("DesertCube", &manage::DesertCube)
        .field("ForestCube", &manage::ForestCube)
        .field("DL", &manage::DL)
        .field("ForestA", &manage::ForestA)
        .field("DesertA", &manage::DesertA)
        .field("CityA", &manage::CityA)
        .field("Snowing", &manage::Snowing);

    registry.component<PauseSetting>("PauseSetting")
        .field("ControlsCanvas", &PauseSetting::ControlsCanvas)
        .field("pauseCanvas", &PauseSetting::pauseCanvas)
        .field("QuitCanvas", &PauseSetting::QuitCanvas)
        .field("loadingCanvas", &PauseSetting::loadingCanvas)
        .field("button", &PauseSetting::button)
        .field("EndingCanvas", &PauseSetting::EndingCanvas)
        .op("pause", &PauseSetting::pause)
        .op("Resume", &PauseSetting::Resume)
        .op("Restart", &PauseSetting::Restart)
        .op("MainMenu", &PauseSetting::MainMenu)
        .op("YesBtn", &PauseSetting::YesBtn)
        .op("NoBtn", &PauseSetting::NoBtn)
        .op("NextLevel", &PauseSetting::NextLevel)
        .op("Rate", &PauseSetting::Rate);

    registry.component<FallRescue>("FallRescue")
        .field("lowestGround", &FallRescue::lowestGround)
        .field("fallDepth", &FallRescue::fallDepth);

    registry.component<Aim>("Aim");
    registry.component<Bye_Bye_Girl>("Bye_Bye_Girl");

    registry.component<NosHere>("NosHere")
        .field("nos1", &NosHere::nos1)
        .field("nos2", &NosHere::nos2)
        .op("NosOn", &NosHere::NosOn)
        .op("NosOff", &NosHere::NosOff);

    registry.component<Cubelight>("Cubelight")
        .field("cube", &Cubelight::cube)
        .op("LightOn", &Cubelight::LightOn)
        .op("LightOff", &Cubelight::LightOff);

    registry.component<ClrScript>("ClrScript")
        .field("red", &ClrScript::red)
        .field("brown", &ClrScript::brown)
        .field("TrainBody", &ClrScript::TrainBody)
        .op("clr", &ClrScript::clr);

    registry.component<ClrScriptRange>("ClrScriptRange")
        .field("red", &ClrScriptRange::red)
        .field("black", &ClrScriptRange::black)
        .field("TrainBody", &ClrScriptRange::TrainBody)
        .op("clr", &ClrScriptRange::clr);

    registry.component<ExtraLevel>("ExtraLevel");

    registry.component<Player>("Player")
        .field("i", &Player::i)
        .field("EndingCanvas", &Player::EndingCanvas)
        .field("loadingCanvas", &Player::loadingCanvas)
        .field("Cmpltpanel", &Player::Cmpltpanel)
        .field("Lospanel", &Player::Lospanel)
        .field("nextbtn", &Player::nextbtn)
        .field("trybtn", &Player::trybtn)
        .field("Checkpoints", &Player::Checkpoints)
        .field("live", &Player::live)
        .field("particleWave", &Player::particleWave)
        .field("AdsBtn", &Player::AdsBtn)
        .field("WinLose", &Player::WinLose)
        .field("win", &Player::win)
        .field("lose", &Player::lose)
        .field("good", &Player::good)
        .field("girl", &Player::girl)
        .field("girlrun", &Player::girlrun)
        .field("girl2", &Player::girl2)
        .field("effectEnt", &Player::effectEnt)
        .field("CoolWater", &Player::CoolWater)
        .field("Enjoying", &Player::Enjoying)
        .field("LetsGo", &Player::LetsGo)
        .field("loseGirl", &Player::loseGirl)
        .field("loseGirlDrop", &Player::loseGirlDrop)
        .field("GirlBack", &Player::GirlBack)
        .field("GirlSide", &Player::GirlSide)
        .field("GirlBackNew", &Player::GirlBackNew)
        .field("GirlSideNew", &Player::GirlSideNew)
        .field("ExtraWala", &Player::ExtraWala)
        .field("Game1", &Player::Game1)
        .op("WinLevl", &Player::WinLevl)
        .op("LoseLevl", &Player::LoseLevl)
        .op("Restart", &Player::Restart)
        .op("AfterAnim", &Player::AfterAnim)
        .op("YesGirl", &Player::YesGirl)
        .op("NotGirl", &Player::NotGirl)
        .op("NotGirlEnding", &Player::NotGirlEnding)
        .op("hideTxt", &Player::hideTxt)
        .op("LevelUpd", &Player::LevelUpd)
        .op("OtherGirl", &Player::OtherGirl);

    registry.component<TargetAim>("TargetAim")
        .field("CargirlGreen", &TargetAim::CargirlGreen)
        .field("CargirlArmy", &TargetAim::CargirlArmy)
        .field("CargirlBlue", &TargetAim::CargirlBlue)
        .field("CargirlArmy2", &TargetAim::CargirlArmy2);

    registry.component<ChangeCar>("ChangeCar")
        .field("GreenCar", &ChangeCar::GreenCar)
        .field("BlueCar", &ChangeCar::BlueCar)
        .field("ArmyCar1", &ChangeCar::ArmyCar1)
        .field("ArmyCar2", &ChangeCar::ArmyCar2);

    registry.component<SnowCol>("SnowCol").field("Snow", &SnowCol::Snow);
    registry.component<camColl>("camColl");

    registry.component<CamScript>("CamScript").op("func", &CamScript::func);
    registry.component<LevelChaseCamera>("LevelChaseCamera")
        .base<vehicle::ChaseCamera>()
        .field("show", &LevelChaseCamera::show);
    registerLoadingTypes(registry);
}

}  // namespace game
