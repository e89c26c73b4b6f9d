// ClrScript — the paint toggle of one vehicle body: red or brown.
//
// The paint is the body's third material unless the scene gives `paintSlot` (models whose
// paint sits elsewhere). The choice outlives the level in the shared flag
// `pradoclr` (true: brown) for the rest of the run of the application; it is not stored.
// Depends on: body_paint.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace game {

class ClrScript : public engine::Behaviour {
public:
    static constexpr size_t kPaintSlot = 2;

    void start() override;

    // Switches the paint between red and brown.
    void clr();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<ClrScript>& type);

    engine::AssetRef<engine::Material> red;    // one paint; the chosen car colour if any
    engine::AssetRef<engine::Material> brown;  // the other paint
    engine::SceneObject* TrainBody = nullptr;  // the painted body
    int32_t paintSlot = kPaintSlot;            // the body's paint in its material list
    static inline bool pradoclr = false;       // the body is brown, for the whole run

private:
    size_t slot() const { return static_cast<size_t>(std::max<int32_t>(paintSlot, 0)); }

    engine::MaterialList Mats;  // the body's material list, as last painted
    bool painted_ = false;      // Mats was taken from a paintable body
};

}  // namespace game
