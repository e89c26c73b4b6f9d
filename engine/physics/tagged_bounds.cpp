// tagged_bounds — see the header.
#include "engine/physics/tagged_bounds.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Grid cells on the ground plane; a sensing ray spans one or two of them.
constexpr float kCellSize = 16.0f;
// Boxes are widened by this much against rounding in the ray tests.
constexpr float kSlack = 0.01f;
// A box over more cells than this along an axis is tested by every query instead.
constexpr int kMaxCellsAcross = 16;

int cellOf(float v) {
    return static_cast<int>(std::floor(v / kCellSize));
}

uint64_t cellKey(int x, int z) {
    return (uint64_t(uint32_t(x)) << 32) | uint32_t(z);
}

uint32_t bucketOf(uint64_t key) {
    return static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 56);  // one of 256
}

}  // namespace

TaggedBounds::TaggedBounds(PhysicsWorld& physics, std::string tagA, std::string tagB)
    : physics_(physics), tagA_(std::move(tagA)), tagB_(std::move(tagB)) {}

bool TaggedBounds::segmentMayMeet(const Vec3& origin, const Vec3& direction, float length,
                                  const SceneObject* ignore) {
    refresh();
    if (entries_.empty() || !(length > 0.0f)) return false;
    const Vec3 end = origin + direction * length;
    const int x0 = cellOf(std::min(origin.x, end.x)), x1 = cellOf(std::max(origin.x, end.x));
    const int z0 = cellOf(std::min(origin.z, end.z)), z1 = cellOf(std::max(origin.z, end.z));
    for (uint32_t i : large_) {
        const Entry& e = entries_[i];
        if (e.object != ignore && segmentCrosses(e.box, origin, direction, length)) return true;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            const uint64_t key = cellKey(x, z);
            for (uint32_t i = buckets_[bucketOf(key)]; i != kNone; i = cells_[i].next) {
                if (cells_[i].key != key) continue;
                const Entry& e = entries_[cells_[i].entry];
                if (e.object != ignore && segmentCrosses(e.box, origin, direction, length))
                    return true;
            }
        }
    return false;
}

void TaggedBounds::refresh() {
    physics_.settle();  // as a ray cast would: colliders enabled since the last step count
    const uint64_t structure = physics_.structureChanges();
    const uint64_t tags = physics_.engine().world().tagChanges();
    if (structure != listedStructure_ || tags != listedTags_) rebuildList();
    if (structure != boxedStructure_ || physics_.stepCount() != boxedSteps_) fileEntries();
}

void TaggedBounds::rebuildList() {
    listedStructure_ = physics_.structureChanges();
    listedTags_ = physics_.engine().world().tagChanges();
    colliders_.clear();
    World& world = physics_.engine().world();
    for (const std::string* tag : {&tagA_, &tagB_}) {
        world.findAllWithTag(*tag, found_);
        for (SceneObject* o : found_)
            for (const auto& comp : o->components())
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->inPhysics())
                    colliders_.push_back(c);
    }
    boxedSteps_ = -1;
}

void TaggedBounds::fileEntries() {
    boxedStructure_ = physics_.structureChanges();
    boxedSteps_ = physics_.stepCount();
    entries_.clear();
    cells_.clear();
    large_.clear();
    buckets_.assign(kBuckets, kNone);
    for (Collider* c : colliders_) {
        // The Bullet object the ray test meets: the collider's own, or its body's compound
        // (whose box holds every child).
        const ColliderState& s = bulletStateOf(*c);
        const btCollisionObject* o = s.standalone.get();
        if (!o && s.body) o = bulletBody(*s.body);
        if (!o || !o->getCollisionShape()) continue;
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        const Bounds box{fromBt(lo) - Vec3(kSlack), fromBt(hi) + Vec3(kSlack)};
        const auto index = static_cast<uint32_t>(entries_.size());
        entries_.push_back({box, &c->object()});
        const int x0 = cellOf(box.min.x), x1 = cellOf(box.max.x);
        const int z0 = cellOf(box.min.z), z1 = cellOf(box.max.z);
        if (x1 - x0 >= kMaxCellsAcross || z1 - z0 >= kMaxCellsAcross) {
            large_.push_back(index);
            continue;
        }
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) {
                const uint64_t key = cellKey(x, z);
                uint32_t& head = buckets_[bucketOf(key)];
                cells_.push_back({key, index, head});
                head = static_cast<uint32_t>(cells_.size() - 1);
            }
    }
}

bool TaggedBounds::segmentCrosses(const Bounds& box, const Vec3& origin, const Vec3& direction,
                                  float length) {
    // Slabs: the part of the segment inside each pair of planes, intersected.
    float enter = 0.0f, leave = length;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis], d = direction[axis];
        if (std::fabs(d) < 1e-12f) {
            if (o < box.min[axis] || o > box.max[axis]) return false;
            continue;
        }
        float t0 = (box.min[axis] - o) / d, t1 = (box.max[axis] - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace engine
