// mesh_data — triangle meshes built on the CPU: the primitives and the terrain height field.
//
// Every primitive is centred on the origin in the sizes designers expect: a unit box, a sphere
// of diameter 1, a cylinder and a capsule 2 high and 1 across, a 10 × 10 plane facing +y.
// Triangles wind so that cross(b − a, c − a) points out of the surface. No OpenGL here: the
// renderer uploads what these build, and tests can look at them headless.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct HeightField;

struct MeshVertex {
    Vec3 position;     // object units
    Vec3 normal;       // unit length, pointing out
    Vec2 uv;           // texture coordinates
    Vec4 color{1.0f};  // multiplies the surface colour; models bake their parts' colours here
};

struct MeshData {
    std::vector<MeshVertex> vertices;  // shared corners
    std::vector<uint32_t> indices;     // three per triangle
    Vec3 boundsMin{0.0f};              // axis-aligned bounds
    Vec3 boundsMax{0.0f};

    void computeBounds();
};

MeshData makeBox();
MeshData makeSphere(int segments = 24, int rings = 16);
MeshData makeCylinder(int segments = 24);
MeshData makeCapsule(int segments = 24, int rings = 8);
MeshData makePlane();
MeshData makeCone(int segments = 24);  // 1 high, base of diameter 1 at y = −0.5, tip up
// A height field in its object's own units, origin at a corner (layout in height_field.h).
MeshData makeTerrain(const HeightField& field);
// The part of that height field from sample (firstX, firstZ) across `cells` cells each way
// (fewer at the far edges), in the same object units, so tiles meet without seams. With a
// `step` above 1 the tile keeps every step-th sample (and its last one): a coarser level of
// the same ground. A `skirt` above 0 hangs a strip that deep below every edge the tile shares
// with another tile, so the cracks where a finer neighbour's edge runs lower stay covered.
MeshData makeTerrainTile(const HeightField& field, int firstX, int firstZ, int cells, int step = 1,
                         float skirt = 0.0f);
// How far (object units, vertically) the surface of that tile at `step` strays from the
// field's own samples at most: 0 for step 1 and for flat or evenly sloping ground.
float terrainTileError(const HeightField& field, int firstX, int firstZ, int cells, int step);
// The steepest rise over run of the field's cells in that tile (full detail).
float terrainTileSlope(const HeightField& field, int firstX, int firstZ, int cells);

// Levels of detail of the round primitives: 0 is the full mesh, each further level has about
// a third to a quarter of the triangles. Boxes and planes look the same at every level.
inline constexpr int kMeshLodCount = 4;

// A primitive by its scene name ("box", "sphere", "cylinder", "capsule", "plane", "cone") at a
// level of detail; false for any other name.
bool makePrimitive(std::string_view name, MeshData& out, int lod = 0);
// Whether a primitive's levels of detail differ (round shapes) or are all the same mesh.
bool primitiveHasLods(std::string_view name);
// Whether a primitive encloses a volume (every one but the plane).
bool primitiveIsClosed(std::string_view name);
// Appends `part` placed by `placement` (normals follow), its vertex colours multiplied by
// `color`; mirrored placements keep the triangles facing out.
void appendMesh(MeshData& out, const MeshData& part, const Mat4& placement, Vec4 color);

}  // namespace engine
