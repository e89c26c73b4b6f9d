// body_paint — the paint slot of a vehicle body, shared by the two paint toggles.
//
// A body's paint is one entry of its renderer's material list. The toggles keep their own
// copy of the list, write the paint into it and hand the whole list back to the renderer.
// A body without a renderer or with too short a list is logged and left as it is.
// Depends on: MeshRenderer.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

// The renderer of `body`, or null (with a log line naming `owner`) when there is none or its
// material list has no entry `slot`.
inline engine::MeshRenderer* paintableRenderer(engine::SceneObject* body, size_t slot,
                                               engine::Log& log, std::string_view owner) {
    engine::MeshRenderer* renderer = body ? body->getComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer) {
        log.warning("{0}: the body has no renderer to paint", owner);
        return nullptr;
    }
    if (renderer->materials.size() <= slot) {
        log.warning("{0}: the body has {1} materials, the paint is material {2}", owner,
                    renderer->materials.size(), slot);
        return nullptr;
    }
    return renderer;
}

// Paints a body at the start of a level: `alternative` when the shared flag says so, else
// `red`. Fills `mats` with the body's list as painted; false when the body cannot be painted.
inline bool paintAtStart(engine::SceneObject* body, size_t slot, engine::Material* red,
                         engine::Material* alternative, bool alternativeShown,
                         engine::MaterialList& mats, engine::Log& log, std::string_view owner) {
    engine::MeshRenderer* renderer = paintableRenderer(body, slot, log, owner);
    if (!renderer) return false;
    mats = renderer->materials;
    mats[slot] = alternativeShown ? alternative : red;
    renderer->materials = mats;
    return true;
}

// Swaps the paint between `alternative` and `red` and hands the list back to the body.
// Returns whether `alternative` shows now.
inline bool togglePaint(engine::SceneObject* body, size_t slot, engine::Material* red,
                        engine::Material* alternative, engine::MaterialList& mats) {
    const bool alternativeNow = mats[slot] != alternative;
    mats[slot] = alternativeNow ? alternative : red;
    if (auto* renderer = body ? body->getComponent<engine::MeshRenderer>() : nullptr)
        renderer->materials = mats;
    return alternativeNow;
}

}  // namespace game
