// BoatController — buoyancy, propeller, drag and rudder of the boat; see the header.
#include "game/water/BoatController.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/state/sound.h"
#include "game/water/WaterSurface.h"
#include "vehicle/touch_button.h"

namespace game {

using engine::Vec3;

namespace {
// A button that is not wired counts as released, so the boat can still be driven from the keyboard
// alone.
float valueOf(const vehicle::TouchButton* button) {
    return button ? button->value() : 0.0f;
}
}  // namespace

void BoatController::start() {
    body_ = object().getComponent<engine::Rigidbody>();
    if (!body_) body_ = &object().addComponent<engine::Rigidbody>();
    body_->mass = mass;
    body_->drag = kLinearDrag;
    body_->angularDrag = angularDrag;
    body_->setCenterOfMass(Vec3(0.0f, cogY, 0.0f));
    body_->interpolation = engine::RigidbodyInterpolation::Interpolate;

    sound_ = object().getComponent<engine::AudioSource>();
    if (!sound_) sound_ = &object().addComponent<engine::AudioSource>();
    sound_->clip = engineSound;
    sound_->loop = true;
    // Like the cars' engines, the boat's is started only while the sound switch is on.
    playIfSoundOn(settings(), sound_);
}

// Levels the roll before the control check, so a moored boat is kept upright too, then turns
// buttons and keys into `motor` and `steer` for fixedUpdate().
void BoatController::update() {
    const Vec3 angles = object().eulerAngles();
    object().setEulerAngles(Vec3(angles.x, angles.y, 0.0f));
    if (!canControl) return;
    // The keyboard adds to the buttons as it does for the cars; forward only.
    const engine::Input& in = input();
    // Button and key together still give 1, not 2, and a backward key alone clamps to 0, which is
    // why there is no reverse.
    const float gas = std::clamp(valueOf(gasPedalUI) + in.getAxis("Vertical"), 0.0f, 1.0f);
    const float rudder = std::clamp(
        valueOf(rightArrowUI) - valueOf(leftArrowUI) + in.getAxis("Horizontal"), -1.0f, 1.0f);
    motor = gas * kInputScale;
    steer = rudder * kInputScale;
}

// update() returns early once `canControl` is off and would leave the last values standing, so
// both are zeroed here; otherwise the propeller would go on pushing.
void BoatController::moor() {
    canControl = false;
    motor = 0.0f;
    steer = 0.0f;
}

void BoatController::onTriggerStay(engine::Collider& other) {
    if (auto* water = other.object().getComponent<WaterSurface>()) waterSurface = water;
}

// Applies one step's lift, thrust, drag and turning torque, then forgets the water. Without water
// nothing here runs, so the engine sound also keeps its last volume and pitch.
void BoatController::fixedUpdate() {
    if (!waterSurface || !body_) return;
    engine::SceneObject& boat = object();
    engine::PhysicsWorld* physics = engine::physicsOf(engine());
    const Vec3 g = physics ? physics->gravity() : Vec3(0.0f, -9.81f, 0.0f);
    const double t = time().time;
    const Vec3 position = boat.position();
    const Vec3 forward = boat.forward();
    const Vec3 right = boat.right();
    const Vec3 up = boat.up();

    const float h = waterSurface->waterLevel();
    // Submerged share of the hull, taken from the height of its centre: with a height of 3, a
    // centre at the water level gives 0.5, one 1.5 above gives 0 and one 1.5 below gives 1.
    const float s = std::clamp((size.y / 2.0f - (position.y - h)) / size.y, 0.0f, 1.0f);

    // The lifting point moves towards the low side of a heeling or pitching hull.
    const Vec3 lift =
        boat.transformPoint(Vec3(-0.5f * right.y * size.x, 0.0f, -0.5f * forward.y * size.z));
    const engine::Vec2 sway = waterSurface->sway(t);
    // Lift grows with the submerged share until it carries the weight. With the default volume
    // 9000 and mass 3000 that happens at a share of 1/3, so a resting boat's centre floats 0.5
    // above the water.
    body_->addForceAtPosition(-g * static_cast<float>(volume) * s,
                              Vec3(lift.x + sway.x, lift.y, lift.z + sway.y));

    const Vec3 stern = boat.transformPoint(Vec3(0.0f, -size.y / 2.0f, -size.z / 2.0f));
    // The propeller pushes only while the bottom of the stern is under water, so a boat pitched
    // bow-down can lose its thrust.
    if (stern.y < h) {
        // Full rudder at the default sensitivity gives 5 * 45 / 100 = 2.25 degrees. A positive
        // angle pushes the stern to the left, which swings the bow to the right.
        const float a = steer * static_cast<float>(rudderSensivity) / 100.0f * kRadPerDegree;
        const Vec3 thrust = std::cos(a) * forward - std::sin(a) * right;
        body_->addForceAtPosition(thrust * motorForce * motor, stern);
    }

    const Vec3 velocity = body_->velocity();
    const Vec3 lv = boat.inverseTransformDirection(velocity);
    // Drag is worked out in the hull's own axes, because the sideways factor 6 against 0.2
    // lengthwise is what makes the boat follow its bow instead of sliding.
    const Vec3 D = boat.transformDirection(-drag * lv);
    const float v = glm::length(velocity);
    // Runs from 1 out of the water to the full drag factor when submerged; with the default 8, a
    // half-submerged hull gets 4.5.
    const float K = 1.0f + s * static_cast<float>(waterSurface->waterDragFactor - 1);
    // Half the hull's vertical extent at the present pitch: 1.5 for a level default hull, more as
    // the bow rises or dips.
    const float depth = 0.5f * (size.z * std::abs(forward.y) + size.y * std::abs(up.y));
    body_->addForceAtPosition(D * v * K, Vec3(position.x, h - depth, position.z));
    body_->addForce(D * kExtraDrag);

    const float P = glm::dot(velocity, forward);
    // Turning grows with the square of the forward speed: none at rest, four times as much at
    // double the speed.
    body_->addTorque(up * P * P * static_cast<float>(rudderSensivity) * steer);

    if (sound_) {
        const float level = std::abs(motor);
        sound_->volume = level + 0.1f;
        const float dt = static_cast<float>(time().fixedDeltaTime);
        // The volume jumps with the throttle, but the pitch closes only 0.4 of the gap per second,
        // so the engine seems to rev up slowly.
        rpmPitch += (level - rpmPitch) * std::clamp(0.4f * dt, 0.0f, 1.0f);
        sound_->pitch = rpmPitch * 0.7f + 0.3f;
    }
    // Must come last: the next step counts as afloat only if onTriggerStay() reports water again,
    // so a boat that leaves the water stops floating.
    waterSurface = nullptr;
}

void BoatController::describe(engine::TypeBuilder<BoatController>& type) {
    type.field("canControl", &BoatController::canControl)
        .field("engineSound", &BoatController::engineSound)
        .field("mass", &BoatController::mass)
        .field("motorForce", &BoatController::motorForce)
        .field("rudderSensivity", &BoatController::rudderSensivity)
        .field("angularDrag", &BoatController::angularDrag)
        .field("cogY", &BoatController::cogY)
        .field("volume", &BoatController::volume)
        .field("size", &BoatController::size)
        .field("gasPedalUI", &BoatController::gasPedalUI)
        .field("leftArrowUI", &BoatController::leftArrowUI)
        .field("rightArrowUI", &BoatController::rightArrowUI);
}

}  // namespace game
