// level_types — registers the level-play behaviours under the names the scene data binds.
//
// Field and operation names are fixed by the scene data and by delayed calls, which find an
// operation by its name; every delayed-call target is registered as an operation.
#include "engine/core/reflection.h"
#include "game/game_types.h"
#include "game/level/Aim.h"
#include "game/level/Bye_Bye_Girl.h"
#include "game/level/ClrScript.h"
#include "game/level/ClrScriptRange.h"
#include "game/level/Cubelight.h"
#include "game/level/ExtraLevel.h"
#include "game/level/NosHere.h"
#include "game/level/PauseSetting.h"
#include "game/level/SoundScript.h"
#include "game/level/manage.h"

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
        .op("pause", &PauseSetting::pause)
        .op("Resume", &PauseSetting::Resume)
        .op("Restart", &PauseSetting::Restart)
        .op("MainMenu", &PauseSetting::MainMenu)
        .op("YesBtn", &PauseSetting::YesBtn)
        .op("NoBtn", &PauseSetting::NoBtn)
        .op("NextLevel", &PauseSetting::NextLevel)
        .op("Rate", &PauseSetting::Rate);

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
}

}  // namespace game
