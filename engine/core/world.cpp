/*
 * Owns the scene objects in a slot table, tracks their components in a second one, and decides
 * when component callbacks run. A handle pairs a slot index with a generation that is bumped when
 * the slot is freed, so a stale handle resolves to null. Activation wakes and enables components
 * and queues them for runStarts; dispatch then calls the per-frame callbacks of the started ones.
 * Calls to destroy only queue the work, which processDestroys carries out later, while unloadScene
 * destroys at once. Entries leaving the walked lists become holes, which are compacted outside the
 * walk.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

namespace {
const std::string kUntagged = "Untagged";  // the default tag is not indexed
constexpr FrameList kLists[] = {FrameList::FixedUpdate, FrameList::Update, FrameList::LateUpdate};
// Both tables are indexed by list number, so their order must match the values of FrameList.
constexpr Callback kListCallback[] = {kFixedUpdate, kUpdate, kLateUpdate};
int idx(FrameList l) {
    return static_cast<int>(l);
}
}  // namespace

World::World(Engine& engine)
    : engine_(engine), names_(&SceneObject::nameEntry_), tags_(&SceneObject::tagEntry_) {
    objects_.resize(1);
    components_.resize(1);
}

World::~World() {
    // Tear down without callbacks: the engine is going away.
    for (auto& slot : objects_) {
        if (!slot.object) continue;
        // All sequences stop before the first object goes, so destroying a coroutine's locals
        // still finds every object in place.
        for (auto& c : slot.object->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->stopAllSequences();
    }
    for (auto& slot : objects_)
        slot.object.reset();
}

Registry& World::registry() const {
    return engine_.registry();
}
Log& World::log() const {
    return engine_.log();
}

// ---- creation -------------------------------------------------------------------------------

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    ObjectSlot& slot = objects_[index];
    slot.object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *slot.object;
    o.handle_ = {index, slot.generation};
    o.order_ = nextOrder_++;
    o.orderedIndex_ = ordered_.size();
    ordered_.push_back(&o);
    names_.insert(o, o.name_);
    ++liveObjects_;
    if (!batches_.empty()) {
        // The object joins the innermost open batch, and its component callbacks wait for the
        // matching endBatch.
        batches_.back().push_back(&o);
        o.pendingBatch_ = true;
    }
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    // Set directly and without callbacks, as the object has no components yet.
    o.activeInHierarchy_ = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    return o;
}

void World::attach(SceneObject& o, Component& c) {
    uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<uint32_t>(components_.size());
        components_.emplace_back();
    }
    components_[index].component = &c;
    ++componentChanges_;
    c.handle_ = {index, components_[index].generation};
    c.object_ = &o;
    if (!c.type_) c.type_ = registry().find(typeid(c));
    if (!c.type_) {
        log().error("component of unregistered type {0} on '{1}'", typeid(c).name(), o.name());
        // An unregistered type is logged and then treated as a plain Component, so its callbacks
        // come from that type's entry.
        c.type_ = registry().find(typeid(Component));
    }
    c.callbacks_ = c.type_->callbacks();
    // In a batch or on an inactive object nothing is called now; activateComponents does the awake
    // and enable steps later.
    if (o.activeInHierarchy_ && !o.pendingBatch_) {
        c.awoken_ = true;
        if (c.defines(kAwake)) c.awake();
        if (o.activeInHierarchy_ && c.enabled_ && !c.destroyed_) enableComponent(c);
    }
}

void World::beginBatch() {
    batches_.emplace_back();
}

void World::endBatch() {
    // Taken off the stack before any callback runs, so objects created by a callback do not join
    // this batch while it is walked.
    std::vector<SceneObject*> batch = std::move(batches_.back());
    batches_.pop_back();
    // All flags are cleared before the first activation, so a callback that switches another
    // object of the batch on or off takes effect at once.
    for (SceneObject* o : batch)
        o->pendingBatch_ = false;
    for (SceneObject* o : batch) {
        if (!o->destroyed_ && o->activeInHierarchy_) activateComponents(*o);
    }
}

// ---- activation -----------------------------------------------------------------------------

void World::refreshActive(SceneObject& o) {
    const bool parentActive = !o.parent_ || o.parent_->activeInHierarchy_;
    propagateActive(o, parentActive);
}

void World::propagateActive(SceneObject& o, bool parentActive) {
    const bool now = o.activeSelf_ && parentActive;
    if (now == o.activeInHierarchy_) {
        // During a batch the cached flags may lag; children still need a look.
        if (!o.pendingBatch_) return;
    }
    if (o.activeInHierarchy_ != now) tags_.changed(o);
    o.activeInHierarchy_ = now;
    if (!o.pendingBatch_) {
        if (now)
            activateComponents(o);
        else
            deactivateComponents(o);
    }
    // Children may be reparented by callbacks; walk a copy.
    const std::vector<SceneObject*> children = o.children_;
    // A callback on this object may have switched it back, so the children get its present state
    // and not the one computed above. A child moved to another parent meanwhile is left alone.
    for (SceneObject* child : children)
        if (child->parent_ == &o) propagateActive(*child, o.activeInHierarchy_);
}

void World::activateComponents(SceneObject& o) {
    // Walked by index, since awake may add components and move the array. Those are already woken
    // and enabled by attach, and the enableSent_ test below keeps the loop from enabling them
    // twice.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.defines(kAwake)) c.awake();
        }
        if (!o.activeInHierarchy_) return;  // awake switched its own object off
        if (c.enabled_ && !c.enableSent_ && !c.destroyed_) enableComponent(c);
    }
}

void World::deactivateComponents(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        disableComponent(c);
        // disableComponent by itself leaves sequences running; here they stop, even those of a
        // component that was already disabled.
        if (auto* b = dynamic_cast<Behaviour*>(&c)) b->stopAllSequences();
    }
}

void World::enableComponent(Component& c) {
    // Set before onEnable, so that a callback disabling its own component passes the check in
    // disableComponent and leaves the lists again.
    c.enableSent_ = true;
    for (int l = 0; l < idx(FrameList::Count); ++l)
        if (c.defines(kListCallback[l])) addToList(c, kLists[l]);
    if (c.defines(kOnEnable)) c.onEnable();
    // Every component waits for a start pass, with or without a start step of its own: one
    // switched on after the frame's last start pass gets no late update in that frame.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(c.handle_);
    }
}

void World::disableComponent(Component& c) {
    // A component that was not enabled, or is disabled already, gets no onDisable, which keeps the
    // callbacks in pairs.
    if (!c.enableSent_) return;
    c.enableSent_ = false;
    for (int l = 0; l < idx(FrameList::Count); ++l)
        if (c.listSlot_[l] >= 0) removeFromList(c, kLists[l]);
    if (c.defines(kOnDisable)) c.onDisable();
}

void World::componentEnabledChanged(Component& c) {
    SceneObject& o = *c.object_;
    // On an inactive or pending object the changed flag just waits for activateComponents to read
    // it.
    if (!o.activeInHierarchy_ || o.pendingBatch_ || !c.awoken_ || c.destroyed_) return;
    if (c.enabled_)
        enableComponent(c);
    else
        disableComponent(c);
}

// ---- dispatch lists -------------------------------------------------------------------------

void World::addToList(Component& c, FrameList list) {
    auto& v = lists_[idx(list)];
    // The component remembers its place, so removing it later needs no search.
    c.listSlot_[idx(list)] = static_cast<int>(v.size());
    v.push_back({&c});
}

void World::removeFromList(Component& c, FrameList list) {
    const int l = idx(list);
    ListEntry& e = lists_[l][c.listSlot_[l]];
    c.missedWhileParked_[l] += e.missed;  // still owed when it is back
    // A hole instead of an erase keeps the listSlot_ values of other components and the index of a
    // running dispatch right.
    e = ListEntry{};
    c.listSlot_[l] = -1;
    ++listHoles_[l];
    // Compaction moves entries, so for the list being dispatched it waits until the pass has
    // ended.
    if (dispatching_ != l) compactListIfSparse(list);
}

void World::compactListIfSparse(FrameList list) {
    const int l = idx(list);
    // With 32 holes a list of 40 entries is compacted (64 > 40) but one of 64 is not; below 32
    // holes nothing moves.
    if (listHoles_[l] >= 32 && listHoles_[l] * 2 > lists_[l].size()) compactList(list);
}

void World::compactList(FrameList list) {
    const int l = idx(list);
    if (listHoles_[l] == 0) return;
    auto& v = lists_[l];
    size_t out = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].component) continue;
        v[i].component->listSlot_[l] = static_cast<int>(out);
        v[out++] = v[i];
    }
    v.resize(out);
    listHoles_[l] = 0;
}

// Asks dispatch to pass this entry over until the given frame. A component that is not on the list
// is ignored. The current step length is noted because a change of it ends the parking early.
void World::park(Component& c, FrameList list, uint64_t untilFrame) {
    const int l = idx(list);
    if (c.listSlot_[l] < 0) return;
    ListEntry& e = lists_[l][c.listSlot_[l]];
    e.parkedUntil = untilFrame;
    e.parkedStep = engine_.time().deltaTime;
}

// Hands over the count of skipped passes and clears it, so each is reported once. The part kept on
// the component was saved by removeFromList.
uint32_t World::takeMissed(Component& c, FrameList list) {
    const int l = idx(list);
    uint32_t missed = c.missedWhileParked_[l];
    c.missedWhileParked_[l] = 0;
    if (c.listSlot_[l] >= 0) {
        ListEntry& e = lists_[l][c.listSlot_[l]];
        missed += e.missed;
        e.missed = 0;
    }
    return missed;
}

void World::dispatch(FrameList list) {
    const int l = idx(list);
    auto& v = lists_[l];
    dispatching_ = l;
    const Time& time = engine_.time();
    const uint64_t frame = time.frameCount;
    const double step = time.deltaTime;
    const size_t n = v.size();  // components enabled during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        ListEntry& e = v[i];  // not held across the call: a callback may grow the list
        Component* c = e.component;
        if (!c) continue;
        if (e.parkedUntil != 0) {
            // Parked in frame 100 until 104, with an unchanged step, an update is skipped in 101,
            // 102 and 103, missed reaches 3, and the call comes in 104.
            if (e.parkedUntil > frame && e.parkedStep == step) {
                ++e.missed;
                continue;
            }
            e.parkedUntil = 0;
        }
        // No per-frame callback may come before start, so a component enabled since the last
        // runStarts is passed over.
        if (!c->started_) continue;
        switch (list) {
            case FrameList::FixedUpdate:
                c->fixedUpdate();
                break;
            case FrameList::Update:
                c->update();
                break;
            case FrameList::LateUpdate:
                c->lateUpdate();
                break;
            case FrameList::Count:
                break;
        }
    }
    dispatching_ = -1;
    compactListIfSparse(list);
}

// Repeats until nothing is queued, since a start callback may enable more components, which are
// then started in the same call.
void World::runStarts() {
    while (!startQueue_.empty()) {
        std::vector<Handle> queue;
        queue.swap(startQueue_);
        for (Handle h : queue) {
            Component* c = resolveComponent(h);
            if (!c) continue;
            c->startQueued_ = false;
            // A component switched off meanwhile is dropped unstarted. As startQueued_ is already
            // cleared, enableComponent can queue it again when it comes back.
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            if (c->defines(kStart)) c->start();
        }
    }
}

// ---- look-ups -------------------------------------------------------------------------------

SceneObject* World::resolveObject(Handle h) const {
    if (h.index == 0 || h.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[h.index];
    return (s.object && s.generation == h.generation) ? s.object.get() : nullptr;
}

Component* World::resolveComponent(Handle h) const {
    if (h.index == 0 || h.index >= components_.size()) return nullptr;
    const ComponentSlot& s = components_[h.index];
    return (s.component && s.generation == h.generation) ? s.component : nullptr;
}

namespace {
bool liveAndActive(const SceneObject& o) {
    return o.activeInHierarchy() && !o.destroyed();
}
}  // namespace

SceneObject* World::findWithTag(std::string_view tag) const {
    const std::vector<SceneObject*>& active = tags_.active(tag);
    return active.empty() ? nullptr : active.front();
}

void World::findAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
    const std::vector<SceneObject*>& active = tags_.active(tag);
    // This is a copy, so the caller may switch objects on or off or retag them while walking the
    // result.
    out.assign(active.begin(), active.end());
}

size_t World::countWithTag(std::string_view tag) const {
    return tags_.active(tag).size();
}

SceneObject* World::find(std::string_view name) const {
    return names_.firstWhere(name, liveAndActive);
}

SceneObject* World::findIncludingInactive(std::string_view name) const {
    return names_.firstWhere(name, [](SceneObject& o) { return !o.destroyed(); });
}

void World::forEachObject(const std::function<void(SceneObject&)>& fn) const {
    // The size is read again each round, so objects created by fn are appended and visited too.
    // Null entries are the holes of released objects.
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (SceneObject* o = ordered_[i]; o && !o->destroyed_) fn(*o);
}

void World::retag(SceneObject& o) {
    ++tagChanges_;
    tags_.remove(o);
    if (o.tag_ != kUntagged) tags_.insert(o, o.tag_);
}

void World::rename(SceneObject& o) {
    names_.remove(o);
    names_.insert(o, o.name_);
}

// ---- instantiate ----------------------------------------------------------------------------

namespace {
class TreeRemap : public RefRemap {
public:
    // Keeps references only, so both lists must outlive the remap.
    TreeRemap(const std::vector<std::pair<const SceneObject*, SceneObject*>>& objects,
              const std::vector<std::pair<Component*, Component*>>& components)
        : objects_(objects), components_(components) {}
    SceneObject* map(SceneObject* original) const override {
        for (const auto& [from, to] : objects_)
            if (from == original) return to;
        // An object outside the copied tree stays shared: the copy refers to the same one as the
        // original.
        return original;
    }
    Component* map(Component* original) const override {
        for (const auto& [from, to] : components_)
            if (from == original) return to;
        return original;
    }

private:
    const std::vector<std::pair<const SceneObject*, SceneObject*>>& objects_;
    const std::vector<std::pair<Component*, Component*>>& components_;
};
}  // namespace

// Must run inside a batch, as instantiate does; otherwise components would wake one by one with
// references still pointing into the original tree.
SceneObject& World::cloneTree(const SceneObject& original, SceneObject* parent,
                              std::vector<std::pair<const SceneObject*, SceneObject*>>& objects,
                              std::vector<std::pair<Component*, Component*>>& components) {
    SceneObject& copy = createObject(original.name_, parent);
    copy.setActive(original.activeSelf_);
    copy.localPosition_ = original.localPosition_;
    copy.localRotation_ = original.localRotation_;
    copy.localScale_ = original.localScale_;
    copy.setTag(original.tag_);
    objects.emplace_back(&original, &copy);
    for (const auto& c : original.components_) {
        if (c->destroyed_) continue;
        std::unique_ptr<Component> cc = c->type().clone(*c);
        if (!cc) {
            log().error("component {0} on '{1}' cannot be copied", c->type().name(),
                        original.name_);
            continue;
        }
        // Set beforehand, because attach looks a type up only when none is there.
        cc->type_ = &c->type();
        Component& added = copy.addComponent(std::move(cc));
        components.emplace_back(c.get(), &added);
    }
    for (const SceneObject* child : original.children_)
        if (!child->destroyed_) cloneTree(*child, &copy, objects, components);
    return copy;
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    return instantiate(original, original.position(), original.rotation(), parent);
}

SceneObject& World::instantiate(const SceneObject& original, const Vec3& position,
                                const Quat& rotation, SceneObject* parent) {
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
    std::vector<std::pair<Component*, Component*>> components;
    beginBatch();
    SceneObject& root = cloneTree(original, parent, objects, components);
    root.setName(root.name_ + "(Clone)");
    root.setPosition(position);
    root.setRotation(rotation);
    const TreeRemap remap(objects, components);
    // Only now does every copy exist, so a field can be pointed at any object or component of the
    // new tree. This must be done before endBatch, whose awake callbacks may already use the
    // fields.
    for (const auto& pair : components) {
        Component* copy = pair.second;
        copy->type().forEachField([&](const Field& f) {
            if (f.remapRefs) f.remapRefs(copy, remap);
        });
    }
    endBatch();
    return root;
}

// ---- destruction ----------------------------------------------------------------------------

void World::destroy(SceneObject& o, double delaySeconds) {
    if (o.destroyed_) return;
    if (delaySeconds > 0.0) {
        // The due time is game time, so a time scale of 0 holds it back. A handle is stored
        // because the object may be gone before then.
        delayedDestroys_.push_back({engine_.time().time + delaySeconds, o.handle_});
        return;
    }
    // An object queued twice is destroyed once, as the second handle no longer resolves.
    destroyQueue_.push_back(o.handle_);
}

void World::destroy(Component& c) {
    if (c.destroyed_) return;
    componentDestroyQueue_.push_back(c.handle_);
}

void World::markSurvivesLoads(SceneObject& o) {
    SceneObject* root = &o;
    while (root->parent_)
        root = root->parent_;
    // The flag sits on the root alone, because unloadScene judges a whole tree by its root.
    root->survivesLoads_ = true;
}

bool World::survivesLoads(const SceneObject& o) const {
    const SceneObject* root = &o;
    while (root->parent_)
        root = root->parent_;
    return root->survivesLoads_;
}

void World::processDestroys() {
    if (!delayedDestroys_.empty()) {
        const double now = engine_.time().time;
        std::vector<DelayedDestroy> keep;
        for (const auto& d : delayedDestroys_) {
            if (d.due <= now)
                destroyQueue_.push_back(d.object);
            else
                keep.push_back(d);
        }
        delayedDestroys_.swap(keep);
    }
    // Callbacks run in here may queue more destroys, so both queues are swapped out and worked
    // through until they stay empty.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Handle> comps;
        comps.swap(componentDestroyQueue_);
        for (Handle h : comps)
            if (Component* c = resolveComponent(h)) destroyComponentNow(*c);
        std::vector<Handle> objs;
        objs.swap(destroyQueue_);
        for (Handle h : objs)
            if (SceneObject* o = resolveObject(h)) destroyNow(*o);
    }
    // Compacts only when the holes exceed both 64 and half the list: 66 holes in 130 entries do,
    // 65 do not.
    if (orderedHoles_ > 64 && orderedHoles_ > ordered_.size() / 2) compactOrder();
}

void World::compactOrder() {
    std::erase(ordered_, nullptr);
    for (size_t i = 0; i < ordered_.size(); ++i)
        ordered_[i]->orderedIndex_ = i;
    orderedHoles_ = 0;
}

void World::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    disableComponent(c);
    c.destroyed_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) b->stopAllSequences();
    // A component that was never woken gets no onDestroy, since it had no awake to undo.
    if (c.awoken_ && c.defines(kOnDestroy)) c.onDestroy();
    SceneObject& o = *c.object_;
    ++componentChanges_;
    components_[c.handle_.index].component = nullptr;
    ++components_[c.handle_.index].generation;
    freeComponents_.push_back(c.handle_.index);
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    // Erasing the owning pointer frees the component, so c must not be touched after this.
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::destroyNow(SceneObject& o) {
    if (o.destroyed_) return;
    // Switch the tree off first, so every enabled component gets its disable callback.
    if (o.activeInHierarchy_) {
        o.activeSelf_ = false;
        propagateActive(o, false);
    }
    std::vector<SceneObject*> tree{&o};
    for (size_t i = 0; i < tree.size(); ++i)
        for (SceneObject* child : tree[i]->children_)
            tree.push_back(child);
    // The whole tree is marked before the first onDestroy, so find no longer returns any of it to
    // those callbacks. Handles still resolve meanwhile, as the slots are freed last.
    for (SceneObject* t : tree) {
        t->destroyed_ = true;
        tags_.changed(*t);
    }
    for (SceneObject* t : tree) {
        for (auto& c : t->components_) {
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->stopAllSequences();
            if (c->awoken_ && c->defines(kOnDestroy)) c->onDestroy();
        }
    }
    if (o.parent_) std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
    // Released in reverse, children before parents, so a parent is still there while its children
    // go.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        releaseObject(**it);
}

void World::releaseObject(SceneObject& o) {
    if (!o.components_.empty()) ++componentChanges_;
    for (auto& c : o.components_) {
        for (int l = 0; l < idx(FrameList::Count); ++l)
            if (c->listSlot_[l] >= 0) removeFromList(*c, kLists[l]);
        components_[c->handle_.index].component = nullptr;
        ++components_[c->handle_.index].generation;
        freeComponents_.push_back(c->handle_.index);
    }
    tags_.remove(o);
    names_.remove(o);
    // Nulled and not erased, so the index of a running forEachObject and the orderedIndex_ of
    // other objects stay right.
    ordered_[o.orderedIndex_] = nullptr;
    ++orderedHoles_;
    --liveObjects_;
    // Copied out because o is gone after the reset below.
    const uint32_t index = o.handle_.index;
    ++objects_[index].generation;
    objects_[index].object.reset();
    freeObjects_.push_back(index);
}

void World::unloadScene() {
    std::vector<SceneObject*> roots;
    // Roots are collected first and destroyed afterwards. One created in a batch that is still
    // open stays, because endBatch will follow its raw pointer to it.
    for (SceneObject* o : ordered_)
        if (o && !o->destroyed_ && !o->parent_ && !o->survivesLoads_ && !o->pendingBatch_)
            roots.push_back(o);
    for (SceneObject* o : roots)
        destroyNow(*o);
    delayedDestroys_.clear();
    compactOrder();
}

}  // namespace engine
