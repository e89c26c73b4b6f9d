// tagged_bounds — where the colliders of objects with one of two tags stand, as rays see them.
//
// Owns: the list of colliders in physics whose own object carries one of the tags (rebuilt when
// physics registers, removes or re-attaches a collider, or an object changes its tag) and their
// world boxes, read from the Bullet objects the ray casts test after each physics step and
// filed in a grid over the ground plane. A ray that crosses none of the boxes cannot first
// meet one of those colliders, so a caller that only asks whether a ray's first hit is such a
// collider can leave the cast out and get the same answer (a ray starting inside a box does not
// hit that box, so the caller's own colliders can be left out too).
// Depends on: PhysicsWorld (its change counts), World (tag look-ups); Bullet in the .cpp only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace engine {

class Collider;
class PhysicsWorld;
class SceneObject;

class TaggedBounds {
public:
    TaggedBounds(PhysicsWorld& physics, std::string tagA, std::string tagB);

    bool serves(std::string_view tagA, std::string_view tagB) const {
        return tagA == tagA_ && tagB == tagB_;
    }
    // Whether the segment from `origin` along the unit `direction` over `length` crosses the
    // box of a tagged collider that is not on `ignore`.
    bool segmentMayMeet(const Vec3& origin, const Vec3& direction, float length,
                        const SceneObject* ignore);
    size_t size() const { return entries_.size(); }

private:
    static constexpr uint32_t kBuckets = 256;
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Cell {
        uint64_t key;    // grid cell
        uint32_t entry;  // index in entries_
        uint32_t next;   // next in the same bucket, or kNone
    };
    struct Entry {
        Bounds box;                 // world box, a little larger than the shape
        const SceneObject* object;  // the collider's object
    };
    void refresh();
    void rebuildList();
    void fileEntries();
    static bool segmentCrosses(const Bounds& box, const Vec3& origin, const Vec3& direction,
                               float length);

    PhysicsWorld& physics_;
    std::string tagA_, tagB_;           // the tags looked for
    std::vector<Collider*> colliders_;  // tagged colliders in physics
    std::vector<SceneObject*> found_;   // tag look-up scratch
    std::vector<Entry> entries_;        // boxes of the last refresh
    std::vector<Cell> cells_;           // an entry's place in each grid cell it covers
    std::vector<uint32_t> buckets_ =
        std::vector<uint32_t>(kBuckets, kNone);  // first cell per bucket
    std::vector<uint32_t> large_;                // entries too large for the grid
    uint64_t listedStructure_ = ~uint64_t(0);    // physics structure count of the list
    uint64_t listedTags_ = ~uint64_t(0);         // world tag changes of the list
    uint64_t boxedStructure_ = ~uint64_t(0);     // physics structure count of the boxes
    int boxedSteps_ = -1;                        // physics steps of the boxes
};

}  // namespace engine
