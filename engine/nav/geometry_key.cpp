// geometry_key — hashing the colliders' poses and shapes.
#include "engine/nav/geometry_key.h"

#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/nav/fnv1a.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

uint64_t staticGeometryKey(const std::vector<Collider*>& colliders,
                           const NavMeshSettings& settings) {
    Fnv1a h;
    // Part of the key, so that a new build version gives an unchanged scene a different key.
    h.value(kNavMeshBuildVersion);
    h.value(settings.agentRadius);
    h.value(settings.agentHeight);
    h.value(settings.maxClimb);
    h.value(settings.maxSlope);
    h.value(settings.cellSize);
    h.value(settings.cellHeight);
    h.value(settings.maxCells);
    h.value(settings.tileCells);
    h.value(settings.detailSampleDistance);
    h.value(colliders.size());
    for (const Collider* c : colliders) {
        const std::string_view kind = c->kind();
        h.bytes(kind.data(), kind.size());
        const SceneObject& o = c->object();
        const Vec3 scale = lossyScale(o);
        h.value(o.position());
        h.value(o.rotation());
        h.value(scale);
        // A disabled collider is still hashed, so switching one on or off changes the key.
        h.value(c->isActiveAndEnabled());
        if (const auto* t = dynamic_cast<const TerrainCollider*>(c)) {
            h.value(t->samples());
            h.value(t->size);
            h.values(t->heights);
        } else if (const auto* m = dynamic_cast<const MeshCollider*>(c)) {
            // values() writes each length before its elements, so the border between vertices and
            // triangles counts too. Both are unscaled here; the scale went in above.
            h.values(m->vertices);
            h.values(m->triangles);
        } else {
            // Other kinds are told apart by their kind name, offset and half extents at this
            // scale, so a shape detail that changes none of these leaves the key as it was.
            h.value(c->boundsOffset(scale));
            h.value(c->halfExtents(scale));
        }
    }
    return h.result();
}

}  // namespace engine
