// field_codec — reading and writing reflected fields as JSON, one codec per C++ field type.
//
// Supported: bool, 32-bit int, float, double, string, 2/3/4-vectors, enums (as 32-bit ints),
// lists of these, nested records registered in the Registry, references to scene objects,
// components and assets, and event lists. Every codec reads into a temporary and assigns only
// when the whole value is valid, so a bad value leaves the field as it was.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/event_list.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Component;
class SceneObject;
class Registry;
class Assets;
class TypeInfo;

// A field value that does not fit its field.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a codec needs from whoever is reading: the registry for nested records, the scene for
// references and the asset library. Reading outside a scene (remote texts) has no references.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    virtual Registry& registry() = 0;
    // The object a reference names; throws FieldError when the reference is unknown.
    virtual SceneObject* object(const nlohmann::json& ref) = 0;
    virtual Assets& assets() = 0;
};

// Maps references of a copied object tree to the copies (used by instantiate).
class RefRemap {
public:
    virtual ~RefRemap() = default;
    virtual SceneObject* map(SceneObject* original) const = 0;
    virtual Component* map(Component* original) const = 0;
};

[[noreturn]] void throwFieldError(const std::string& expected, const nlohmann::json& got);

// Reads and writes nested records and component references; defined in field_codec.cpp.
void readRecord(const TypeInfo& type, void* record, const nlohmann::json& v, ReadContext& ctx);
nlohmann::json writeRecord(const TypeInfo& type, const void* record, const Registry& reg);
const TypeInfo& recordType(const Registry& registry, const std::type_info& type);
Component* componentOn(SceneObject* object, const std::type_info& type, bool (*is)(Component*));
Handle handleOf(SceneObject* object);
Asset* findAsset(Assets& assets, const std::string& name, const std::type_info& type);

template <typename T, typename = void>
struct FieldCodec;

template <typename T>
inline constexpr bool kIsList = false;
template <typename T>
inline constexpr bool kIsList<std::vector<T>> = true;

template <>
struct FieldCodec<bool> {
    static constexpr bool kHoldsRefs = false;
    static void read(bool& out, const nlohmann::json& v, ReadContext&) {
        if (!v.is_boolean()) throwFieldError("a boolean", v);
        out = v.get<bool>();
    }
    static nlohmann::json write(const bool& b, const Registry&) { return b; }
};

template <>
struct FieldCodec<int32_t> {
    static constexpr bool kHoldsRefs = false;
    static void read(int32_t& out, const nlohmann::json& v, ReadContext&) {
        if (v.is_number_unsigned()) {
            // Read as signed, a value above INT64_MAX would wrap into range.
            if (v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
                throwFieldError("a 32-bit integer", v);
            out = static_cast<int32_t>(v.get<uint64_t>());
            return;
        }
        if (v.is_number_integer()) {
            const auto n = v.get<int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) throwFieldError("a 32-bit integer", v);
            out = static_cast<int32_t>(n);
            return;
        }
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) {
                out = static_cast<int32_t>(d);
                return;
            }
        }
        throwFieldError("a 32-bit integer", v);
    }
    static nlohmann::json write(const int32_t& n, const Registry&) { return n; }
};

template <typename F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr bool kHoldsRefs = false;
    static void read(F& out, const nlohmann::json& v, ReadContext&) {
        if (!v.is_number()) throwFieldError("a number", v);
        // Out of the type's range a value would turn into infinity.
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
            throwFieldError("a number within range", v);
        out = static_cast<F>(d);
    }
    static nlohmann::json write(const F& f, const Registry&) { return f; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr bool kHoldsRefs = false;
    static void read(std::string& out, const nlohmann::json& v, ReadContext&) {
        if (!v.is_string()) throwFieldError("a text", v);
        out = v.get<std::string>();
    }
    static nlohmann::json write(const std::string& s, const Registry&) { return s; }
};

template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool kHoldsRefs = false;
    static void read(E& out, const nlohmann::json& v, ReadContext& ctx) {
        int32_t n = 0;
        FieldCodec<int32_t>::read(n, v, ctx);
        out = static_cast<E>(n);
    }
    static nlohmann::json write(const E& e, const Registry&) { return static_cast<int32_t>(e); }
};

template <int N>
struct VecCodec {
    static constexpr bool kHoldsRefs = false;
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(V& out, const nlohmann::json& v, ReadContext& ctx) {
        // Remote texts write vectors as objects: {"x": 1, "y": 2}.
        if (v.is_object()) {
            static constexpr const char* kAxes[4] = {"x", "y", "z", "w"};
            V tmp;
            for (int i = 0; i < N; ++i) {
                auto axis = v.find(kAxes[i]);
                if (axis == v.end() || !axis->is_number()) throwFieldError("x, y numbers", v);
                FieldCodec<float>::read(tmp[i], *axis, ctx);
            }
            out = tmp;
            return;
        }
        if (!v.is_array() || v.size() != N) throwFieldError(std::to_string(N) + " numbers", v);
        V tmp;
        for (int i = 0; i < N; ++i) {
            if (!v[i].is_number()) throwFieldError(std::to_string(N) + " numbers", v);
            FieldCodec<float>::read(tmp[i], v[i], ctx);
        }
        out = tmp;
    }
    static nlohmann::json write(const V& x, const Registry&) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i)
            a.push_back(x[i]);
        return a;
    }
};
template <>
struct FieldCodec<Vec2> : VecCodec<2> {};
template <>
struct FieldCodec<Vec3> : VecCodec<3> {};
template <>
struct FieldCodec<Vec4> : VecCodec<4> {};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static constexpr bool kHoldsRefs = FieldCodec<T>::kHoldsRefs;
    static void read(std::vector<T>& out, const nlohmann::json& v, ReadContext& ctx) {
        if (!v.is_array()) throwFieldError("a list", v);
        std::vector<T> tmp(v.size());
        for (size_t i = 0; i < v.size(); ++i)
            FieldCodec<T>::read(tmp[i], v[i], ctx);
        out = std::move(tmp);
    }
    static nlohmann::json write(const std::vector<T>& list, const Registry& reg) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& x : list)
            a.push_back(FieldCodec<T>::write(x, reg));
        return a;
    }
    static void remap(std::vector<T>& list, const RefRemap& r) {
        if constexpr (kHoldsRefs)
            for (T& x : list)
                FieldCodec<T>::remap(x, r);
    }
};

// References to scene objects: the JSON value is the object's id in the scene file, or null.
template <>
struct FieldCodec<SceneObject*> {
    static constexpr bool kHoldsRefs = true;
    static void read(SceneObject*& out, const nlohmann::json& v, ReadContext& ctx) {
        out = v.is_null() ? nullptr : ctx.object(v);
    }
    static nlohmann::json write(SceneObject* const& o, const Registry&);
    static void remap(SceneObject*& o, const RefRemap& r) { o = r.map(o); }
};

// References to components: the id of the object that carries a component of the field's type.
template <typename C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static constexpr bool kHoldsRefs = true;
    static void read(C*& out, const nlohmann::json& v, ReadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        SceneObject* o = ctx.object(v);
        Component* c =
            componentOn(o, typeid(C), [](Component* x) { return dynamic_cast<C*>(x) != nullptr; });
        out = dynamic_cast<C*>(c);
    }
    static nlohmann::json write(C* const& c, const Registry& reg);
    static void remap(C*& c, const RefRemap& r) { c = dynamic_cast<C*>(r.map(c)); }
};

// References to assets, by library name. A field holds its asset through an AssetRef, so the
// library keeps what scene data uses loaded.
template <typename T>
inline constexpr bool kIsAssetRef = false;
template <typename A>
inline constexpr bool kIsAssetRef<AssetRef<A>> = true;

template <typename A>
struct FieldCodec<AssetRef<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static constexpr bool kHoldsRefs = false;
    static void read(AssetRef<A>& out, const nlohmann::json& v, ReadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) throwFieldError("an asset name", v);
        out = static_cast<A*>(findAsset(ctx.assets(), v.get<std::string>(), typeid(A)));
    }
    static nlohmann::json write(const AssetRef<A>& a, const Registry&) {
        return a ? nlohmann::json(a->name()) : nlohmann::json();
    }
};

template <typename A>
struct FieldCodec<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static_assert(!std::is_base_of_v<Asset, A>,
                  "a reflected asset field is an AssetRef<T>: a plain pointer would not keep the "
                  "asset loaded");
};

template <>
struct FieldCodec<EventList> {
    static constexpr bool kHoldsRefs = false;
    static void read(EventList& out, const nlohmann::json& v, ReadContext& ctx);
    static nlohmann::json write(const EventList& list, const Registry&);
};

// Any other class type is a nested record registered in the Registry.
template <typename R>
struct FieldCodec<R, std::enable_if_t<std::is_class_v<R> && !std::is_same_v<R, std::string> &&
                                      !std::is_base_of_v<Component, R> && !kIsList<R> &&
                                      !kIsAssetRef<R> && !std::is_same_v<R, EventList>>> {
    static constexpr bool kHoldsRefs = false;
    static void read(R& out, const nlohmann::json& v, ReadContext& ctx) {
        R tmp = out;
        readRecord(recordType(ctx.registry(), typeid(R)), &tmp, v, ctx);
        out = std::move(tmp);
    }
    static nlohmann::json write(const R& r, const Registry& reg) {
        return writeRecord(recordType(reg, typeid(R)), &r, reg);
    }
};

template <typename C>
nlohmann::json FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C>>>::write(
    C* const& c, const Registry& reg) {
    return c ? FieldCodec<SceneObject*>::write(&c->object(), reg) : nlohmann::json();
}

}  // namespace engine
