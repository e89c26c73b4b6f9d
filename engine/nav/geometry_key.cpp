// geometry_key — hashing the colliders' poses and shapes.
#include "engine/nav/geometry_key.h"

#include <cstring>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/terrain_collider.h"

namespace engine {

namespace {

class Fnv1a {
public:
    void bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
    }
    template <typename T>
    void value(const T& v) {
        bytes(&v, sizeof(T));
    }
    template <typename T>
    void values(const std::vector<T>& v) {
        value(v.size());
        if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
    }
    uint64_t result() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;  // FNV offset basis
};

}  // namespace

uint64_t staticGeometryKey(const std::vector<Collider*>& colliders,
                           const NavMeshSettings& settings) {
    Fnv1a h;
    h.value(settings.agentRadius);
    h.value(settings.agentHeight);
    h.value(settings.maxClimb);
    h.value(settings.maxSlope);
    h.value(settings.cellSize);
    h.value(settings.cellHeight);
    h.value(settings.maxCells);
    h.value(colliders.size());
    for (const Collider* c : colliders) {
        const std::string_view kind = c->kind();
        h.bytes(kind.data(), kind.size());
        const SceneObject& o = c->object();
        const Vec3 scale = lossyScale(o);
        h.value(o.position());
        h.value(o.rotation());
        h.value(scale);
        h.value(c->isActiveAndEnabled());
        if (const auto* t = dynamic_cast<const TerrainCollider*>(c)) {
            h.value(t->samples());
            h.value(t->size);
            h.values(t->heights);
        } else if (const auto* m = dynamic_cast<const MeshCollider*>(c)) {
            h.values(m->vertices);
            h.values(m->triangles);
        } else {
            h.value(c->boundsOffset(scale));
            h.value(c->halfExtents(scale));
        }
    }
    return h.result();
}

}  // namespace engine
