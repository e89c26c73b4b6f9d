// engine_system — a subsystem the engine drives at fixed points of each frame.
//
// Physics, navigation, audio and rendering plug in here; each overrides the hooks it needs.
#pragma once

namespace engine {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    virtual void fixedStep(double /*dt*/) {}  // after FixedUpdate, once per physics step
    virtual void update(double /*dt*/) {}     // after Update and the sequence pass
    virtual void render() {}                  // after LateUpdate
    virtual void sceneUnloading() {}          // before the old scene's objects are destroyed
    virtual void sceneLoaded() {}             // after a scene's creation steps ran
};

}  // namespace engine
