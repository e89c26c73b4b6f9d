// Three_D_Ads_Offline — a promoted game shown as an object in the 3D scene.
//
// Owns: the promoted package and the press on the object's collider that opens its store
// page, referred by the product name. A press is a pointer or finger going down over the
// object, seen through the drawing camera; a press that lands on the user interface is not
// one.
// Depends on: engine input, physics ray casts, camera_ray, event system; promo_store_link.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"

namespace services {

class Three_D_Ads_Offline : public engine::Behaviour {
public:
    void update() override;

    // Opens the store page of package `targetAddress`, referred by the product name.
    void TaskOnClick(const std::string& targetAddress);

    // Reflected fields and operations, under the names scene data uses.
    static void describe(engine::TypeBuilder<Three_D_Ads_Offline>& type);

private:
    bool pressedAt(engine::Vec2 screenPoint) const;  // the press reaches this object

    std::string packageName;  // the promoted package identifier, scene data
};

}  // namespace services
