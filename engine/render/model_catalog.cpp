/*
 * Reads model files on demand and turns their JSON into part lists. A lookup checks the name,
 * reads the file within a size limit, parses it, and caches the result under the requested name,
 * with null standing for anything unusable. Parsing is all or nothing: the first bad part rejects
 * the model, and the caller's output is written only on success. Part placement is computed
 * separately, when a model is merged into meshes.
 */
#include "engine/render/model_catalog.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/mesh_data.h"

namespace engine {

namespace {

// Model files are a few kilobytes; anything far larger is not one.
constexpr std::streamoff kMaxModelFileBytes = 1 << 20;

// Writes `size` floats in a row from `out`, so callers pass the first component of a vector with
// at least that many. On a bad element the earlier ones are already written; parseModel then
// discards the whole model.
bool readVector(const nlohmann::json& j, const char* key, int size, float* out,
                std::string& error) {
    if (!j.contains(key)) return true;  // the default stands
    const nlohmann::json& v = j.at(key);
    if (!v.is_array() || static_cast<int>(v.size()) != size) {
        error = std::string("'") + key + "' must be a list of " + std::to_string(size) + " numbers";
        return false;
    }
    for (int i = 0; i < size; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) {
            error = std::string("'") + key + "' must hold numbers";
            return false;
        }
        out[i] = v[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

}  // namespace

// Dots and slashes fail, so "car_suv" passes and "car.suv" does not. Comparing character ranges
// directly keeps the answer independent of the locale.
bool isModelName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

bool parseModel(const nlohmann::json& j, ModelDef& out, std::string& error) {
    if (!j.is_object()) {
        error = "a model file holds one JSON object";
        return false;
    }
    // contains() has to come first: indexing a const JSON object with an absent key is undefined.
    if (!j.contains("format") || !j["format"].is_number_integer() ||
        j["format"].get<int>() != ModelCatalog::kFormat) {
        error =
            "unknown model format (expected \"format\": " + std::to_string(ModelCatalog::kFormat) +
            ")";
        return false;
    }
    if (!j.contains("parts") || !j["parts"].is_array() || j["parts"].empty()) {
        error = "'parts' must be a list of at least one part";
        return false;
    }
    ModelDef def;
    // Optional and not used for lookup: find() goes by the file name, and a value that is not a
    // string is ignored.
    if (j.contains("name") && j["name"].is_string()) def.name = j["name"].get<std::string>();
    for (const nlohmann::json& p : j["parts"]) {
        ModelPart part;
        // Built only to test the primitive's name, then thrown away.
        MeshData probe;
        if (!p.is_object() || !p.contains("primitive") || !p["primitive"].is_string() ||
            !makePrimitive(p["primitive"].get<std::string>(), probe)) {
            // The part is appended at the end of the loop, so the current size is its index,
            // counted from 0.
            error = "part " + std::to_string(def.parts.size()) + " names no known primitive";
            return false;
        }
        part.primitive = p["primitive"].get<std::string>();
        // Evaluation stops at the first failure, so the message names that key, as in "part 2:
        // 'scale' must be a list of 3 numbers".
        if (!readVector(p, "position", 3, &part.position.x, error) ||
            !readVector(p, "rotation", 3, &part.rotation.x, error) ||
            !readVector(p, "scale", 3, &part.scale.x, error) ||
            !readVector(p, "color", 4, &part.color.x, error)) {
            error = "part " + std::to_string(def.parts.size()) + ": " + error;
            return false;
        }
        if (p.contains("slot")) {
            if (!p["slot"].is_number_integer() || p["slot"].get<int>() < -1) {
                error = "part " + std::to_string(def.parts.size()) + ": 'slot' must be -1 or more";
                return false;
            }
            part.slot = p["slot"].get<int>();
        }
        if (p.contains("lods")) {
            const nlohmann::json& l = p["lods"];
            // There is no upper limit on the last level, because the mesh builder loops only over
            // levels that exist: [2, 9] draws the part at levels 2 and 3.
            if (!l.is_array() || l.size() != 2 || !l[0].is_number_integer() ||
                !l[1].is_number_integer() || l[0].get<int>() < 0 ||
                l[1].get<int>() < l[0].get<int>()) {
                error = "part " + std::to_string(def.parts.size()) +
                        ": 'lods' must be [first, last] levels, 0 <= first <= last";
                return false;
            }
            part.firstLod = l[0].get<int>();
            part.lastLod = l[1].get<int>();
        }
        def.parts.push_back(std::move(part));
    }
    out = std::move(def);
    return true;
}

ModelCatalog::ModelCatalog(std::string folder, Log* log) : folder_(std::move(folder)), log_(log) {}

// Failures are cached too, so a broken file is read and logged once and is not retried after being
// repaired. Returned pointers stay valid while the catalog lives, since entries are never removed.
const ModelDef* ModelCatalog::find(std::string_view name) {
    if (auto it = models_.find(name); it != models_.end()) return it->second.get();
    std::unique_ptr<ModelDef> model;
    std::string error;
    if (isModelName(name)) {
        const std::string path = folder_ + "/" + std::string(name) + ".json";
        // Opens at the end so that tellg() gives the size before anything is read; the seek back
        // to 0 is then needed to read the text.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        if (in) {
            const std::streamoff size = in.tellg();
            if (size > kMaxModelFileBytes) {
                error = "larger than a model file can be (1 MB)";
            } else {
                in.seekg(0);
                std::ostringstream text;
                text << in.rdbuf();
                // With exceptions switched off, bad syntax yields a discarded value, which is
                // tested below.
                const nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
                auto def = std::make_unique<ModelDef>();
                if (j.is_discarded())
                    error = "not valid JSON";
                else if (parseModel(j, *def, error))
                    model = std::move(def);
            }
            if (!model && log_) log_->error("model file '{0}' is unusable: {1}", path, error);
        }
    }
    // Absent files are not errors here: the caller reports the unknown mesh name.
    return models_.emplace(std::string(name), std::move(model)).first->second.get();
}

// Applied right to left: scale, then rotation, then translation. With scale 2 and position x = 3,
// a box face at x = 0.5 lands at 4; translating first would put it at 7.
Mat4 partMatrix(const ModelPart& part) {
    return glm::translate(Mat4(1.0f), part.position) *
           glm::mat4_cast(quatFromEuler(part.rotation)) * glm::scale(Mat4(1.0f), part.scale);
}

}  // namespace engine
