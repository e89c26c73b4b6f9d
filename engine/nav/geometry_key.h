// geometry_key — a fingerprint of the static geometry a navigation mesh is built from.
//
// Two scenes with the same key give the same mesh: the key covers the build settings and,
// for each collider in order, its kind, world pose and scale, and its shape data (box sizes,
// terrain samples, mesh triangles). Reloading an unchanged level therefore finds the mesh it
// already has. A 64-bit FNV-1a over the values' bytes; collisions are not a practical
// concern at the handful of meshes a game builds.
// Depends on: colliders of the physics layer, NavMeshSettings.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/nav/nav_mesh.h"

namespace engine {

class Collider;

uint64_t staticGeometryKey(const std::vector<Collider*>& colliders,
                           const NavMeshSettings& settings);

}  // namespace engine
