#include "engine/core/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/platform/file_io.h"

namespace engine {

namespace {

constexpr int kMaxDepth = SceneLoader::kMaxObjectDepth;

class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves references from one object: its own scope first, then the enclosing ones.
class LoaderContext : public ReadContext {
public:
    LoaderContext(Engine& engine, const std::unordered_map<std::string, SceneObject*>& ids)
        : engine_(engine), ids_(ids) {}
    void setScope(const std::string& scope) { scope_ = scope; }
    Registry& registry() override { return engine_.registry(); }
    Assets& assets() override { return engine_.assets(); }
    SceneObject* object(const nlohmann::json& ref) override {
        if (!ref.is_string() && !ref.is_number_integer()) throwFieldError("an object id", ref);
        const std::string id = ref.is_string() ? ref.get<std::string>() : ref.dump();
        std::string scope = scope_;
        while (true) {
            auto it = ids_.find(scope.empty() ? id : scope + "/" + id);
            if (it != ids_.end()) return it->second;
            if (scope.empty()) break;
            const size_t cut = scope.rfind('/');
            scope = cut == std::string::npos ? std::string() : scope.substr(0, cut);
        }
        throw FieldError("no object with id '" + id + "'");
    }

private:
    Engine& engine_;
    const std::unordered_map<std::string, SceneObject*>& ids_;
    std::string scope_;
};

std::string idOf(const nlohmann::json& desc, const std::string& source) {
    if (!desc.contains("id")) return {};
    const auto& id = desc["id"];
    if (id.is_string()) return id.get<std::string>();
    if (id.is_number_integer()) return id.dump();
    throw LoadError(source + ": object id must be a text or an integer, not " +
                    std::string(id.type_name()));
}

// Where a parse went too deep: the keys leading to the value, e.g. objects/components/speed.
std::string keyPath(const std::vector<std::string>& keys) {
    std::string path;
    for (const std::string& k : keys)
        if (!k.empty()) path += (path.empty() ? "" : "/") + k;  // lists have no key
    return path.empty() ? "the top level" : path;
}

// An object's component list, read in place: value() would copy every component's fields.
const nlohmann::json& componentsOf(const nlohmann::json& desc) {
    static const nlohmann::json none = nlohmann::json::array();
    const auto it = desc.find("components");
    return it != desc.end() ? *it : none;
}

Vec3 vec3Of(const nlohmann::json& v, const char* what, const std::string& where) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
        throw LoadError(where + ": " + what + " must be three numbers");
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const double d = v[static_cast<size_t>(i)].get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
            throw LoadError(where + ": " + what + " must be three numbers within range");
        out[i] = static_cast<float>(d);
    }
    return out;
}

}  // namespace

SceneLoader::~SceneLoader() {
    if (batchOpen_) fail();
}

nlohmann::json SceneLoader::parse(std::string_view text, const std::string& source,
                                  std::string& error) {
    std::vector<std::string> keys;  // key at each depth of the value being read
    std::string tooDeep;            // where the first over-deep value sits
    auto guard = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::key) {
            keys.resize(static_cast<size_t>(std::max(depth - 1, 0)));
            keys.push_back(parsed.get<std::string>());
        } else if ((event == Event::object_start || event == Event::array_start) &&
                   depth >= kMaxJsonDepth) {
            // Dropped unread: the parser itself keeps no recursion, only this value would.
            if (tooDeep.empty()) {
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
        j = nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return j;
}

bool SceneLoader::read(const std::string& relativePath) {
    const std::string path = engine_.assets().path(relativePath);
    const FileRead file = readWholeFile(FileSystem::os(), path, kMaxFileBytes);
    if (file.status != FileRead::Status::Ok) {
        if (file.status == FileRead::Status::Missing)
            engine_.log().error("scene file not found: {0}", path);
        else
            engine_.log().error("scene file {0} cannot be read: {1}", path, file.error);
        return false;
    }
    std::string error;
    nlohmann::json scene = parse(file.bytes, relativePath, error);
    if (scene.is_discarded()) {
        engine_.log().error("{0}", error);
        return false;
    }
    // The JSON must outlive the pending list, which points into it.
    merged_.push_back(std::move(scene));
    return readJson(merged_.back(), relativePath);
}

bool SceneLoader::readJson(const nlohmann::json& scene, const std::string& source) {
    try {
        if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
            throw LoadError(source + ": expected an object with an \"objects\" list");
        templates_ = scene.value("templates", nlohmann::json::object());
        if (scene.contains("materials")) engine_.assets().defineMaterials(scene["materials"]);
        for (const auto& desc : scene["objects"])
            flatten(desc, -1, "", source, 0);

        World& world = engine_.world();
        world.beginBatch();
        batchOpen_ = true;
        for (Pending& p : pending_) {
            const nlohmann::json& desc = *p.desc;
            if (desc.contains("name") && !desc["name"].is_string())
                throw LoadError(source + ": object '" + p.id + "': name must be a text");
            const std::string name = desc.value("name", p.id.empty() ? "Object" : p.id);
            const std::string where = source + ": object '" + name + "'";
            SceneObject* parent = p.parent >= 0 ? created_[static_cast<size_t>(p.parent)] : nullptr;
            SceneObject& o = world.createObject(name, parent);
            created_.push_back(&o);
            if (!p.id.empty()) ids_[p.id] = &o;
            if (desc.contains("tag")) {
                if (!desc["tag"].is_string()) throw LoadError(where + ": tag must be a text");
                o.setTag(desc["tag"].get<std::string>());
            }
            if (desc.contains("position"))
                o.setLocalPosition(vec3Of(desc["position"], "position", where));
            if (desc.contains("rotation"))
                o.setLocalEulerAngles(vec3Of(desc["rotation"], "rotation", where));
            if (desc.contains("scale")) o.setLocalScale(vec3Of(desc["scale"], "scale", where));
            if (desc.contains("active")) {
                if (!desc["active"].is_boolean())
                    throw LoadError(where + ": active must be true or false");
                o.setActive(desc["active"].get<bool>());
            }
            if (desc.contains("components") && !desc["components"].is_array())
                throw LoadError(where + ": components must be a list");
            for (const auto& cs : componentsOf(desc)) {
                if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string())
                    throw LoadError(where + ": component without a \"type\"");
                const std::string typeName = cs["type"].get<std::string>();
                const TypeInfo* type = engine_.registry().find(typeName);
                if (!type || !type->isComponent())
                    throw LoadError(where + ": unknown component type '" + typeName + "'");
                std::unique_ptr<Component> c = type->create();
                if (cs.contains("enabled")) {
                    if (!cs["enabled"].is_boolean())
                        throw LoadError(where + ": enabled must be true or false");
                    c->setEnabled(cs["enabled"].get<bool>());
                }
                o.addComponent(std::move(c));
            }
        }
        // Fields last, so that references may point forward in the file.
        LoaderContext ctx(engine_, ids_);
        for (size_t i = 0; i < pending_.size(); ++i) {
            const nlohmann::json& desc = *pending_[i].desc;
            SceneObject& o = *created_[i];
            ctx.setScope(pending_[i].scope);
            size_t ci = 0;
            for (const auto& cs : componentsOf(desc)) {
                Component& c = *o.components()[ci++];
                for (auto it = cs.begin(); it != cs.end(); ++it) {
                    if (it.key() == "type" || it.key() == "enabled") continue;
                    const Field* f = c.type().findField(it.key());
                    const std::string where =
                        source + ": object '" + o.name() + "', " + c.type().name() + "." + it.key();
                    if (!f) throw LoadError(where + ": unknown field");
                    try {
                        f->read(&c, it.value(), ctx);
                    } catch (const FieldError& e) {
                        throw LoadError(where + ": " + e.what());
                    }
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

void SceneLoader::flatten(const nlohmann::json& descIn, int parent, const std::string& scope,
                          const std::string& source, int depth) {
    if (depth > kMaxDepth) throw LoadError(source + ": objects nested too deeply");
    if (!descIn.is_object()) throw LoadError(source + ": an object entry is not a JSON object");
    if (pending_.size() >= SceneLoader::kMaxObjects)
        throw LoadError(source + ": more than " + std::to_string(SceneLoader::kMaxObjects) +
                        " objects" + templateChain());
    const nlohmann::json* desc = &descIn;
    std::string localId = idOf(descIn, source);
    std::string id = localId.empty() ? std::string() : (scope.empty() ? "" : scope + "/") + localId;
    std::string childScope = scope;

    if (descIn.contains("template")) {
        if (!descIn["template"].is_string()) throw LoadError(source + ": template must be a text");
        const std::string name = descIn["template"].get<std::string>();
        nlohmann::json merged;
        // Templates may build on templates; resolve the chain, innermost first.
        std::vector<const nlohmann::json*> chain{&descIn};
        std::string next = name;
        while (!next.empty()) {
            if (!templates_.contains(next))
                throw LoadError(source + ": unknown template '" + next + "'");
            if (!templates_[next].is_object())
                throw LoadError(source + ": template '" + next + "' is not a JSON object");
            chain.push_back(&templates_[next]);
            if (chain.size() > kMaxDepth) throw LoadError(source + ": templates nest too deeply");
            const auto& t = templates_[next];
            next = t.contains("template") && t["template"].is_string()
                       ? t["template"].get<std::string>()
                       : std::string();
        }
        merged = *chain.back();
        for (int i = static_cast<int>(chain.size()) - 2; i >= 0; --i) {
            const nlohmann::json& over = *chain[static_cast<size_t>(i)];
            for (auto it = over.begin(); it != over.end(); ++it) {
                const std::string& k = it.key();
                const std::string where =
                    source + ": template '" + name + "'" + (i == 0 ? " instance" : "") + ", " + k;
                if (k == "components" || k == "children") {
                    if (!it.value().is_array() || (merged.contains(k) && !merged[k].is_array()))
                        throw LoadError(where + " must be a list");
                    for (const auto& x : it.value())
                        merged[k].push_back(x);
                } else if (k == "fields") {
                    if (!it.value().is_object())
                        throw LoadError(where + " must be an object of component types");
                    for (auto f = it.value().begin(); f != it.value().end(); ++f) {
                        if (!f.value().is_object())
                            throw LoadError(where + "." + f.key() + " must be an object of fields");
                        bool found = false;
                        if (merged.contains("components") && !merged["components"].is_array())
                            throw LoadError(where + ": components must be a list");
                        for (auto& c : merged["components"])
                            if (c.is_object() && c.contains("type") && c["type"] == f.key()) {
                                for (auto v = f.value().begin(); v != f.value().end(); ++v)
                                    c[v.key()] = v.value();
                                found = true;
                                break;
                            }
                        if (!found)
                            throw LoadError(source + ": template '" + name + "' has no component " +
                                            f.key() + " to set fields on");
                    }
                } else if (k != "template") {
                    merged[k] = it.value();
                }
            }
        }
        merged.erase("template");
        merged.erase("fields");
        if (id.empty())
            id = (scope.empty() ? "" : scope + "/") + "#" + std::to_string(pending_.size());
        childScope = id;  // the copy's own ids live under the instance id
        merged_.push_back(std::move(merged));
        desc = &merged_.back();
        expanding_.push_back(name);
    }
    const bool expanded = desc != &descIn;

    if (!id.empty() && !seenIds_.insert(id).second)
        throw LoadError(source + ": duplicate object id '" + id + "'");
    pending_.push_back({desc, parent, id, childScope});
    const int self = static_cast<int>(pending_.size()) - 1;
    if (desc->contains("children")) {
        if (!(*desc)["children"].is_array()) throw LoadError(source + ": children must be a list");
        for (const auto& child : (*desc)["children"])
            flatten(child, self, childScope, source, depth + 1);
    }
    if (expanded) expanding_.pop_back();
}

std::string SceneLoader::templateChain() const {
    if (expanding_.empty()) return {};
    std::string chain;
    for (const std::string& t : expanding_)
        chain += (chain.empty() ? "" : " > ") + t;
    return " (while copying templates " + chain + ")";
}

void SceneLoader::fail() {
    World& world = engine_.world();
    for (SceneObject* o : created_)
        if (!o->parent()) world.destroy(*o);
    if (batchOpen_) {
        // Close the batch without waking anything, then remove the objects at once.
        for (SceneObject* o : created_)
            o->setActive(false);
        world.endBatch();
        batchOpen_ = false;
    }
    world.processDestroys();
    created_.clear();
    ids_.clear();
    pending_.clear();
    expanding_.clear();
}

void SceneLoader::commit() {
    if (!batchOpen_) return;
    batchOpen_ = false;
    engine_.world().endBatch();
}

}  // namespace engine
