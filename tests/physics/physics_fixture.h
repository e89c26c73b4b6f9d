// physics_fixture — an engine with physics installed and helpers to build bodies in code.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_install.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace physics_test {

// Derived tests get physics installed before their own constructors and bodies run; box() alone
// gives a collider without a rigidbody, body() adds one, and steps() then advances the engine.
class PhysicsTest : public testing_support::EngineTest {
protected:
    PhysicsTest() { engine::installPhysics(eng()); }

    engine::PhysicsWorld& physics() { return *engine::physicsOf(eng()); }

    // `size` holds full edge lengths: size 2 at z 20 puts the near face at z 19.
    engine::SceneObject& box(const std::string& name, engine::Vec3 at, engine::Vec3 size,
                             bool trigger = false) {
        engine::SceneObject& o = world().createObject(name);
        o.setPosition(at);
        auto& c = o.addComponent<engine::BoxCollider>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    engine::Rigidbody& body(engine::SceneObject& o, float mass = 1.0f, bool gravity = true) {
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.mass = mass;
        rb.useGravity = gravity;
        return rb;
    }
    // Runs whole frames until `steps` more physics steps have run.
    void steps(int n) {
        // Counted from the current total: at 7, n = 3 gives 10, and a frame taking two steps from
        // 9 ends at 11. With n at 0 or below no frame runs.
        const int target = physics().stepCount() + n;
        while (physics().stepCount() < target)
            eng().runFrame();
    }
};

}  // namespace physics_test
