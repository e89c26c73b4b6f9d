// Cubelight — switchable lights; see the header.
#include "game/level/Cubelight.h"

#include "engine/core/reflection.h"
#include "game/object_switch.h"

namespace game {

// Switches a whole list of objects together, with start() forcing them off whatever state the
// scene saved. No on/off state is kept here, so repeating LightOn() or LightOff() just applies the
// same state again.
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

void Cubelight::describe(engine::TypeBuilder<Cubelight>& type) {
    type.field("cube", &Cubelight::cube)
        .op("LightOn", &Cubelight::LightOn)
        .op("LightOff", &Cubelight::LightOff);
}

}  // namespace game
