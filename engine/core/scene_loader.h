// scene_loader — builds scene objects from a scene file.
//
// A scene file is JSON:
//   { "materials": [ {"name", "color", ...} ],
//     "templates": { "checkpoint": { object... } },
//     "objects":   [ object... ] }
// An object is { "id", "name", "tag", "active", "position", "rotation" (Euler degrees),
// "scale", "components": [ {"type": "T", "enabled": bool, <field>: <value>...} ],
// "children": [ object... ], "template": "name", "fields": {"T": {<field>: <value>}} }.
// "template" copies a template object (with its children) under this object's id; the
// instance's own keys replace the template's, its components are added, and "fields" sets
// fields of the template's components by type. Ids inside a template are local to each copy.
// References are ids; a reference from inside a template copy finds the copy's own ids first.
//
// Limits: a scene file is at most kMaxFileBytes, its JSON nests at most kMaxJsonDepth levels
// (objects, lists and field values alike, so no copy or dump of a value can exhaust the stack),
// children and template chains nest at most kMaxObjectDepth levels, and a scene expands to at
// most kMaxObjects objects after templates are copied.
//
// Reading is all or nothing: objects are created in a batch, every type, field and reference
// is checked, and only `commit` wakes them. On error nothing of the new scene remains.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

class SceneLoader {
public:
    static constexpr size_t kMaxFileBytes = 64u << 20;  // one scene file
    static constexpr int kMaxJsonDepth = 256;           // nesting of any JSON value
    static constexpr int kMaxObjectDepth = 64;          // nesting of children and templates
    static constexpr size_t kMaxObjects = 200000;       // objects of one scene, templates expanded

    // Parses JSON text read from `source`, refusing values nested deeper than kMaxJsonDepth.
    // On error the result is discarded and `error` says where the text went wrong.
    static nlohmann::json parse(std::string_view text, const std::string& source,
                                std::string& error);

    explicit SceneLoader(Engine& engine) : engine_(engine) {}
    ~SceneLoader();

    // Reads `relativePath` under the asset folder. False, with the reason logged, on error.
    bool read(const std::string& relativePath);
    // Reads a scene from JSON already in memory; `source` names it in messages.
    bool readJson(const nlohmann::json& scene, const std::string& source);
    // Wakes the new objects: awake and enable steps of all of them, in scene order.
    void commit();

    const std::vector<SceneObject*>& objects() const { return created_; }

private:
    struct Pending {
        const nlohmann::json* desc;  // object description, merged with its template
        int parent;                  // index in pending_, or -1
        std::string id;              // scoped id
        std::string scope;           // id prefix for references from this object
    };

    void flatten(const nlohmann::json& desc, int parent, const std::string& scope,
                 const std::string& source, int depth);
    std::string templateChain() const;
    void fail();

    Engine& engine_;
    nlohmann::json templates_;                           // by name
    std::vector<Pending> pending_;                       // in scene order
    std::deque<nlohmann::json> merged_;                  // storage of template copies
    std::vector<SceneObject*> created_;                  // same order as pending_
    std::unordered_map<std::string, SceneObject*> ids_;  // scoped id → object
    std::unordered_set<std::string> seenIds_;            // scoped ids read so far
    std::vector<std::string> expanding_;                 // templates being copied, outermost first
    bool batchOpen_ = false;                             // a world batch is open
};

}  // namespace engine
