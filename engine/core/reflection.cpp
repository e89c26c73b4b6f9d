/*
 * Looks up types, fields, operations and sequences by name, and uses them to read and write
 * records as JSON and to fire event lists. Lookups walk from a type to its bases, so a derived
 * entry hides a base entry of the same name. Readers report bad data by throwing FieldError. Event
 * lists are checked against the registry when read, but keep only handles and names, which `raise`
 * resolves again at call time.
 */
#include "engine/core/reflection.h"

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

// ---- TypeInfo -------------------------------------------------------------------------------

const Field* TypeInfo::findField(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const Field& f : t->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const Operation* TypeInfo::findOperation(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const Operation& op : t->operations_)
            if (op.name == name) return &op;
    return nullptr;
}

const NamedSequence* TypeInfo::findSequence(std::string_view name) const {
    for (const TypeInfo* t = this; t; t = t->base_)
        for (const NamedSequence& s : t->sequences_)
            if (s.name == name) return &s;
    return nullptr;
}

void TypeInfo::forEachField(const std::function<void(const Field&)>& fn) const {
    // Bases go first, so in writeRecord a derived field of the same name overwrites the base's
    // value, in line with what findField picks.
    if (base_) base_->forEachField(fn);
    for (const Field& f : fields_)
        fn(f);
}

std::unique_ptr<Component> TypeInfo::create() const {
    // Empty for plain records and for components that cannot be default-constructed.
    if (!create_) return nullptr;
    auto c = create_();
    // The factory knows only the C++ type; this stamp links the component to its description,
    // which EventList::raise compares by address.
    c->type_ = this;
    return c;
}

std::unique_ptr<Component> TypeInfo::clone(const Component& source) const {
    if (!clone_) return nullptr;
    auto c = clone_(source);
    c->type_ = this;
    return c;
}

// ---- Registry -------------------------------------------------------------------------------

TypeInfo& Registry::add(std::string name, std::type_index type) {
    // Held by unique_ptr so that the address stays fixed as the vector grows; both maps and the
    // components keep raw pointers to it.
    types_.push_back(std::make_unique<TypeInfo>(name, type));
    TypeInfo& info = *types_.back();
    // The name was copied above and can be moved now. A second type under the same name takes over
    // the name lookup, while the first is still found by its C++ type.
    byName_[std::move(name)] = &info;
    byType_[type] = &info;
    return info;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// ---- codec helpers --------------------------------------------------------------------------

void throwFieldError(const std::string& expected, const nlohmann::json& got) {
    std::string shown = got.dump();
    // 57 characters plus the three dots keep the shown value within 60.
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    throw FieldError("expected " + expected + ", got " + shown);
}

void readRecord(const TypeInfo& type, void* record, const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_object()) throwFieldError("an object", v);
    for (auto it = v.begin(); it != v.end(); ++it) {
        const Field* f = type.findField(it.key());
        // Fields read before a throw stay changed; nothing is rolled back here.
        if (!f) throw FieldError("unknown field '" + it.key() + "' of " + type.name());
        try {
            f->read(record, it.value(), ctx);
        } catch (const FieldError& e) {
            // Nested records add their keys on the way out, so an error reads like "outer: inner:
            // expected an object, got 3".
            throw FieldError(it.key() + ": " + e.what());
        }
    }
}

nlohmann::json writeRecord(const TypeInfo& type, const void* record, const Registry& reg) {
    nlohmann::json out = nlohmann::json::object();
    type.forEachField([&](const Field& f) { out[f.name] = f.write(record, reg); });
    return out;
}

const TypeInfo& recordType(const Registry& registry, const std::type_info& type) {
    const TypeInfo* t = registry.find(std::type_index(type));
    if (!t) throw FieldError(std::string("record type not registered: ") + type.name());
    return *t;
}

Component* componentOn(SceneObject* object, const std::type_info& type, bool (*is)(Component*)) {
    // No object means an empty reference and gives null; an object lacking the component is an
    // error instead.
    if (!object) return nullptr;
    // With several matching components, the first in the object's order wins.
    for (const auto& c : object->components())
        if (is(c.get())) return c.get();
    throw FieldError("object '" + object->name() + "' has no component of type " +
                     std::string(type.name()));
}

Asset* findAsset(Assets& assets, const std::string& name, const std::type_info& type) {
    Asset* a = assets.find(name, type);
    if (!a) throw FieldError("unknown asset '" + name + "'");
    return a;
}

nlohmann::json FieldCodec<SceneObject*>::write(SceneObject* const& o, const Registry&) {
    return o ? nlohmann::json(o->name()) : nlohmann::json();
}

// An event entry is {"target": id, "type": "Behaviour", "op": "Operation", "arg": "text"}.
void FieldCodec<EventList>::read(EventList& out, const nlohmann::json& v, ReadContext& ctx) {
    if (!v.is_array()) throwFieldError("a list of events", v);
    // Built aside and moved into `out` at the end, so a bad entry leaves the old list as it was.
    EventList tmp;
    for (const auto& e : v) {
        if (!e.is_object() || !e.contains("target") || !e.contains("type") || !e.contains("op"))
            throwFieldError("an event {target, type, op}", e);
        SceneObject* target = ctx.object(e["target"]);
        const std::string typeName = e["type"].get<std::string>();
        const std::string opName = e["op"].get<std::string>();
        const TypeInfo* t = ctx.registry().find(typeName);
        if (!t) throw FieldError("event names unknown type '" + typeName + "'");
        // Checking the names now makes a misspelt operation fail on reading rather than when the
        // event fires.
        const Operation* op = t->findOperation(opName);
        if (!op)
            throw FieldError("event names unknown operation '" + typeName + "." + opName + "'");
        EventEntry entry;
        // A null target is accepted and stored as an empty handle.
        entry.target = target ? target->handle() : Handle{};
        entry.targetName = target ? target->name() : std::string();
        entry.type = typeName;
        entry.operation = opName;
        if (e.contains("arg")) entry.argument = e["arg"].get<std::string>();
        tmp.add(std::move(entry));
    }
    out = std::move(tmp);
}

nlohmann::json FieldCodec<EventList>::write(const EventList& list, const Registry&) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : list.entries) {
        nlohmann::json j = {{"target", e.targetName}, {"type", e.type}, {"op", e.operation}};
        // Left out when empty, since reading treats `arg` as optional.
        if (!e.argument.empty()) j["arg"] = e.argument;
        a.push_back(std::move(j));
    }
    return a;
}

// ---- event lists ----------------------------------------------------------------------------

void EventList::raise(World& world) const {
    for (const EventEntry& e : entries) {
        // Resolved just before its own call, so a target destroyed by an earlier entry's operation
        // is noticed here.
        SceneObject* target = world.resolveObject(e.target);
        const TypeInfo* type = world.registry().find(e.type);
        // The match is on the exact type: an entry naming a base type does not find a component of
        // a derived type. The operation itself may still come from a base of the named type.
        Component* component = nullptr;
        if (target && type)
            for (const auto& c : target->components())
                if (&c->type() == type) {
                    component = c.get();
                    break;
                }
        const Operation* op = type ? type->findOperation(e.operation) : nullptr;
        // This also covers a living target that no longer has the component. Only this entry is
        // dropped; the rest still run.
        if (!component || !op) {
            world.log().warning("event {0}.{1} skipped: target '{2}' is gone", e.type, e.operation,
                                e.targetName);
            continue;
        }
        // Operations registered without a text argument ignore the one passed here.
        op->call(*component, e.argument);
    }
}

}  // namespace engine
