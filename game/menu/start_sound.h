// start_sound — plays the audio source of its object once, when the object is created,
// if sound is on.
#pragma once

#include "engine/core/behaviour.h"

namespace game {

class StartSound : public engine::Behaviour {
public:
    void awake() override;
};

}  // namespace game
