// Cubelight — switchable lights; see the header.
#include "game/level/Cubelight.h"

#include "game/level/scene_switches.h"

namespace game {

void Cubelight::start() {
    switchAll(false);
}

void Cubelight::LightOn() {
    switchAll(true);
}

void Cubelight::LightOff() {
    switchAll(false);
}

void Cubelight::switchAll(bool on) {
    for (engine::SceneObject* light : cube)
        setActive(light, on);
}

}  // namespace game
