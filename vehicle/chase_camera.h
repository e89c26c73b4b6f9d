// chase_camera — the vehicle camera: follows `playerCar` from behind at `distance`.
//
// Each frame, after every update, it first runs its two hooks (in this order: targetHook,
// then viewHook), which a game subclass overrides to change the target or the distance, and
// then moves: its yaw and height follow the car's with damping, it stays `distance` behind
// and looks at the car. Disabling the component stops it. A game time scale of 0 holds it.
// A change of `distance` is eased in (`distanceDamping`), so a pull-in glides rather than jumps.
// The numbers frame a car-sized body (`kFramedLength` long, roof at `kFramedRoof`); a longer
// or taller body (a bus, read from its box collider) moves the camera back and up by the
// difference, so a bus is seen whole from the same place behind it. Nearer than
// `kFramedDistance` (a pull-in) it also comes down along its line of sight over the car, so the
// road ahead stays in view above the roof.
// Depends on: engine core, the box collider.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace vehicle {

class ChaseCamera : public engine::Behaviour {
public:
    static constexpr float kFramedLength = 4.2f;     // body length the framing is set for, m
    static constexpr float kFramedRoof = 1.55f;      // its roof above the car's origin, m
    static constexpr float kFramedDistance = 10.0f;  // distance `height` is set for, m

    void start() override;
    void lateUpdate() override;

    // Hook points run before the camera's own work; they do nothing here.
    virtual void targetHook() {}
    virtual void viewHook() {}
    // Puts the camera at its resting place behind the car at once.
    void snap();
    // Where snap() would put the camera and the point it would look at; false without a car.
    bool restingPose(engine::Vec3& position, engine::Vec3& aim) const;

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<ChaseCamera>& type);

    engine::SceneObject* playerCar = nullptr;  // the followed vehicle
    float distance = 10.0f;                    // behind the car, metres
    float height = 3.5f;                       // above the car's origin, metres
    float lookHeight = 1.0f;                   // aim point above the car's origin
    float heightDamping = 2.0f;                // how fast the height catches up, 1/s
    float rotationDamping = 3.0f;              // how fast the yaw catches up, 1/s
    float distanceDamping = 2.0f;              // how fast a new distance is reached, 1/s

private:
    struct Framing {
        float back;  // metres behind the car's origin
        float up;    // camera height above it
        float look;  // aim point above it
    };
    Framing framing(float back) const;  // for a car `back` metres behind
    void follow(float dt);

    float shownDistance_ = -1.0f;  // distance the camera keeps now, easing towards `distance`
};

}  // namespace vehicle
