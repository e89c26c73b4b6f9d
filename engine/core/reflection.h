// reflection — the one registry of component and record types.
//
// Each type describes its serialisable fields, its public operations (no argument, or one
// text argument) and its named sequences beside its own fields, in a static
// `describe(TypeBuilder<T>&)`; registering it under a scene name runs that once. Scene
// files, JSON overwrite of live records, delayed calls and scene-wired event lists all look
// names up here. Field codecs for every supported field type live in field_codec.h.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/callbacks.h"
#include "engine/core/field_codec.h"

namespace engine {

class Component;
class Registry;
class Sequence;
class ReadContext;
class RefRemap;

// A field of a reflected type; the accessors take the record's address.
struct Field {
    std::string name;
    std::function<void(void* record, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* record, const Registry& reg)> write;
    std::function<void(void* record, const RefRemap& remap)> remapRefs;  // empty: holds no refs
};

// A public operation callable by name, with no argument or one text argument.
struct Operation {
    std::string name;
    bool takesText = false;
    std::function<void(Component& self, const std::string& text)> call;
};

// A timed sequence that can be started by name.
struct NamedSequence {
    std::string name;
    std::function<Sequence(Component& self)> make;
};

class TypeInfo {
public:
    TypeInfo(std::string name, std::type_index cppType) : name_(std::move(name)), cpp_(cppType) {}

    const std::string& name() const { return name_; }
    std::type_index cppType() const { return cpp_; }
    const TypeInfo* base() const { return base_; }
    bool isComponent() const { return static_cast<bool>(create_); }
    uint32_t callbacks() const { return callbacks_; }

    // Looks in this type, then in its bases.
    const Field* findField(std::string_view name) const;
    const Operation* findOperation(std::string_view name) const;
    const NamedSequence* findSequence(std::string_view name) const;
    // Every field of the type and its bases, bases first.
    void forEachField(const std::function<void(const Field&)>& fn) const;

    std::unique_ptr<Component> create() const;
    std::unique_ptr<Component> clone(const Component& source) const;
    // A detached copy of a record or component, for trying out changes; null if not copyable.
    std::shared_ptr<void> copyOf(const void* record) const {
        return copy_ ? copy_(record) : nullptr;
    }

private:
    template <typename T>
    friend class TypeBuilder;
    friend class Registry;

    std::string name_;                                                   // registered name
    std::type_index cpp_;                                                // C++ type
    const TypeInfo* base_ = nullptr;                                     // reflected base
    uint32_t callbacks_ = 0;                                             // Callback bits
    std::function<std::unique_ptr<Component>()> create_;                 // components only
    std::function<std::unique_ptr<Component>(const Component&)> clone_;  // copy with fields
    std::function<std::shared_ptr<void>(const void*)> copy_;             // detached copy
    std::vector<Field> fields_;                                          // declaration order
    std::vector<Operation> operations_;                                  // public operations
    std::vector<NamedSequence> sequences_;                               // start-by-name
};

template <typename T>
class TypeBuilder;

class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Registers (or re-opens) a component type under its scene name; a type that is new here
    // gets its fields and operations from `T::describe` when it has one.
    template <typename T>
    TypeBuilder<T> component(std::string name);
    // Registers a plain record type (a nested field type or a remote-configurable record),
    // described by `T::describe` like a component.
    template <typename T>
    TypeBuilder<T> record(std::string name);
    // The type of T, registering it under its C++ name when nobody did (tests, engine use).
    template <typename T>
    const TypeInfo& ensure();

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <typename T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }

private:
    TypeInfo& add(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info, Registry& registry) : info_(info), registry_(registry) {}

    // Fields are read and written by the codec of their C++ type (field_codec.h).
    template <typename M>
    TypeBuilder& field(std::string name, M T::*member) {
        Field f;
        f.name = name;
        f.read = [member](void* rec, const nlohmann::json& v, ReadContext& ctx) {
            FieldCodec<M>::read(static_cast<T*>(rec)->*member, v, ctx);
        };
        f.write = [member](const void* rec, const Registry& reg) {
            return FieldCodec<M>::write(static_cast<const T*>(rec)->*member, reg);
        };
        if constexpr (FieldCodec<M>::kHoldsRefs) {
            f.remapRefs = [member](void* rec, const RefRemap& remap) {
                FieldCodec<M>::remap(static_cast<T*>(rec)->*member, remap);
            };
        }
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& op(std::string name, void (T::*fn)()) {
        info_.operations_.push_back(
            {std::move(name), false,
             [fn](Component& self, const std::string&) { (static_cast<T&>(self).*fn)(); }});
        return *this;
    }
    TypeBuilder& op(std::string name, void (T::*fn)(const std::string&)) {
        info_.operations_.push_back(
            {std::move(name), true, [fn](Component& self, const std::string& text) {
                 (static_cast<T&>(self).*fn)(text);
             }});
        return *this;
    }
    TypeBuilder& sequence(std::string name, Sequence (T::*fn)()) {
        info_.sequences_.push_back(
            {std::move(name), [fn](Component& self) { return (static_cast<T&>(self).*fn)(); }});
        return *this;
    }
    // Fields and operations of a reflected base type are found through this type too.
    template <typename B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base_ = &registry_.ensure<B>();
        return *this;
    }

private:
    TypeInfo& info_;
    Registry& registry_;
};

// A type that lists its own reflected fields and operations.
template <typename T>
concept SelfDescribing = requires(TypeBuilder<T>& type) {
    T::describe(type);
};

template <typename T>
void describeNew(TypeBuilder<T> type) {
    if constexpr (SelfDescribing<T>) T::describe(type);
}

template <typename T>
TypeBuilder<T> Registry::component(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    TypeInfo* info = byType_.count(typeid(T)) ? byType_[typeid(T)] : nullptr;
    if (info && info->name_ != name) {
        byName_.erase(info->name_);
        info->name_ = name;
        byName_[name] = info;
    }
    const bool fresh = !info;
    if (!info) info = &add(std::move(name), typeid(T));
    info->callbacks_ = callbackMaskOf<T>();
    if constexpr (std::is_default_constructible_v<T>)
        info->create_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    if constexpr (std::is_copy_constructible_v<T>) {
        info->clone_ = [](const Component& src) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(src)));
        };
        info->copy_ = [](const void* src) {
            return std::shared_ptr<void>(std::make_shared<T>(*static_cast<const T*>(src)));
        };
    }
    if (fresh) describeNew(TypeBuilder<T>(*info, *this));
    return TypeBuilder<T>(*info, *this);
}

template <typename T>
TypeBuilder<T> Registry::record(std::string name) {
    TypeInfo* info = byType_.count(typeid(T)) ? byType_[typeid(T)] : nullptr;
    const bool fresh = !info;
    if (!info) info = &add(std::move(name), typeid(T));
    if constexpr (std::is_copy_constructible_v<T>)
        info->copy_ = [](const void* src) {
            return std::shared_ptr<void>(std::make_shared<T>(*static_cast<const T*>(src)));
        };
    if (fresh) describeNew(TypeBuilder<T>(*info, *this));
    return TypeBuilder<T>(*info, *this);
}

template <typename T>
const TypeInfo& Registry::ensure() {
    auto it = byType_.find(typeid(T));
    if (it != byType_.end()) return *it->second;
    if constexpr (std::is_base_of_v<Component, T>)
        component<T>(typeid(T).name());
    else
        record<T>(typeid(T).name());
    return *byType_.at(typeid(T));
}

}  // namespace engine
