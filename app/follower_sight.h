// follower_sight — where a path follower looks, as a driver sharing the road must know it.
//
// A follower stops for a vehicle that its rays meet first: ahead from its middle and along
// both flanks, `distanceToTruck` long, and to each side where its range reaches that far. It
// waits for as long as they meet the vehicle, so a driver it waits for must get out of them
// before either can go on. These are those rays, cast as the follower casts them, and a test
// of whether a footprint (grown by a margin) still lies across them, seen from above.
// Depends on: engine core (scene objects, math), physics (ray casts, box colliders), the
// sensing rule of PAthFollow (game/level).
#pragma once

#include <array>

#include "engine/core/math.h"

namespace engine {
class PhysicsWorld;
class SceneObject;
}  // namespace engine

namespace game {
class PAthFollow;
}

namespace curbside {

class FollowerSight {
public:
    explicit FollowerSight(const game::PAthFollow& follower);

    // True when one of the rays first meets `vehicle` (or an object under it) now.
    bool sees(engine::PhysicsWorld& physics, const engine::SceneObject& vehicle) const;
    // True when the box footprint of `vehicle`, grown by `margin` on every side, crosses one
    // of the rays, seen from above.
    bool reaches(const engine::SceneObject& vehicle, float margin) const;

private:
    struct Ray {
        engine::Vec3 origin{0.0f};     // where the follower casts it from
        engine::Vec3 direction{0.0f};  // unit length
        float length = 0.0f;           // metres
    };
    std::array<Ray, 5> rays_;  // ahead from the middle and both flanks, then the two sides
    int count_ = 0;            // rays in use; none while the follower's sensing is off
};

}  // namespace curbside
