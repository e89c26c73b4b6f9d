// vehicle_controller — input, the Bullet ray-cast vehicle and the engine sounds.
#include "vehicle/vehicle_controller.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/precise_ray.h"
#include "engine/physics/region_rays.h"
#include "engine/physics/rigidbody.h"
#include "vehicle/sound_rule.h"
#include "vehicle/touch_button.h"

namespace vehicle {

namespace {

constexpr float kKmh = 3.6f;
// A little rolling resistance so a coasting vehicle slows down, as a share of the brakes.
constexpr float kCoastBrake = 0.03f;

// Wheel rays see solid ground only: never triggers, never the vehicle's own chassis. The four
// rays of a step all lie under the vehicle, so the broadphase is searched once a step for the
// box round them all (RegionRays), and each ray tests what that search found, as Bullet's own
// ray test would.
class GroundRaycaster : public btVehicleRaycaster {
public:
    static constexpr btScalar kRegionMargin = 0.5f;  // metres round the rays' box

    GroundRaycaster(btDynamicsWorld& world, const btCollisionObject& chassis)
        : world_(world), chassis_(chassis), region_(world) {}

    // The vehicle whose wheels cast the rays, to find all of a step's rays at its first.
    void setVehicle(const btRaycastVehicle* vehicle) { vehicle_ = vehicle; }

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Solid : engine::PreciseClosestRay {
            Solid(const btVector3& a, const btVector3& b, const btCollisionObject& self)
                : PreciseClosestRay(a, b), self_(self) {}
            bool accepts(const btCollisionObject& o) const override {
                return &o != &self_ && o.hasContactResponse();
            }
            const btCollisionObject& self_;
        } cb(from, to, chassis_);
        const int step =
            static_cast<const engine::SteppedDispatcher&>(*world_.getDispatcher()).step();
        if (step != gatheredStep_ || !region_.covers(from, to)) gatherStep(step, from, to);
        if (region_.covers(from, to))
            region_.rayTest(from, to, cb);
        else
            world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }

private:
    // The box round this ray and every wheel's ray of the step (their poses are set for the
    // step before the first is cast), searched once.
    void gatherStep(int step, const btVector3& from, const btVector3& to) {
        gatheredStep_ = step;
        btVector3 lo = from, hi = from;
        auto add = [&](const btVector3& p) {
            lo.setMin(p);
            hi.setMax(p);
        };
        add(to);
        for (int i = 0; vehicle_ && i < vehicle_->getNumWheels(); ++i) {
            const btWheelInfo& w = vehicle_->getWheelInfo(i);
            const btVector3& a = w.m_raycastInfo.m_hardPointWS;
            add(a);
            add(a + w.m_raycastInfo.m_wheelDirectionWS *
                        (w.getSuspensionRestLength() + w.m_wheelsRadius));
        }
        const btVector3 margin(kRegionMargin, kRegionMargin, kRegionMargin);
        region_.gather(lo - margin, hi + margin);
    }

    btDynamicsWorld& world_;
    const btCollisionObject& chassis_;
    const btRaycastVehicle* vehicle_ = nullptr;  // the wheels' owner
    engine::RegionRays region_;                  // the broadphase round this step's rays
    int gatheredStep_ = -1;                      // the physics step `region_` was gathered in
};

// Every tuning value still at the car default takes the bus value.
void applyBusPreset(VehicleTuning& t) {
    const VehicleTuning car = VehicleTuning::car();
    const VehicleTuning bus = VehicleTuning::bus();
    float VehicleTuning::*fields[] = {&VehicleTuning::mass,
                                      &VehicleTuning::maxSpeed,
                                      &VehicleTuning::reverseSpeed,
                                      &VehicleTuning::engineForce,
                                      &VehicleTuning::brakeForce,
                                      &VehicleTuning::maxSteerAngle,
                                      &VehicleTuning::highSpeedSteer,
                                      &VehicleTuning::steerSpeed,
                                      &VehicleTuning::wheelRadius,
                                      &VehicleTuning::wheelBase,
                                      &VehicleTuning::trackWidth,
                                      &VehicleTuning::axleHeight,
                                      &VehicleTuning::centerOfMassHeight,
                                      &VehicleTuning::suspensionRestLength,
                                      &VehicleTuning::suspensionStiffness,
                                      &VehicleTuning::suspensionRelaxation,
                                      &VehicleTuning::suspensionCompression,
                                      &VehicleTuning::frictionSlip,
                                      &VehicleTuning::rollInfluence};
    for (auto f : fields)
        if (t.*f == car.*f) t.*f = bus.*f;
}

float valueOf(const TouchButton* b) {
    return b ? b->value() : 0.0f;
}

}  // namespace

struct VehicleRig {
    btRaycastVehicle::btVehicleTuning tuning;    // shared wheel settings
    std::unique_ptr<GroundRaycaster> raycaster;  // wheel rays
    std::unique_ptr<btRaycastVehicle> vehicle;   // Bullet's vehicle action
    btDiscreteDynamicsWorld* world = nullptr;    // where the action runs
    btRigidBody* chassis = nullptr;              // the body it drives
};

VehicleController::VehicleController() = default;
VehicleRunState::VehicleRunState() = default;
VehicleRunState::VehicleRunState(const VehicleRunState&) {}
VehicleRunState::~VehicleRunState() = default;

VehicleController::~VehicleController() {
    dropRig();
}

void VehicleController::awake() {}

void VehicleController::start() {
    if (kind == VehicleKind::Bus) applyBusPreset(tuning);
    auto* rb = getComponent<engine::Rigidbody>();
    if (rb) bodyHandle_ = rb->handle();
    body_ = rb;
    if (!body_) {
        log().error("vehicle '{0}' has no Rigidbody; it cannot drive", object().name());
        return;
    }
    body_->mass = tuning.mass;
    body_->setCenterOfMass({0.0f, tuning.centerOfMassHeight, 0.0f});
    if (engineStartSound) {
        engineStartSound->volume = soundAllowed(engine()) ? 1.0f : 0.0f;
        engineStartSound->play();
    }
}

void VehicleController::onDisable() {
    dropRig();
}

void VehicleController::dropRig() {
    if (!rig_) return;
    // Removing the action never touches the chassis, which may already be gone.
    rig_->world->removeAction(rig_->vehicle.get());
    rig_.reset();
}

engine::Rigidbody* VehicleController::rigidbody() const {
    return bodyHandle_
               ? dynamic_cast<engine::Rigidbody*>(engine().world().resolveComponent(bodyHandle_))
               : nullptr;
}

bool VehicleController::ensureRig() {
    body_ = rigidbody();
    if (!body_) {
        dropRig();
        return false;
    }
    if (rig_) {
        // A chassis that left physics takes the rig with it.
        if (body_->inPhysics() && engine::bulletBody(*body_) == rig_->chassis) return true;
        dropRig();
    }
    engine::PhysicsWorld* physics = engine::physicsOf(engine());
    btRigidBody* chassis = body_->inPhysics() ? engine::bulletBody(*body_) : nullptr;
    if (!physics || !chassis) return false;
    physics->settle();
    auto rig = std::make_unique<VehicleRig>();
    rig->world = &engine::bulletWorld(*physics);
    rig->chassis = chassis;
    rig->tuning.m_suspensionStiffness = tuning.suspensionStiffness;
    rig->tuning.m_suspensionDamping = tuning.suspensionRelaxation;
    rig->tuning.m_suspensionCompression = tuning.suspensionCompression;
    rig->tuning.m_frictionSlip = tuning.frictionSlip;
    rig->tuning.m_maxSuspensionTravelCm = tuning.suspensionRestLength * 100.0f * 1.5f;
    rig->tuning.m_maxSuspensionForce = tuning.mass * 9.81f * 2.0f;
    rig->raycaster = std::make_unique<GroundRaycaster>(*rig->world, *chassis);
    rig->vehicle = std::make_unique<btRaycastVehicle>(rig->tuning, chassis, rig->raycaster.get());
    rig->raycaster->setVehicle(rig->vehicle.get());
    rig->vehicle->setCoordinateSystem(0, 1, 2);
    // Axle points are in the chassis frame, whose origin is the centre of mass.
    const float com = body_->centerOfMass.y;
    const float x = 0.5f * tuning.trackWidth;
    const float z = 0.5f * tuning.wheelBase;
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const btVector3 at((i % 2 ? x : -x), tuning.axleHeight - com, front ? z : -z);
        btWheelInfo& w = rig->vehicle->addWheel(at, down, axle, tuning.suspensionRestLength,
                                                tuning.wheelRadius, rig->tuning, front);
        w.m_rollInfluence = tuning.rollInfluence;
    }
    chassis->setActivationState(DISABLE_DEACTIVATION);
    rig->world->addAction(rig->vehicle.get());
    rig_ = std::move(rig);
    return true;
}

float VehicleController::speed() const {
    return glm::length(travelVelocity()) * kKmh;
}

float VehicleController::forwardSpeed() const {
    return glm::dot(travelVelocity(), object().forward()) * kKmh;
}

engine::Vec3 VehicleController::travelVelocity() const {
    const engine::Rigidbody* rb = rigidbody();
    if (!rb) return engine::Vec3(0.0f);
    // Bullet runs the wheels after it integrates, so between steps the chassis velocity still
    // holds the suspension's push against the coming step's gravity: a parked car would read
    // 0.7 km/h. What the chassis travels with is that velocity once gravity has acted.
    const engine::PhysicsWorld* physics = engine::physicsOf(engine());
    if (!physics || !rb->useGravity || wheelsOnGround() == 0) return rb->velocity();
    return rb->velocity() + physics->gravity() * static_cast<float>(time().fixedDeltaTime);
}

void VehicleController::setInputOverride(float throttle, float brake, float steer) {
    override_ = DriveInput{std::clamp(throttle, -1.0f, 1.0f), std::clamp(brake, 0.0f, 1.0f),
                           std::clamp(steer, -1.0f, 1.0f)};
}

int VehicleController::wheelsOnGround() const {
    if (!rig_) return 0;
    int n = 0;
    for (int i = 0; i < rig_->vehicle->getNumWheels(); ++i)
        if (rig_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    return n;
}

DriveInput VehicleController::readDriveInput() const {
    if (override_) return *override_;
    DriveInput in;
    if (readInput) {
        const engine::Input& i = input();
        in.throttle = i.getAxis("Vertical");
        in.steer = i.getAxis("Horizontal");
        in.brake = std::max(i.getKey("space") ? 1.0f : 0.0f, i.getAxis("Brake"));
    }
    in.throttle += valueOf(gasButton) - valueOf(brakeButton);
    in.steer += valueOf(rightButton) - valueOf(leftButton);
    in.throttle = std::clamp(in.throttle, -1.0f, 1.0f);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    in.brake = std::clamp(in.brake, 0.0f, 1.0f);
    return in;
}

void VehicleController::fixedUpdate() {
    if (!ensureRig()) return;
    input_ = readDriveInput();
    drive(input_, static_cast<float>(time().fixedDeltaTime));
}

void VehicleController::drive(const DriveInput& in, float dt) {
    btRaycastVehicle& v = *rig_->vehicle;
    const float along = forwardSpeed();
    float engineForce = 0.0f;
    float brake = in.brake;
    if (in.throttle > 0.0f) {
        // Full force up to 90 % of top speed, fading to nothing at the top.
        const float room =
            std::clamp((tuning.maxSpeed - along) / (0.1f * tuning.maxSpeed), 0.0f, 1.0f);
        engineForce = tuning.engineForce * in.throttle * room;
        if (along < -1.0f) brake = std::max(brake, in.throttle);  // rolling back: brake first
    } else if (in.throttle < 0.0f) {
        if (along > 1.0f) {
            brake = std::max(brake, -in.throttle);  // backwards while moving forwards brakes
        } else {
            const float room = std::clamp(
                (tuning.reverseSpeed + along) / (0.1f * tuning.reverseSpeed), 0.0f, 1.0f);
            engineForce = tuning.engineForce * 0.6f * in.throttle * room;
        }
    }
    if (brake > 0.0f) engineForce = 0.0f;
    braking_ = brake > 0.5f;
    const float perWheelBrake =
        (brake > 0.0f ? tuning.brakeForce * brake
                      : (engineForce == 0.0f ? kCoastBrake * tuning.brakeForce : 0.0f)) *
        dt / 4.0f;
    for (int i = 0; i < v.getNumWheels(); ++i) {
        v.applyEngineForce(engineForce / 4.0f, i);
        v.setBrake(perWheelBrake, i);
    }
    // Less steering at speed keeps the vehicle on its wheels.
    const float share = 1.0f - (1.0f - tuning.highSpeedSteer) *
                                   std::clamp(std::abs(along) / tuning.maxSpeed, 0.0f, 1.0f);
    const float target = in.steer * tuning.maxSteerAngle * share;
    const float step = tuning.steerSpeed * dt;
    steerAngle_ += std::clamp(target - steerAngle_, -step, step);
    // With the wheels hung along -y, a positive Bullet angle turns the car right (+x of +z).
    for (int i = 0; i < 2; ++i)
        v.setSteeringValue(glm::radians(steerAngle_), i);
    body_->wakeUp();
}

void VehicleController::update() {
    updateSounds();
}

void VehicleController::updateSounds() {
    const bool soundOn = soundAllowed(engine());
    const float kmh = speed();
    // Revs follow the road speed; load is how hard the engine is asked to pull.
    const float revs = std::clamp(kmh / std::max(tuning.maxSpeed, 1.0f), 0.0f, 1.0f);
    const float load = std::abs(input_.throttle);
    for (engine::AudioSource* s : {engineIdleSound, engineRunSound}) {
        if (!s) continue;
        if (!soundOn) {
            if (s->isPlaying()) s->stop();
            continue;
        }
        s->loop = true;
        if (!s->isPlaying()) s->play();
        if (s == engineIdleSound) {
            s->volume = (1.0f - 0.7f * revs) * (0.7f + 0.3f * load);
            s->pitch = 1.0f + 0.3f * revs + 0.1f * load;
        } else {
            s->volume = 0.15f + 0.45f * revs + 0.4f * load;
            s->pitch = 0.8f + 1.2f * revs + 0.15f * load;
        }
    }
    if (brakeSound) {
        brakeSound->volume =
            soundOn && braking_ && kmh > 10.0f ? std::min(1.0f, kmh / 60.0f) : 0.0f;
        if (brakeSound->volume > 0.0f && !brakeSound->isPlaying()) {
            brakeSound->loop = true;
            brakeSound->play();
        }
    }
}

void VehicleController::describe(engine::TypeBuilder<VehicleController>& type) {
    type.base<engine::Behaviour>()
        .field("kind", &VehicleController::kind)
        .field("tuning", &VehicleController::tuning)
        .field("readInput", &VehicleController::readInput)
        .field("gasButton", &VehicleController::gasButton)
        .field("brakeButton", &VehicleController::brakeButton)
        .field("leftButton", &VehicleController::leftButton)
        .field("rightButton", &VehicleController::rightButton)
        .field("engineStartSound", &VehicleController::engineStartSound)
        .field("engineIdleSound", &VehicleController::engineIdleSound)
        .field("engineRunSound", &VehicleController::engineRunSound)
        .field("brakeSound", &VehicleController::brakeSound);
}

}  // namespace vehicle
