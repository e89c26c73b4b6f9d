#include "engine/core/scene_plan.h"

#include <cmath>
#include <deque>
#include <limits>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/reflection.h"
#include "engine/core/scene_loader.h"

namespace engine {

namespace {

constexpr int kMaxDepth = SceneLoader::kMaxObjectDepth;

class CompileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string idOf(const nlohmann::json& desc, const std::string& source) {
    const auto it = desc.find("id");
    if (it == desc.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return it->dump();
    throw CompileError(source + ": object id must be a text or an integer, not " +
                       std::string(it->type_name()));
}

const std::string kUnnamed = "Object";  // the name of an object that has neither name nor id

template <typename Where>
Vec3 vec3Of(const nlohmann::json& v, const char* what, const Where& where) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
        throw CompileError(where() + ": " + what + " must be three numbers");
    Vec3 out;
    for (int i = 0; i < 3; ++i) {
        const double d = v[static_cast<size_t>(i)].get<double>();
        if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
            throw CompileError(where() + ": " + what + " must be three numbers within range");
        out[i] = static_cast<float>(d);
    }
    return out;
}

}  // namespace

// Walks the document once: templates expanded, ids scoped, every object checked and laid out.
class ScenePlanCompiler {
public:
    // With `consume`, the document's field values are moved into the plan: the caller hands
    // the document over and drops it after.
    ScenePlanCompiler(ScenePlan& plan, const Registry& registry, bool consume)
        : plan_(plan), registry_(registry), consume_(consume) {}

    void compile(const nlohmann::json& scene, std::string sourceName) {
        begin(std::move(sourceName));
        if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array())
            throw CompileError(plan_.source_ + ": expected an object with an \"objects\" list");
        const auto templates = scene.find("templates");
        setTemplates(templates != scene.end() ? &*templates : nullptr);
        if (const auto materials = scene.find("materials"); materials != scene.end())
            plan_.materials_ = *materials;
        for (const auto& desc : scene["objects"])
            add(desc);
        finish();
    }

    // A document read entry by entry: begin, the templates and materials, each entry of the
    // object list in order, finish.
    void begin(std::string sourceName) {
        plan_.source_ = std::move(sourceName);
        intern("");  // string 0: the empty scope
    }
    void setTemplates(const nlohmann::json* templates) { templates_ = templates; }
    void setMaterials(nlohmann::json materials) { plan_.materials_ = std::move(materials); }
    // One entry of the object list. Its tree is flattened at once, and a fault of shape (ids,
    // templates, nesting) ends the compile there. Its objects are then laid out; the first
    // object that does not lay is reported by finish(), once every later entry has been
    // flattened: a fault of shape anywhere in the file is reported before it, as a walk of
    // the whole document would.
    void add(const nlohmann::json& desc) {
        const size_t first = pending_.size();
        flatten(desc, -1, "", 0);
        if (layError_.empty()) {
            try {
                for (size_t i = first; i < pending_.size(); ++i)
                    lay(i);
            } catch (const CompileError& e) {
                layError_ = e.what();
            }
        }
        merged_.clear();  // the laid objects no longer need their template copies
        for (size_t i = first; i < pending_.size(); ++i)
            pending_[i] = {};
    }
    void finish() {
        if (!layError_.empty()) throw CompileError(layError_);
        plan_.strings_.shrink_to_fit();
        plan_.objects_.shrink_to_fit();
        plan_.components_.shrink_to_fit();
        plan_.fields_.shrink_to_fit();
    }

private:
    struct Pending {
        const nlohmann::json* desc = nullptr;  // object description, merged with its template
        int parent = -1;                       // index in pending_, or -1
        std::string id;                        // scoped id
        std::string scope;                     // id prefix for references from this object
    };

    uint32_t intern(const std::string& s) {
        const auto [it, added] =
            interned_.try_emplace(s, static_cast<uint32_t>(plan_.strings_.size()));
        if (added) plan_.strings_.push_back(s);
        return it->second;
    }

    const nlohmann::json* findTemplate(const std::string& name) const {
        if (!templates_ || !templates_->is_object()) return nullptr;
        const auto it = templates_->find(name);
        return it == templates_->end() ? nullptr : &*it;
    }

    // An object's description with its template chain laid under it, innermost first.
    nlohmann::json expand(const nlohmann::json& descIn, const std::string& name) {
        const std::string& source = plan_.source_;
        std::vector<const nlohmann::json*> chain{&descIn};
        std::string next = name;
        while (!next.empty()) {
            const nlohmann::json* t = findTemplate(next);
            if (!t) throw CompileError(source + ": unknown template '" + next + "'");
            if (!t->is_object())
                throw CompileError(source + ": template '" + next + "' is not a JSON object");
            chain.push_back(t);
            if (chain.size() > kMaxDepth)
                throw CompileError(source + ": templates nest too deeply");
            next = t->contains("template") && (*t)["template"].is_string()
                       ? (*t)["template"].get<std::string>()
                       : std::string();
        }
        nlohmann::json merged = *chain.back();
        for (int i = static_cast<int>(chain.size()) - 2; i >= 0; --i) {
            const nlohmann::json& over = *chain[static_cast<size_t>(i)];
            for (auto it = over.begin(); it != over.end(); ++it) {
                const std::string& k = it.key();
                const std::string where =
                    source + ": template '" + name + "'" + (i == 0 ? " instance" : "") + ", " + k;
                if (k == "components" || k == "children") {
                    if (!it.value().is_array() || (merged.contains(k) && !merged[k].is_array()))
                        throw CompileError(where + " must be a list");
                    for (const auto& x : it.value())
                        merged[k].push_back(x);
                } else if (k == "fields") {
                    setTemplateFields(merged, it.value(), name, where);
                } else if (k != "template") {
                    merged[k] = it.value();
                }
            }
        }
        merged.erase("template");
        merged.erase("fields");
        return merged;
    }

    void setTemplateFields(nlohmann::json& merged, const nlohmann::json& fields,
                           const std::string& name, const std::string& where) {
        if (!fields.is_object())
            throw CompileError(where + " must be an object of component types");
        for (auto f = fields.begin(); f != fields.end(); ++f) {
            if (!f.value().is_object())
                throw CompileError(where + "." + f.key() + " must be an object of fields");
            bool found = false;
            if (merged.contains("components") && !merged["components"].is_array())
                throw CompileError(where + ": components must be a list");
            for (auto& c : merged["components"])
                if (c.is_object() && c.contains("type") && c["type"] == f.key()) {
                    for (auto v = f.value().begin(); v != f.value().end(); ++v)
                        c[v.key()] = v.value();
                    found = true;
                    break;
                }
            if (!found)
                throw CompileError(plan_.source_ + ": template '" + name + "' has no component " +
                                   f.key() + " to set fields on");
        }
    }

    void flatten(const nlohmann::json& descIn, int parent, const std::string& scope, int depth) {
        const std::string& source = plan_.source_;
        if (depth > kMaxDepth) throw CompileError(source + ": objects nested too deeply");
        if (!descIn.is_object())
            throw CompileError(source + ": an object entry is not a JSON object");
        if (pending_.size() >= SceneLoader::kMaxObjects)
            throw CompileError(source + ": more than " + std::to_string(SceneLoader::kMaxObjects) +
                               " objects" + templateChain());
        const nlohmann::json* desc = &descIn;
        const std::string localId = idOf(descIn, source);
        std::string id =
            localId.empty() ? std::string() : (scope.empty() ? "" : scope + "/") + localId;
        std::string childScope = scope;

        const auto templateName = descIn.find("template");
        if (templateName != descIn.end()) {
            if (!templateName->is_string())
                throw CompileError(source + ": template must be a text");
            const std::string name = templateName->get<std::string>();
            merged_.push_back(expand(descIn, name));
            desc = &merged_.back();
            if (id.empty())
                id = (scope.empty() ? "" : scope + "/") + "#" + std::to_string(pending_.size());
            childScope = id;  // the copy's own ids live under the instance id
            expanding_.push_back(name);
        }
        const bool expanded = desc != &descIn;

        if (!id.empty() &&
            !plan_.ids_.try_emplace(id, static_cast<int32_t>(pending_.size())).second)
            throw CompileError(source + ": duplicate object id '" + id + "'");
        pending_.push_back({desc, parent, id, childScope});
        const int self = static_cast<int>(pending_.size()) - 1;
        if (const auto children = desc->find("children"); children != desc->end()) {
            if (!children->is_array()) throw CompileError(source + ": children must be a list");
            for (const auto& child : *children)
                flatten(child, self, childScope, depth + 1);
        }
        if (expanded) expanding_.pop_back();
    }

    std::string templateChain() const {
        if (expanding_.empty()) return {};
        std::string chain;
        for (const std::string& t : expanding_)
            chain += (chain.empty() ? "" : " > ") + t;
        return " (while copying templates " + chain + ")";
    }

    // The object's own keys and its components, checked in the order a reader meets them.
    void lay(size_t index) {
        const Pending& p = pending_[index];
        const std::string& source = plan_.source_;
        // One walk over the keys, then the checks in their fixed order.
        const nlohmann::json *name = nullptr, *tag = nullptr, *position = nullptr,
                             *rotation = nullptr, *scale = nullptr, *active = nullptr,
                             *components = nullptr;
        const std::pair<const char*, const nlohmann::json**> slots[] = {
            {"name", &name},
            {"tag", &tag},
            {"position", &position},
            {"rotation", &rotation},
            {"scale", &scale},
            {"active", &active},
            {"components", &components}};
        for (auto it = p.desc->begin(); it != p.desc->end(); ++it)
            for (const auto& [key, slot] : slots)
                if (it.key() == key) {
                    *slot = &it.value();
                    break;
                }
        ScenePlan::Object o;
        o.parent = p.parent;
        o.scope = intern(p.scope);
        if (name && !name->is_string())
            throw CompileError(source + ": object '" + p.id + "': name must be a text");
        const std::string& objectName = name           ? name->get_ref<const std::string&>()
                                        : p.id.empty() ? kUnnamed
                                                       : p.id;
        o.name = intern(objectName);
        const auto where = [&] { return source + ": object '" + objectName + "'"; };
        if (tag) {
            if (!tag->is_string()) throw CompileError(where() + ": tag must be a text");
            o.tag = static_cast<int32_t>(intern(tag->get_ref<const std::string&>()));
        }
        if (position) {
            o.position = vec3Of(*position, "position", where);
            o.has |= ScenePlan::kPosition;
        }
        if (rotation) {
            o.rotation = vec3Of(*rotation, "rotation", where);
            o.has |= ScenePlan::kRotation;
        }
        if (scale) {
            o.scale = vec3Of(*scale, "scale", where);
            o.has |= ScenePlan::kScale;
        }
        if (active) {
            if (!active->is_boolean())
                throw CompileError(where() + ": active must be true or false");
            o.active = active->get<bool>();
            o.has |= ScenePlan::kActive;
        }
        o.firstComponent = static_cast<uint32_t>(plan_.components_.size());
        if (components) {
            if (!components->is_array())
                throw CompileError(where() + ": components must be a list");
            for (const auto& cs : *components)
                layComponent(cs, where);
        }
        o.componentCount = static_cast<uint32_t>(plan_.components_.size()) - o.firstComponent;
        plan_.objects_.push_back(o);
    }

    template <typename Where>
    void layComponent(const nlohmann::json& cs, const Where& where) {
        const auto typeName = cs.is_object() ? cs.find("type") : cs.end();
        if (typeName == cs.end() || !typeName->is_string())
            throw CompileError(where() + ": component without a \"type\"");
        const std::string& typeText = typeName->get_ref<const std::string&>();
        const TypeInfo* type = registry_.find(typeText);
        if (!type || !type->isComponent())
            throw CompileError(where() + ": unknown component type '" + typeText + "'");
        ScenePlan::Component c;
        c.type = type;
        if (const auto enabled = cs.find("enabled"); enabled != cs.end()) {
            if (!enabled->is_boolean())
                throw CompileError(where() + ": enabled must be true or false");
            c.enabled = enabled->get<bool>() ? 1 : 0;
        }
        c.firstField = static_cast<uint32_t>(plan_.fields_.size());
        for (auto it = cs.begin(); it != cs.end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            // An unknown field stays in the plan without a reader: the build reports it where
            // the reading of fields meets it, after the fields before it were read.
            ScenePlan::FieldValue f{type->findField(it.key()), intern(it.key()), {}};
            // A document handed over whole gives its values up; a borrowed one is copied.
            if (consume_)
                f.value = std::move(const_cast<nlohmann::json&>(it.value()));
            else
                f.value = it.value();
            plan_.fields_.push_back(std::move(f));
        }
        c.fieldCount = static_cast<uint32_t>(plan_.fields_.size()) - c.firstField;
        plan_.components_.push_back(c);
    }

    ScenePlan& plan_;
    const Registry& registry_;
    const bool consume_;                                  // field values may be moved out
    const nlohmann::json* templates_ = nullptr;           // the document's templates, by name
    std::vector<Pending> pending_;                        // in scene order
    std::deque<nlohmann::json> merged_;                   // template copies, for this walk
    std::vector<std::string> expanding_;                  // templates being copied
    std::string layError_;                                // the first object that did not lay
    std::unordered_map<std::string, uint32_t> interned_;  // text → string index
};

namespace {

std::unique_ptr<ScenePlan> compilePlan(const nlohmann::json& scene, std::string source,
                                       const Registry& registry, bool consume, std::string& error) {
    auto plan = std::make_unique<ScenePlan>();
    try {
        ScenePlanCompiler(*plan, registry, consume).compile(scene, std::move(source));
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    return plan;
}

}  // namespace

std::unique_ptr<ScenePlan> ScenePlan::compile(const nlohmann::json& scene, std::string source,
                                              const Registry& registry, std::string& error) {
    return compilePlan(scene, std::move(source), registry, false, error);
}

std::unique_ptr<ScenePlan> ScenePlan::compile(nlohmann::json&& scene, std::string source,
                                              const Registry& registry, std::string& error) {
    return compilePlan(scene, std::move(source), registry, true, error);
}

namespace {

// Reads a scene text event by event and hands each entry of its object list to the compiler
// as soon as it is complete, so the whole document never stands in memory at once. Entries
// met before the templates wait until the end. A text this reader cannot take the same way
// as a whole-document read would (not an object at the top, a key twice, an object list that
// is not a list) is left to the whole-document path: `wantsDocument()`.
class SceneStream {
public:
    using json = nlohmann::json;

    explicit SceneStream(ScenePlanCompiler& compiler) : compiler_(compiler) {}

    bool wantsDocument() const { return wantsDocument_; }
    bool sawObjects() const { return sawObjects_; }
    const std::string& compileError() const { return compileError_; }

    // What is left once the text has been read: the entries that waited for the templates.
    void finish() {
        for (json& entry : waiting_)
            deliver(std::move(entry));
        waiting_.clear();
        if (compileError_.empty()) {
            try {
                compiler_.finish();
            } catch (const std::exception& e) {
                compileError_ = e.what();
            }
        }
    }

    // The parser's events.
    bool null() { return value(json(nullptr)); }
    bool boolean(bool b) { return value(json(b)); }
    bool number_integer(json::number_integer_t n) { return value(json(n)); }
    bool number_unsigned(json::number_unsigned_t n) { return value(json(n)); }
    bool number_float(json::number_float_t d, const json::string_t&) { return value(json(d)); }
    bool string(json::string_t& text) { return value(json(std::move(text))); }
    bool binary(json::binary_t& bytes) { return value(json::binary(std::move(bytes))); }
    bool start_object(size_t) {
        if (level_ == Level::Outside) {
            level_ = Level::Top;
            return true;
        }
        return open(json::object());
    }
    bool key(json::string_t& name) {
        if (level_ == Level::Top && open_.empty()) {
            if (!topKeys_.insert(name).second) return leave();
            topKey_ = name;
            return true;
        }
        keySlot_ = &(*open_.back())[name];  // a repeated key replaces, as the parser's own does
        return true;
    }
    bool end_object() {
        if (level_ == Level::Top && open_.empty()) {
            level_ = Level::Done;
            return true;
        }
        return close();
    }
    bool start_array(size_t) {
        if (level_ == Level::Top && open_.empty() && topKey_ == "objects") {
            level_ = Level::Objects;
            sawObjects_ = true;
            return true;
        }
        if (level_ == Level::Outside) return leave();
        return open(json::array());
    }
    bool end_array() {
        if (level_ == Level::Objects && open_.empty()) {
            level_ = Level::Top;
            topKey_.clear();
            return true;
        }
        return close();
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    enum class Level { Outside, Top, Objects, Done };

    bool leave() {
        wantsDocument_ = true;
        return false;
    }

    // A complete value at the place the parser is at.
    bool value(json v) {
        if (open_.empty()) return complete(std::move(v));
        place(std::move(v));
        return true;
    }
    bool open(json container) {
        open_.push_back(open_.empty() ? &(root_ = std::move(container))
                                      : place(std::move(container)));
        return true;
    }
    bool close() {
        open_.pop_back();
        if (!open_.empty()) return true;
        return complete(std::move(root_));
    }
    json* place(json v) {
        json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        *keySlot_ = std::move(v);
        return keySlot_;
    }

    // A whole value of the top object, or a whole entry of its object list.
    bool complete(json v) {
        if (level_ == Level::Objects) {
            if (templatesKnown()) {
                deliver(std::move(v));
            } else {
                waiting_.push_back(std::move(v));
            }
            return true;
        }
        if (level_ != Level::Top) return leave();
        if (topKey_ == "objects") return leave();  // an object list that is not a list
        if (topKey_ == "templates") {
            templates_ = std::move(v);
            compiler_.setTemplates(&templates_);
        } else if (topKey_ == "materials") {
            compiler_.setMaterials(std::move(v));
        }
        return true;
    }
    // Every top key is known once the templates were read, or the text could still name them.
    bool templatesKnown() const { return topKeys_.count("templates") != 0; }

    void deliver(json entry) {
        if (!compileError_.empty()) return;  // read on only to tell a broken text from a bad one
        try {
            compiler_.add(entry);
        } catch (const std::exception& e) {  // as the whole-document path catches them
            compileError_ = e.what();
        }
    }

    ScenePlanCompiler& compiler_;
    Level level_ = Level::Outside;             // where in the top object the parser is
    std::unordered_set<std::string> topKeys_;  // keys of the top object so far
    std::string topKey_;                       // the top key whose value is being read
    std::vector<json*> open_;                  // containers being filled, outermost first
    json root_;                                // the value being read
    json* keySlot_ = nullptr;                  // where the next value of an object goes
    json templates_;                           // the document's templates
    std::vector<json> waiting_;                // entries met before the templates
    std::string compileError_;                 // the first fault found by the compiler
    bool sawObjects_ = false;                  // the top object has an object list
    bool wantsDocument_ = false;               // leave this text to the whole-document path
};

}  // namespace

std::unique_ptr<ScenePlan> ScenePlan::compileText(std::string_view text, std::string source,
                                                  const Registry& registry, std::string& error,
                                                  bool& unreadable) {
    unreadable = false;
    const auto wholeDocument = [&]() -> std::unique_ptr<ScenePlan> {
        nlohmann::json scene = SceneLoader::parse(text, source, error);
        if (scene.is_discarded()) {
            unreadable = true;
            return nullptr;
        }
        return compile(std::move(scene), std::move(source), registry, error);
    };
    if (SceneLoader::nestsTooDeep(text)) return wholeDocument();
    auto plan = std::make_unique<ScenePlan>();
    ScenePlanCompiler compiler(*plan, registry, true);
    compiler.begin(source);
    SceneStream stream(compiler);
    const bool read = nlohmann::json::sax_parse(text, &stream);
    if (stream.wantsDocument()) return wholeDocument();
    if (!read) {
        error = source + ": not valid JSON";
        unreadable = true;
        return nullptr;
    }
    if (!stream.sawObjects()) {
        error = source + ": expected an object with an \"objects\" list";
        return nullptr;
    }
    stream.finish();
    if (!stream.compileError().empty()) {
        error = stream.compileError();
        return nullptr;
    }
    return plan;
}

int32_t ScenePlan::resolve(const nlohmann::json& ref, const std::string& id, uint32_t scope) {
    if (const auto it = resolved_.find(&ref); it != resolved_.end()) return it->second;
    std::string at = strings_[scope];
    int32_t found = -1;
    while (true) {
        const auto it = ids_.find(at.empty() ? id : at + "/" + id);
        if (it != ids_.end()) {
            found = it->second;
            break;
        }
        if (at.empty()) break;
        const size_t cut = at.rfind('/');
        at = cut == std::string::npos ? std::string() : at.substr(0, cut);
    }
    if (found >= 0) resolved_.emplace(&ref, found);
    return found;
}

}  // namespace engine
