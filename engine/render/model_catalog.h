// model_catalog — models as data: parts of primitives read from the asset folder's models.
//
// A MeshRenderer whose mesh names a model draws every part of it. Each model is a file
// `<folder>/<name>.json`, written by tools/modelgen/modelgen.py and read on first use:
//   {"format": 1, "name": "car_suv", "parts": [{"primitive": "box", "position": [x, y, z],
//    "rotation": [degrees], "scale": [x, y, z], "slot": 0, "color": [r, g, b, a],
//    "lods": [first, last]}, ...]}
// "lods" (optional) limits a part to those levels of detail, so a model can swap parts for
// cheaper stand-ins far away (four wheels for two axles); without it a part is on every level.
// A part takes the colour of the renderer's material in its slot when there is one, else its
// own colour (slot −1 keeps it always), so a model looks right with no materials at all and
// designers can repaint it slot by slot. Names are plain words (letters, digits, '_' and '-'),
// so a scene's mesh name can never reach outside the folder. A missing or broken file is
// logged once and the model is not drawn.
// Depends on: nlohmann/json, engine/core (math, log).
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Log;

struct ModelPart {
    std::string primitive;  // "box", "sphere", "cylinder", "capsule", "cone", "plane"
    Vec3 position{0.0f};    // model units
    Vec3 rotation{0.0f};    // euler degrees
    Vec3 scale{1.0f};       // of the unit primitive
    int slot = 0;           // material slot of the renderer that may recolour it
    Vec4 color{1.0f};       // colour when that slot holds no material
    int firstLod = 0;       // first level of detail the part is drawn at
    int lastLod = 99;       // last one (inclusive)
};

struct ModelDef {
    std::string name;              // mesh name in scenes
    std::vector<ModelPart> parts;  // drawn in order
};

class ModelCatalog {
public:
    static constexpr int kFormat = 1;  // the file format this reader understands

    // Reads models from `folder`; problems go to `log` when there is one.
    explicit ModelCatalog(std::string folder, Log* log = nullptr);

    // The model of that name; null when there is no such file or it is broken.
    const ModelDef* find(std::string_view name);
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;                                                    // of the model files
    Log* log_;                                                              // may be null
    std::map<std::string, std::unique_ptr<ModelDef>, std::less<>> models_;  // null: unusable
};

// Whether a mesh name may name a model file.
bool isModelName(std::string_view name);
// Fills `out` from a model file's JSON; false with `error` set when it does not fit.
bool parseModel(const nlohmann::json& json, ModelDef& out, std::string& error);
// The part's placement inside the model.
Mat4 partMatrix(const ModelPart& part);

}  // namespace engine
