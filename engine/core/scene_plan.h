// scene_plan — a scene document compiled once into what building its objects needs.
//
// Owns: the objects of one scene file in scene order with their parent links, names and tags
// (interned), transforms already decoded, their components with the registered type resolved,
// and each field value beside the field that reads it. Templates are expanded, ids are scoped
// and checked, and every check that depends on the document's shape alone has been made, so a
// build only creates objects and runs the field readers. The JSON document it came from can
// be dropped: a plan is a small fraction of it.
// Depends on: reflection (types and fields), nlohmann/json (field values stay JSON, as the
// field readers take them).
//
// References are resolved through the plan's scoped ids; the first build remembers each
// reference it resolved (by the address of its value, which the plan owns), so later builds
// skip the scope walk.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Registry;
class TypeInfo;
struct Field;

class ScenePlan {
public:
    // What an object sets beyond its defaults.
    enum Has : uint8_t {
        kPosition = 1,
        kRotation = 2,
        kScale = 4,
        kActive = 8,
    };

    struct Object {
        uint32_t name = 0;            // string index
        int32_t parent = -1;          // object index, or -1 for a root
        int32_t tag = -1;             // string index, or -1: untagged
        uint32_t scope = 0;           // string index of the id prefix references start from
        uint8_t has = 0;              // Has bits
        bool active = true;           // own active flag, when kActive
        Vec3 position{0.0f};          // local, when kPosition
        Vec3 rotation{0.0f};          // local Euler degrees, when kRotation
        Vec3 scale{1.0f};             // local, when kScale
        uint32_t firstComponent = 0;  // into components
        uint32_t componentCount = 0;
    };
    struct Component {
        const TypeInfo* type = nullptr;  // registered component type
        int8_t enabled = -1;             // -1: as the type starts, else 0 or 1
        uint32_t firstField = 0;         // into fields
        uint32_t fieldCount = 0;
    };
    struct FieldValue {
        const Field* field = nullptr;  // the registered field that reads the value
        uint32_t key = 0;              // string index of the name as written
        nlohmann::json value;          // as in the document
    };

    // Compiles `scene` against the registered types; `source` names it in messages. On error
    // returns null and `error` says what is wrong, naming the file and the object.
    static std::unique_ptr<ScenePlan> compile(const nlohmann::json& scene, std::string source,
                                              const Registry& registry, std::string& error);
    // The same for a document handed over: its values move into the plan instead of being
    // copied, and what is left of it is only fit to be dropped.
    static std::unique_ptr<ScenePlan> compile(nlohmann::json&& scene, std::string source,
                                              const Registry& registry, std::string& error);

    // Compiles a scene text as it is read, without the whole document standing in memory: the
    // same plan and the same errors as parsing (SceneLoader::parse) and compiling it.
    // `unreadable` tells a text that is no JSON (or nests too deeply) from a bad scene.
    static std::unique_ptr<ScenePlan> compileText(std::string_view text, std::string source,
                                                  const Registry& registry, std::string& error,
                                                  bool& unreadable);

    const std::string& source() const { return source_; }
    const std::string& text(uint32_t index) const { return strings_[index]; }
    const std::vector<Object>& objects() const { return objects_; }
    const std::vector<Component>& components() const { return components_; }
    const std::vector<FieldValue>& fields() const { return fields_; }
    const nlohmann::json& materials() const { return materials_; }

    // The object index a reference names from `scope`: its own scope first, then the enclosing
    // ones; -1 when no object has that id. `ref` must be a value this plan owns.
    int32_t resolve(const nlohmann::json& ref, const std::string& id, uint32_t scope);

private:
    friend class ScenePlanCompiler;
    friend class ScenePlanFile;  // stores and restores a plan whole

    std::string source_;                                           // file name for messages
    nlohmann::json materials_;                                     // the document's material list
    std::vector<std::string> strings_;                             // interned names, tags, scopes
    std::vector<Object> objects_;                                  // scene order
    std::vector<Component> components_;                            // by object, in order
    std::vector<FieldValue> fields_;                               // by component, in order
    std::unordered_map<std::string, int32_t> ids_;                 // scoped id → object index
    std::unordered_map<const nlohmann::json*, int32_t> resolved_;  // reference → object index
};

}  // namespace engine
