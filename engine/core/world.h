// world — the live scene tree and the dispatch of component callbacks.
//
// Owns: every scene object and component (in slot tables with weak handles), the name and tag
// indexes, the flat per-callback dispatch lists, the start queue and the destroy queue.
// Creating, destroying, activating and deactivating an object cost O(1) amortised in the size
// of the scene: removals leave holes in the scene order and dispatch lists, squeezed out only
// once they make up half of a list.
// Frame order, driven by Engine::runFrame:
//   starts → fixed steps (FixedUpdate, physics, trigger callbacks) → starts → Update →
//   due sequences and delayed calls → LateUpdate → render → end-of-frame waits →
//   pending destroys → pending scene load.
// Loading a scene or instantiating a tree runs in a batch: every object and field is in place
// before any awake runs, and all awake/enable steps run before any start.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/world_index.h"

namespace engine {

class Engine;
class Registry;
class Log;
class Component;
class SceneObject;

class World {
public:
    explicit World(Engine& engine);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine& engine() const { return engine_; }
    Registry& registry() const;
    Log& log() const;

    // Creation and destruction.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Copies `original` with its children, components and field values. References inside the
    // copied tree point to the copies; references outside stay.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& instantiate(const SceneObject& original, const Vec3& position,
                             const Quat& rotation, SceneObject* parent = nullptr);
    // Destroys at the end of the frame, or once `delaySeconds` of game time have passed.
    void destroy(SceneObject& object, double delaySeconds = 0.0);
    void destroy(Component& component);
    // Keeps the root of `object` alive across scene loads.
    void markSurvivesLoads(SceneObject& object);
    bool survivesLoads(const SceneObject& object) const;

    SceneObject* resolveObject(Handle h) const;
    Component* resolveComponent(Handle h) const;

    // Look-ups. Tag and name searches return active objects only, in scene order.
    SceneObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;
    size_t countWithTag(std::string_view tag) const;
    SceneObject* find(std::string_view name) const;
    SceneObject* findIncludingInactive(std::string_view name) const;
    template <typename T>
    T* findComponent() const;  // first enabled component of type T on an active object
    template <typename T>
    void findComponents(std::vector<T*>& out) const;
    size_t objectCount() const { return liveObjects_; }
    // Bumped whenever an object's tag changes, for caches of tagged objects.
    uint64_t tagChanges() const { return tagChanges_; }
    // Bumped whenever a component is added to or removed from an object, for caches of what
    // the components of an object define.
    uint64_t componentChanges() const { return componentChanges_; }
    void forEachObject(const std::function<void(SceneObject&)>& fn) const;

    // Parking: `component` is left out of `list`'s dispatches in the frames before `untilFrame`
    // whose game time step is this frame's, at the price of a look at its list entry; the
    // first frame that is due or whose step differs dispatches it again. It stays parked
    // through its own switch-offs and sequences; it is for a behaviour that knows it has
    // nothing to do in those frames but count them, which it makes up from takeMissed.
    void park(Component& component, FrameList list, uint64_t untilFrame);
    // The dispatches `component` missed in `list` while parked, since the last call.
    uint32_t takeMissed(Component& component, FrameList list);

    // Frame phases, called by the Engine.
    void runStarts();
    void dispatch(FrameList list);
    void processDestroys();
    void unloadScene();  // destroys everything that does not survive loads, at once

    // Batches defer awake/enable until every object of the batch is complete.
    void beginBatch();
    void endBatch();

private:
    friend class SceneObject;
    friend class Component;

    struct ObjectSlot {
        std::unique_ptr<SceneObject> object;
        uint32_t generation = 1;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        uint32_t generation = 1;
    };
    struct DelayedDestroy {
        double due;
        Handle object;
    };
    // A component in a dispatch list, and whether it is parked.
    struct ListEntry {
        Component* component = nullptr;  // null for a hole
        uint64_t parkedUntil = 0;        // first frame it is dispatched in again; 0 awake
        double parkedStep = 0.0;         // game time step of the frames it sits out
        uint32_t missed = 0;             // dispatches missed while parked
    };

    void attach(SceneObject& object, Component& component);
    void retag(SceneObject& object);
    void rename(SceneObject& object);
    void refreshActive(SceneObject& object);
    void propagateActive(SceneObject& object, bool parentActive);
    void activateComponents(SceneObject& object);
    void deactivateComponents(SceneObject& object);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void componentEnabledChanged(Component& c);
    void addToList(Component& c, FrameList list);
    void removeFromList(Component& c, FrameList list);
    void compactList(FrameList list);
    void compactListIfSparse(FrameList list);
    void destroyNow(SceneObject& object);
    void destroyComponentNow(Component& c);
    void releaseObject(SceneObject& object);
    void compactOrder();
    SceneObject& cloneTree(const SceneObject& original, SceneObject* parent,
                           std::vector<std::pair<const SceneObject*, SceneObject*>>& objects,
                           std::vector<std::pair<Component*, Component*>>& components);

    Engine& engine_;
    std::vector<ObjectSlot> objects_;        // slot 0 unused
    std::vector<uint32_t> freeObjects_;      // reusable object slots
    std::vector<ComponentSlot> components_;  // slot 0 unused
    std::vector<uint32_t> freeComponents_;   // reusable component slots
    std::vector<SceneObject*> ordered_;      // scene order; null holes compacted
    size_t orderedHoles_ = 0;                // nulls in ordered_
    size_t liveObjects_ = 0;                 // objects not yet released
    uint64_t nextOrder_ = 1;                 // creation sequence
    WorldIndex names_;                       // name → scene order
    WorldIndex tags_;                        // tag → scene order
    uint64_t tagChanges_ = 0;                // retags so far
    uint64_t componentChanges_ = 0;          // components attached or removed so far
    std::vector<ListEntry> lists_[static_cast<int>(FrameList::Count)];  // dispatch lists
    size_t listHoles_[static_cast<int>(FrameList::Count)] = {};         // nulls in each list
    int dispatching_ = -1;                                              // list being run
    std::vector<Handle> startQueue_;                                    // components awaiting start
    std::vector<Handle> destroyQueue_;                // objects to destroy at frame end
    std::vector<Handle> componentDestroyQueue_;       // components to destroy at frame end
    std::vector<DelayedDestroy> delayedDestroys_;     // destroys with a delay
    std::vector<std::vector<SceneObject*>> batches_;  // open batches, innermost last
};

template <typename T>
T* World::findComponent() const {
    for (SceneObject* o : ordered_) {
        if (!o || !o->activeInHierarchy()) continue;
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}
template <typename T>
void World::findComponents(std::vector<T*>& out) const {
    for (SceneObject* o : ordered_)
        if (o && o->activeInHierarchy()) o->getComponents<T>(out);
}
}  // namespace engine
