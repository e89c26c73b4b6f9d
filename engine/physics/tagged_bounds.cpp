// tagged_bounds — see the header.
#include "engine/physics/tagged_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

std::array<float, 12> poseOf(const btCollisionObject& o) {
    const btTransform& t = o.getWorldTransform();
    const btMatrix3x3& b = t.getBasis();
    return {b[0].x(), b[0].y(), b[0].z(), b[1].x(),          b[1].y(),          b[1].z(),
            b[2].x(), b[2].y(), b[2].z(), t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()};
}

}  // namespace

TaggedBounds::TaggedBounds(PhysicsWorld& physics, std::string tagA, std::string tagB)
    : physics_(physics), tagA_(std::move(tagA)), tagB_(std::move(tagB)) {}

bool TaggedBounds::segmentMayMeet(const Vec3& origin, const Vec3& direction, float length,
                                  const SceneObject* ignore) {
    refresh();
    if (entries_.empty() || !(length > 0.0f)) return false;
    // Only the part of the segment over the boxes at all is looked up in the grid, so a long
    // or unlimited ray costs no more than the ground the boxes cover.
    float enter = 0.0f, leave = length;
    if (!clipToBox(extent_, origin, direction, enter, leave)) return false;
    for (uint32_t i : large_)
        if (entryMeets(entries_[i], origin, direction, length, ignore)) return true;
    const Vec3 a = origin + direction * enter, b = origin + direction * leave;
    const int x0 = cellOf(std::min(a.x, b.x)), x1 = cellOf(std::max(a.x, b.x));
    const int z0 = cellOf(std::min(a.z, b.z)), z1 = cellOf(std::max(a.z, b.z));
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            const uint64_t key = cellKey(x, z);
            for (const Cell& cell : buckets_[bucketOf(key)])
                if (cell.key == key &&
                    entryMeets(entries_[cell.entry], origin, direction, length, ignore))
                    return true;
        }
    return false;
}

bool TaggedBounds::entryMeets(const Entry& e, const Vec3& origin, const Vec3& direction,
                              float length, const SceneObject* ignore) const {
    float enter = 0.0f, leave = length;
    return e.object != ignore && clipToBox(e.box, origin, direction, enter, leave);
}

void TaggedBounds::refresh() {
    physics_.settle();  // as a ray cast would: colliders enabled since the last step count
    const uint64_t structure = physics_.structureChanges();
    const uint64_t tags = physics_.engine().world().tagChanges();
    if (structure != listedStructure_ || tags != listedTags_) rebuildList();
    if (structure != boxedStructure_) {
        fileEntries();
    } else if (physics_.stepCount() != boxedSteps_) {
        updateMoved();
    }
}

void TaggedBounds::rebuildList() {
    listedStructure_ = physics_.structureChanges();
    listedTags_ = physics_.engine().world().tagChanges();
    colliders_.clear();
    World& world = physics_.engine().world();
    for (const std::string* tag : {&tagA_, &tagB_}) {
        if (tag == &tagB_ && tagB_ == tagA_) break;  // one tag asked for twice
        world.findAllWithTag(*tag, found_);
        for (SceneObject* o : found_)
            for (const auto& comp : o->components())
                if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->inPhysics())
                    colliders_.push_back(c);
    }
    boxedStructure_ = ~uint64_t(0);
}

void TaggedBounds::fileEntries() {
    boxedStructure_ = physics_.structureChanges();
    boxedSteps_ = physics_.stepCount();
    boxedStandaloneMoves_ = physics_.watchedStandaloneMoves();
    boxedBulletSteps_ = bulletSteps().step();
    entries_.clear();
    large_.clear();
    for (auto& bucket : buckets_)
        bucket.clear();
    extent_ =
        Bounds{Vec3(std::numeric_limits<float>::max()), Vec3(std::numeric_limits<float>::lowest())};
    for (Collider* c : colliders_) {
        // The Bullet object the ray test meets: the collider's own, or its body's compound
        // (whose box holds every child).
        ColliderState& s = bulletStateOf(*c);
        s.watched = true;
        const btCollisionObject* o = s.standalone.get();
        if (!o && s.body) o = bulletBody(*s.body);
        if (!o || !o->getCollisionShape()) continue;
        const auto index = static_cast<uint32_t>(entries_.size());
        const bool standalone = o == s.standalone.get();
        entries_.push_back({Bounds{},
                            &c->object(),
                            o,
                            {},
                            CellRange{},
                            false,
                            standalone,
                            !standalone && o->isKinematicObject()});
        readBox(entries_.back());
        file(index);
    }
}

void TaggedBounds::updateMoved() {
    boxedSteps_ = physics_.stepCount();
    const bool standaloneMoved = physics_.watchedStandaloneMoves() != boxedStandaloneMoves_;
    boxedStandaloneMoves_ = physics_.watchedStandaloneMoves();
    const SteppedDispatcher& steps = bulletSteps();
    const int since = boxedBulletSteps_;
    boxedBulletSteps_ = steps.step();
    // The extent only grows until the list is filed again: it is a first, coarse test of a
    // query, so one a little larger than the boxes now costs nothing but a finer look.
    for (uint32_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        const bool mayHaveMoved = e.standalone  ? standaloneMoved
                                  : e.kinematic ? steps.movedSince(*e.bullet, since)
                                                : true;
        if (!mayHaveMoved || poseOf(*e.bullet) == e.pose) continue;
        const CellRange filed = e.cells;
        const bool wasLarge = e.large;
        readBox(e);
        if (!(e.cells == filed) || e.large != wasLarge) {
            unfile(i, filed, wasLarge);
            file(i);
        } else {
            extent_.min = glm::min(extent_.min, e.box.min);
            extent_.max = glm::max(extent_.max, e.box.max);
        }
    }
}

const SteppedDispatcher& TaggedBounds::bulletSteps() const {
    return static_cast<const SteppedDispatcher&>(*bulletWorld(physics_).getDispatcher());
}

void TaggedBounds::readBox(Entry& e) {
    btVector3 lo, hi;
    e.bullet->getCollisionShape()->getAabb(e.bullet->getWorldTransform(), lo, hi);
    e.box = Bounds{fromBt(lo) - Vec3(kSlack), fromBt(hi) + Vec3(kSlack)};
    e.pose = poseOf(*e.bullet);
    e.cells = {cellOf(e.box.min.x), cellOf(e.box.max.x), cellOf(e.box.min.z), cellOf(e.box.max.z)};
    e.large =
        e.cells.x1 - e.cells.x0 >= kMaxCellsAcross || e.cells.z1 - e.cells.z0 >= kMaxCellsAcross;
}

void TaggedBounds::file(uint32_t index) {
    const Entry& e = entries_[index];
    extent_.min = glm::min(extent_.min, e.box.min);
    extent_.max = glm::max(extent_.max, e.box.max);
    if (e.large) {
        large_.push_back(index);
        return;
    }
    for (int x = e.cells.x0; x <= e.cells.x1; ++x)
        for (int z = e.cells.z0; z <= e.cells.z1; ++z) {
            const uint64_t key = cellKey(x, z);
            buckets_[bucketOf(key)].push_back({key, index});
        }
}

void TaggedBounds::unfile(uint32_t index, const CellRange& cells, bool large) {
    if (large) {
        large_.erase(std::find(large_.begin(), large_.end(), index));
        return;
    }
    // A query only asks whether any filed box is crossed, so the order within a bucket is free.
    for (int x = cells.x0; x <= cells.x1; ++x)
        for (int z = cells.z0; z <= cells.z1; ++z) {
            const uint64_t key = cellKey(x, z);
            std::vector<Cell>& bucket = buckets_[bucketOf(key)];
            for (Cell& cell : bucket)
                if (cell.key == key && cell.entry == index) {
                    cell = bucket.back();
                    bucket.pop_back();
                    break;
                }
        }
}

bool TaggedBounds::clipToBox(const Bounds& box, const Vec3& origin, const Vec3& direction,
                             float& enter, float& leave) {
    // Slabs: the part of the segment inside each pair of planes, intersected.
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
