/*
 * Keeps objects in one bucket per key, where removing an object only nulls its entry and the
 * active-only list is rebuilt at the next look-up after a change. Each object's `IndexEntry`
 * records its bucket and position, so removal needs no search, but code that shifts entries must
 * rewrite their positions.
 */
#include "engine/core/world_index.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

namespace {
constexpr size_t kMinHolesToSqueeze = 16;  // small buckets keep their holes
}

void WorldIndex::insert(SceneObject& o, std::string_view key) {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) it = buckets_.emplace(std::string(key), Bucket{}).first;
    Bucket& b = it->second;
    if (b.key.empty()) b.key = it->first;
    b.liveStale = true;
    // Trailing holes are dropped so that back() below is a real object whose order can be
    // compared.
    while (!b.objects.empty() && !b.objects.back()) {
        b.objects.pop_back();
        --b.holes;
    }
    IndexEntry& e = o.*entry_;
    // This raw pointer stays valid while other keys come and go, since unordered_map does not move
    // its elements on a rehash.
    e.bucket = &b;
    if (b.objects.empty() || b.objects.back()->order() < o.order()) {
        // New objects come last in scene order: the common case.
        e.position = static_cast<uint32_t>(b.objects.size());
        b.objects.push_back(&o);
        return;
    }
    // The binary search dereferences the entries it probes, so holes must go first. With orders 1,
    // 5, 9, inserting 6 lands at position 2 and 9 moves to 3.
    squeeze(b);
    auto pos =
        std::upper_bound(b.objects.begin(), b.objects.end(), &o,
                         [](SceneObject* x, SceneObject* y) { return x->order() < y->order(); });
    pos = b.objects.insert(pos, &o);
    for (auto i = pos; i != b.objects.end(); ++i)
        ((*i)->*entry_).position = static_cast<uint32_t>(i - b.objects.begin());
}

void WorldIndex::remove(SceneObject& o) {
    IndexEntry& e = o.*entry_;
    if (!e.bucket) return;
    Bucket& b = *static_cast<Bucket*>(e.bucket);
    b.liveStale = true;
    b.objects[e.position] = nullptr;
    ++b.holes;
    e.bucket = nullptr;
    if (b.holes == b.objects.size()) {
        // Moved out first because erasing destroys the bucket that owns the string.
        const std::string key = std::move(b.key);
        buckets_.erase(key);
        return;
    }
    // With 16 holes, a list of 31 entries is squeezed but one of 32 is not.
    if (b.holes >= kMinHolesToSqueeze && b.holes * 2 > b.objects.size()) squeeze(b);
}

void WorldIndex::changed(SceneObject& o) {
    if (void* bucket = (o.*entry_).bucket) static_cast<Bucket*>(bucket)->liveStale = true;
}

const std::vector<SceneObject*>& WorldIndex::active(std::string_view key) const {
    static const std::vector<SceneObject*> kNone;
    const Bucket* b = find(key);
    if (!b) return kNone;
    if (b->liveStale) {
        b->live.clear();
        for (SceneObject* o : b->objects)
            if (o && o->activeInHierarchy() && !o->destroyed()) b->live.push_back(o);
        b->liveStale = false;
    }
    return b->live;
}

void WorldIndex::squeeze(Bucket& b) {
    size_t out = 0;
    for (SceneObject* o : b.objects) {
        if (!o) continue;
        (o->*entry_).position = static_cast<uint32_t>(out);
        b.objects[out++] = o;
    }
    b.objects.resize(out);
    b.holes = 0;
}

const WorldIndex::Bucket* WorldIndex::find(std::string_view key) const {
    auto it = buckets_.find(key);
    return it == buckets_.end() ? nullptr : &it->second;
}

}  // namespace engine
