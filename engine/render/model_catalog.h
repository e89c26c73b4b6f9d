// model_catalog — the vehicle, figure and prop models, assembled from primitives.
//
// A MeshRenderer whose mesh names one of these draws every part of it. Origins sit on the
// ground under the model's centre, +z is the front. A part takes the colour of the renderer's
// material in its slot when there is one, else its own default, so a model looks right with no
// materials at all and level designers can repaint it slot by slot.
//
// Models (slots: 0 paint, 1 trim, 2 glass, 3 tyres unless noted):
//   "car_jeep"        open-topped olive off-roader with a roll bar and a spare wheel
//   "car_suv"         tall red sport utility car
//   "car_prado"       long silver estate with a roof rack
//   "car_rangerover"  low dark-blue luxury car
//   "bus_0"           yellow school bus          "bus_1"  red double-decker
//   "bus_2"           blue city bus              "bus_3"  green coach
//   "bus_4"           orange minibus
//   "figure"          a standing person (0 clothes, 1 skin, 2 trousers, 3 hair)
//   "arrow"           a guidance arrow pointing +z (0 colour)
//   "marker"          a checkpoint: ground ring, light column and a floating arrowhead
//                     pointing down (0 colour; give it a translucent material)
//   "tree", "house"   scenery (0 leaves / walls, 1 trunk / roof)
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct ModelPart {
    std::string_view primitive;  // "box", "sphere", "cylinder", "capsule", "cone", "plane"
    Vec3 position;               // model units
    Vec3 rotation;               // euler degrees
    Vec3 scale;                  // of the unit primitive
    int slot;                    // material slot of the renderer that may recolour it
    Vec4 color;                  // colour when that slot holds no material
};

struct ModelDef {
    std::string_view name;         // mesh name in scenes
    std::vector<ModelPart> parts;  // drawn in order
};

const std::vector<ModelDef>& modelCatalog();
// Null when no model has that name.
const ModelDef* findModel(std::string_view name);
// The part's placement inside the model.
Mat4 partMatrix(const ModelPart& part);

}  // namespace engine
