// world_index — scene objects grouped by a string key (name or tag), each group in scene order.
//
// Owns: one bucket per key. Removal leaves a hole that the bucket squeezes out once holes are
// half of it, so adding and removing an object costs O(1) amortised however large the scene;
// a look-up costs the size of its bucket. Each object keeps its place in the index in the
// `IndexEntry` member the index was built with. Each bucket also keeps the list of its live
// objects that are active in the tree, rebuilt at the first look-up after one of them was
// added, removed, switched on or off (the world says so through `changed`), so repeated
// look-ups of a tag cost what they return, however many inactive objects share it.
// Depends on: scene_object (order and the entry member only).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;

struct IndexEntry {
    void* bucket = nullptr;  // the bucket holding the object, null when not indexed
    uint32_t position = 0;   // index in that bucket
};

class WorldIndex {
public:
    explicit WorldIndex(IndexEntry SceneObject::*entry) : entry_(entry) {}
    WorldIndex(const WorldIndex&) = delete;
    WorldIndex& operator=(const WorldIndex&) = delete;

    void insert(SceneObject& object, std::string_view key);
    void remove(SceneObject& object);
    // `object` was switched on or off, or destroyed: its bucket's active list is stale.
    void changed(SceneObject& object);

    // Calls `fn` on the objects under `key` in scene order until it returns true; returns the
    // object it stopped at.
    template <typename Fn>
    SceneObject* firstWhere(std::string_view key, Fn&& fn) const;
    // The live objects under `key` that are active in the tree, in scene order.
    const std::vector<SceneObject*>& active(std::string_view key) const;

private:
    struct Bucket {
        std::string key;                         // the key, to drop the bucket once it is empty
        std::vector<SceneObject*> objects;       // scene order, with holes
        size_t holes = 0;                        // nulls in objects
        mutable std::vector<SceneObject*> live;  // the active ones, in scene order
        mutable bool liveStale = true;           // `live` needs rebuilding
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    void squeeze(Bucket& bucket);
    const Bucket* find(std::string_view key) const;

    IndexEntry SceneObject::*entry_;  // place kept in objects
    std::unordered_map<std::string, Bucket, KeyHash, std::equal_to<>> buckets_;  // key → bucket
};

template <typename Fn>
SceneObject* WorldIndex::firstWhere(std::string_view key, Fn&& fn) const {
    const Bucket* b = find(key);
    if (!b) return nullptr;
    for (SceneObject* o : b->objects)
        if (o && fn(*o)) return o;
    return nullptr;
}

}  // namespace engine
