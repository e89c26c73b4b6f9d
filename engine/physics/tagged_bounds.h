// tagged_bounds — where the colliders of objects with one of two tags stand, as rays see them.
//
// Owns: the list of colliders in physics whose own object carries one of the tags (rebuilt when
// physics registers, removes or re-attaches a collider, or an object changes its tag) and their
// world boxes, read from the Bullet objects the ray casts test and filed in a grid over the
// ground plane. After a physics step only the boxes whose Bullet object moved are read again
// (the colliders without a body only when physics has moved one of those it watches for us,
// kinematic bodies only when marked as moved since), and
// only those that crossed into other grid cells are filed again. A ray that crosses none of the
// boxes cannot first meet one of those colliders, so a caller that only asks whether a ray's first
// hit is such a collider can leave the cast out and get the same answer (a ray starting inside a
// box does not hit that box, so the caller's own colliders can be left out too). Depends on:
// PhysicsWorld (its change counts), World (tag look-ups); Bullet in the .cpp only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

class btCollisionObject;

namespace engine {

class Collider;
class PhysicsWorld;
class SteppedDispatcher;
class SceneObject;

class TaggedBounds {
public:
    TaggedBounds(PhysicsWorld& physics, std::string tagA, std::string tagB);

    bool serves(std::string_view tagA, std::string_view tagB) const {
        return tagA == tagA_ && tagB == tagB_;
    }
    // Whether the segment from `origin` along the unit `direction` over `length` (which may be
    // infinite) crosses the box of a tagged collider that is not on `ignore`.
    bool segmentMayMeet(const Vec3& origin, const Vec3& direction, float length,
                        const SceneObject* ignore);
    size_t size() const { return entries_.size(); }

private:
    static constexpr uint32_t kBuckets = 256;
    struct Cell {
        uint64_t key;    // grid cell
        uint32_t entry;  // index in entries_
    };
    struct CellRange {
        int x0, x1, z0, z1;  // grid cells covered, inclusive
        bool operator==(const CellRange&) const = default;
    };
    struct Entry {
        Bounds box;                       // world box, a little larger than the shape
        const SceneObject* object;        // the collider's object
        const btCollisionObject* bullet;  // what the ray test meets: own object or body
        std::array<float, 12> pose;       // the Bullet object's transform the box was read at
        CellRange cells;                  // where the box is filed
        bool large;                       // too large for the grid: tested by every query
        bool standalone;                  // its own Bullet object, moved only by the pose sync
        bool kinematic;                   // a kinematic body's: moved only in marked steps
    };
    void refresh();
    void rebuildList();
    void fileEntries();
    void updateMoved();
    void readBox(Entry& entry);
    const SteppedDispatcher& bulletSteps() const;
    void file(uint32_t index);
    void unfile(uint32_t index, const CellRange& cells, bool large);
    bool entryMeets(const Entry& e, const Vec3& origin, const Vec3& direction, float length,
                    const SceneObject* ignore) const;
    static bool clipToBox(const Bounds& box, const Vec3& origin, const Vec3& direction,
                          float& enter, float& leave);

    PhysicsWorld& physics_;
    std::string tagA_, tagB_;           // the tags looked for
    std::vector<Collider*> colliders_;  // tagged colliders in physics
    std::vector<SceneObject*> found_;   // tag look-up scratch
    std::vector<Entry> entries_;        // one box per collider met by rays
    std::vector<std::vector<Cell>> buckets_ =
        std::vector<std::vector<Cell>>(kBuckets);  // filed cells, by hashed key
    std::vector<uint32_t> large_;                  // entries too large for the grid
    Bounds extent_;                                // holds every entry's box, at least
    uint64_t listedStructure_ = ~uint64_t(0);      // physics structure count of the list
    uint64_t listedTags_ = ~uint64_t(0);           // world tag changes of the list
    uint64_t boxedStructure_ = ~uint64_t(0);       // physics structure count of the boxes
    int boxedSteps_ = -1;                          // physics steps of the boxes
    uint64_t boxedStandaloneMoves_ = 0;            // physics watched standalone moves
    int boxedBulletSteps_ = 0;                     // Bullet steps begun at the boxes
};

}  // namespace engine
