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
// A document is first compiled into a ScenePlan (every check of its shape made once), then built:
// a plan can be built again and again without the document. Building is all or nothing:
// objects are created in a batch, every field and reference is read and checked, and only
// `commit` wakes them. On error nothing of the new scene remains.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class SceneObject;
class ScenePlan;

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

    // True when a text nests deeper than parse() accepts (brackets inside strings not counted).
    static bool nestsTooDeep(std::string_view text);

    explicit SceneLoader(Engine& engine) : engine_(engine) {}
    ~SceneLoader();

    // Reads `relativePath` under the asset folder. False, with the reason logged, on error.
    bool read(const std::string& relativePath);
    // The text of a scene file under the asset folder; false, with the reason logged, when
    // it is missing, too large or cannot be read.
    bool readText(const std::string& relativePath, std::string& text);
    // Reads a scene from JSON already in memory; `source` names it in messages.
    bool readJson(const nlohmann::json& scene, const std::string& source);
    // Compiles a document for build(); null, with the reason logged, on error.
    std::unique_ptr<ScenePlan> compile(const nlohmann::json& scene, const std::string& source);
    // The same for a document handed over, whose values move into the plan.
    std::unique_ptr<ScenePlan> compile(nlohmann::json&& scene, const std::string& source);
    // The same for a scene text, compiled as it is read (ScenePlan::compileText).
    std::unique_ptr<ScenePlan> compileText(std::string_view text, const std::string& source);
    // The plan of the scene file `relativePath` under the asset folder: its baked plan when
    // one lies beside it and matches the text (ScenePlanFile), else the text compiled. A baked
    // plan that is there but does not fit is refused with a warning. Null, with the reason
    // logged, when the file cannot be read or does not compile.
    std::unique_ptr<ScenePlan> compileFile(const std::string& relativePath);
    // Builds the objects of a compiled scene. False, with the reason logged, on error. The plan
    // must outlive the build; it remembers the references it resolved for the next build.
    bool build(ScenePlan& plan);
    // Wakes the new objects: awake and enable steps of all of them, in scene order.
    void commit();

    const std::vector<SceneObject*>& objects() const { return created_; }

private:
    std::unique_ptr<ScenePlan> readBakedPlan(const std::string& relativePath,
                                             std::string_view text);
    void fail();

    Engine& engine_;
    std::vector<SceneObject*> created_;  // in the plan's object order
    bool batchOpen_ = false;             // a world batch is open
};

}  // namespace engine
