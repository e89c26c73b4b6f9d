/*
 * Takes a scene from text or JSON to live objects. File loads pass through readText and then
 * either readBakedPlan or compileText; both routes end in a ScenePlan, which build() turns into
 * objects. build() records them in created_ and leaves a world batch open, so a successful build
 * must be followed by commit(). Otherwise fail(), called on an exception or by the destructor,
 * takes the objects back out. The local helpers resolve references between the objects and measure
 * JSON nesting.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene_plan.h"
#include "engine/core/scene_plan_file.h"
#include "engine/platform/file_io.h"

namespace engine {

namespace {

// Carries a message that already names the source, object, component and field. build() throws it
// from inside its FieldError handler, so it goes straight to the outer std::exception handler,
// which logs it and rolls back.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves references of one object through the plan; the objects built so far stand in
// for the plan's object indices.
class PlanContext : public ReadContext {
public:
    // Only references are kept, so the engine, plan and object list must outlive the context.
    PlanContext(Engine& engine, ScenePlan& plan, const std::vector<SceneObject*>& created)
        : engine_(engine), plan_(plan), created_(created) {}
    void setScope(uint32_t scope) { scope_ = scope; }
    Registry& registry() override { return engine_.registry(); }
    Assets& assets() override { return engine_.assets(); }
    SceneObject* object(const nlohmann::json& ref) override {
        // Ids may be written as strings or integers: for the integer 7, dump() gives the text "7",
        // the same text as for the string "7".
        if (!ref.is_string() && !ref.is_number_integer()) throwFieldError("an object id", ref);
        const std::string id = ref.is_string() ? ref.get<std::string>() : ref.dump();
        const int32_t index = plan_.resolve(ref, id, scope_);
        if (index < 0) throw FieldError("no object with id '" + id + "'");
        // The plan's index is used directly on the object list, so every object must have been
        // created before the first reference is read.
        return created_[static_cast<size_t>(index)];
    }

private:
    Engine& engine_;
    ScenePlan& plan_;
    const std::vector<SceneObject*>& created_;
    uint32_t scope_ = 0;
};

// Where a parse went too deep: the keys leading to the value, e.g. objects/components/speed.
std::string keyPath(const std::vector<std::string>& keys) {
    std::string path;
    // Empty entries stand for list levels and are skipped: "objects", "", "speed" becomes
    // "objects/speed". The result is not empty even when every level is a list, and parse() relies
    // on that to tell that the limit was passed.
    for (const std::string& k : keys)
        if (!k.empty()) path += (path.empty() ? "" : "/") + k;  // lists have no key
    return path.empty() ? "the top level" : path;
}

// The deepest nesting of lists and objects in a JSON text, brackets inside strings not
// counted. A text that is not JSON gets some number; the parser then refuses it.
int deepestNesting(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string. A backslash at the
            // very end of the text only moves i past the size, which ends the loop.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before it is compared, so [{"a": "]"}] gives 2: the bracket
            // inside the string does not count.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

SceneLoader::~SceneLoader() {
    // An open batch here means build() succeeded but commit() was not called; the objects are
    // removed instead of being left asleep in an open batch. The engine must therefore outlive the
    // loader.
    if (batchOpen_) fail();
}

nlohmann::json SceneLoader::parse(std::string_view text, const std::string& source,
                                  std::string& error) {
    // Most texts nest shallowly: they parse without the per-event guard below, which copies
    // every key. Only a text that goes too deep is parsed again to say where.
    if (!nestsTooDeep(text)) {
        // With exceptions turned off, a syntax error comes back as a discarded value.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) error = source + ": not valid JSON";
        return j;
    }
    std::vector<std::string> keys;  // key at each depth of the value being read
    std::string tooDeep;            // where the first over-deep value sits
    // The parser reports how many levels are already open: 0 for the outermost value, 1 for a key
    // of the outermost object. A value starting at depth 256 would thus be level 257 and is
    // refused.
    auto guard = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::key) {
            // Cuts off keys of finished siblings and pads list levels with empty names. In
            // {"objects": [{"components": ...}]} the second key arrives at depth 3, so the list
            // becomes "objects", "", "components".
            keys.resize(static_cast<size_t>(std::max(depth - 1, 0)));
            keys.push_back(parsed.get<std::string>());
        } else if ((event == Event::object_start || event == Event::array_start) &&
                   depth >= kMaxJsonDepth) {
            // Dropped unread: the parser itself keeps no recursion, only this value would.
            if (tooDeep.empty()) {
                // Keys left over from deeper values that are already closed do not belong to this
                // path. The list may also be shorter than the depth, when the innermost levels are
                // lists.
                keys.resize(std::min(keys.size(), static_cast<size_t>(depth)));
                tooDeep = keyPath(keys);
            }
            return false;
        }
        return true;
    };
    nlohmann::json j = nlohmann::json::parse(text, guard, false);
    if (j.is_discarded()) {
        error = source + ": not valid JSON";
    } else if (!tooDeep.empty()) {
        error = source + ": value nested deeper than " + std::to_string(kMaxJsonDepth) +
                " levels at " + tooDeep;
        // The parse itself succeeded, but with the deep value left out. Discarding the whole
        // result keeps callers from using a document with a hole in it.
        j = nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return j;
}

bool SceneLoader::nestsTooDeep(std::string_view text) {
    // A text of exactly 256 levels already gives true. That sends it through the guarded parse,
    // which still accepts it, since its levels start at depths 0 to 255.
    return deepestNesting(text) >= kMaxJsonDepth;
}

bool SceneLoader::readText(const std::string& relativePath, std::string& text) {
    const std::string path = engine_.assets().path(relativePath);
    FileRead file = readWholeFile(FileSystem::os(), path, kMaxFileBytes);
    if (file.status != FileRead::Status::Ok) {
        if (file.status == FileRead::Status::Missing)
            engine_.log().error("scene file not found: {0}", path);
        else
            engine_.log().error("scene file {0} cannot be read: {1}", path, file.error);
        return false;
    }
    text = std::move(file.bytes);
    return true;
}

bool SceneLoader::read(const std::string& relativePath) {
    const std::unique_ptr<ScenePlan> plan = compileFile(relativePath);
    // The plan is needed only during the build, so it may go when this returns. On success the
    // objects still wait for commit().
    return plan && build(*plan);
}

std::unique_ptr<ScenePlan> SceneLoader::compileFile(const std::string& relativePath) {
    std::string text;
    if (!readText(relativePath, text)) return nullptr;
    // The scene text is read even when a baked plan exists, because the key that the baked plan is
    // checked against is computed from that text.
    if (std::unique_ptr<ScenePlan> plan = readBakedPlan(relativePath, text)) return plan;
    return compileText(text, relativePath);
}

std::unique_ptr<ScenePlan> SceneLoader::readBakedPlan(const std::string& relativePath,
                                                      std::string_view text) {
    const std::string path = engine_.assets().path(ScenePlanFile::pathFor(relativePath));
    const FileRead file = readWholeFile(FileSystem::os(), path, ScenePlanFile::kMaxFileBytes);
    if (file.status == FileRead::Status::Missing) return nullptr;  // not baked: compiled
    std::string why = file.error;
    std::unique_ptr<ScenePlan> plan;
    // A file that exists but could not be read skips this step and keeps its read error as the
    // reason in the warning below.
    if (file.status == FileRead::Status::Ok)
        plan = ScenePlanFile::read(file.bytes, ScenePlanFile::keyOf(text), relativePath,
                                   engine_.registry(), why);
    if (!plan)
        engine_.log().warning("baked scene plan {0} not used ({1}); compiling {2} instead", path,
                              why, relativePath);
    return plan;
}

bool SceneLoader::readJson(const nlohmann::json& scene, const std::string& source) {
    const std::unique_ptr<ScenePlan> plan = compile(scene, source);
    return plan && build(*plan);
}

std::unique_ptr<ScenePlan> SceneLoader::compile(const nlohmann::json& scene,
                                                const std::string& source) {
    std::string error;
    std::unique_ptr<ScenePlan> plan = ScenePlan::compile(scene, source, engine_.registry(), error);
    if (!plan) engine_.log().error("scene load failed: {0}", error);
    return plan;
}

std::unique_ptr<ScenePlan> SceneLoader::compile(nlohmann::json&& scene, const std::string& source) {
    std::string error;
    std::unique_ptr<ScenePlan> plan =
        ScenePlan::compile(std::move(scene), source, engine_.registry(), error);
    if (!plan) engine_.log().error("scene load failed: {0}", error);
    return plan;
}

std::unique_ptr<ScenePlan> SceneLoader::compileText(std::string_view text,
                                                    const std::string& source) {
    std::string error;
    bool unreadable = false;
    std::unique_ptr<ScenePlan> plan =
        ScenePlan::compileText(text, source, engine_.registry(), error, unreadable);
    if (!plan) {
        if (unreadable)
            engine_.log().error("{0}", error);
        else
            engine_.log().error("scene load failed: {0}", error);
    }
    return plan;
}

// Works in two passes: first all objects with their components, then all field values. Entry i of
// created_ must be object i of the plan, so the list has to be empty on entry; commit() does not
// clear it, so each build needs a fresh loader.
bool SceneLoader::build(ScenePlan& plan) {
    try {
        if (!plan.materials().is_null()) engine_.assets().defineMaterials(plan.materials());
        World& world = engine_.world();
        world.beginBatch();
        // Set only once the batch is really open, so that an earlier exception, such as one from
        // the materials, does not make fail() close a batch that was not begun.
        batchOpen_ = true;
        const auto& objects = plan.objects();
        const auto& components = plan.components();
        created_.reserve(objects.size());
        for (const ScenePlan::Object& p : objects) {
            // A parent must come before its children in the plan, since its index is looked up
            // among the objects created so far. A negative index means a root object.
            SceneObject* parent = p.parent >= 0 ? created_[static_cast<size_t>(p.parent)] : nullptr;
            SceneObject& o = world.createObject(plan.text(p.name), parent);
            // Recorded before the setters and components below, so that fail() also finds this
            // object if one of them throws.
            created_.push_back(&o);
            if (p.tag >= 0) o.setTag(plan.text(static_cast<uint32_t>(p.tag)));
            // Only values marked in the bit set are applied; the others stay as createObject left
            // them.
            if (p.has & ScenePlan::kPosition) o.setLocalPosition(p.position);
            if (p.has & ScenePlan::kRotation) o.setLocalEulerAngles(p.rotation);
            if (p.has & ScenePlan::kScale) o.setLocalScale(p.scale);
            if (p.has & ScenePlan::kActive) o.setActive(p.active);
            for (uint32_t i = 0; i < p.componentCount; ++i) {
                // Each object owns a run of the shared component list: with firstComponent 5 and
                // componentCount 2 it takes entries 5 and 6.
                const ScenePlan::Component& cp = components[p.firstComponent + i];
                std::unique_ptr<Component> c = cp.type->create();
                // Three states: negative leaves the component's own default, 0 disables it, and a
                // positive value enables it.
                if (cp.enabled >= 0) c->setEnabled(cp.enabled != 0);
                o.addComponent(std::move(c));
            }
        }
        // Fields last, so that references may point forward in the file.
        PlanContext ctx(engine_, plan, created_);
        for (size_t i = 0; i < objects.size(); ++i) {
            const ScenePlan::Object& p = objects[i];
            SceneObject& o = *created_[i];
            // Must be set before this object's fields are read, since the context passes the scope
            // on with every id it looks up.
            ctx.setScope(p.scope);
            for (uint32_t ci = 0; ci < p.componentCount; ++ci) {
                const ScenePlan::Component& cp = components[p.firstComponent + ci];
                // Relies on the first pass having added components in plan order, with nothing
                // else ahead of them on the object.
                Component& c = *o.components()[ci];
                for (uint32_t fi = 0; fi < cp.fieldCount; ++fi) {
                    const ScenePlan::FieldValue& f = plan.fields()[cp.firstField + fi];
                    if (f.field) {
                        try {
                            f.field->read(&c, f.value, ctx);
                            continue;
                        } catch (const FieldError& e) {
                            throw LoadError(plan.source() + ": object '" + o.name() + "', " +
                                            c.type().name() + "." + plan.text(f.key) + ": " +
                                            e.what());
                        }
                    }
                    // Reached only for a name without a matching field, as a successful read
                    // continues the loop and a failed one throws.
                    throw LoadError(plan.source() + ": object '" + o.name() + "', " +
                                    c.type().name() + "." + plan.text(f.key) + ": unknown field");
                }
            }
        }
        return true;
    } catch (const std::exception& e) {
        engine_.log().error("scene load failed: {0}", e.what());
        fail();
        return false;
    }
}

void SceneLoader::fail() {
    World& world = engine_.world();
    // Only roots are handed over, so children must go with their parents. The objects are still
    // used below, which works because removal waits for processDestroys().
    for (SceneObject* o : created_)
        if (!o->parent()) world.destroy(*o);
    if (batchOpen_) {
        // Close the batch without waking anything, then remove the objects at once.
        for (SceneObject* o : created_)
            o->setActive(false);
        world.endBatch();
        batchOpen_ = false;
    }
    // The pointers in created_ are dead after this, so the list is cleared right away.
    world.processDestroys();
    created_.clear();
}

void SceneLoader::commit() {
    if (!batchOpen_) return;
    // Cleared before the batch closes, so that the destructor does not roll back objects that have
    // begun to wake. A second commit() does nothing, and created_ stays filled for objects().
    batchOpen_ = false;
    engine_.world().endBatch();
}

}  // namespace engine
