/*
 * Builds triangle meshes as vertex and index lists: basic solids at several levels of detail, a
 * flat grid, and terrain tiles cut from a height field. Builders add vertices through addVertex,
 * then pass the returned indices to addQuad or addTriangle, which settle the winding from the
 * vertex normals, so those must be right first; terrain skirts wind their own triangles. Bounds do
 * not follow the vertices by themselves, so they are computed last. makePrimitive picks a solid by
 * name, and appendMesh merges a placed copy of one mesh into another.
 */
#include "engine/render/mesh_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "engine/core/height_field.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Normals may come in at any length. A zero one becomes kUp, because normalizing it would divide
// by zero.
uint32_t addVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back({p, glm::length(n) > 0.0f ? glm::normalize(n) : kUp, uv});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Adds a triangle wound so that its face normal agrees with its vertex normals; grid builders
// then need not care about the order in which they meet the corners.
// Triangles with two corners in one place (the poles of round shapes) cover nothing and are
// left out.
void addTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c) {
    const MeshVertex& va = m.vertices[a];
    const MeshVertex& vb = m.vertices[b];
    const MeshVertex& vc = m.vertices[c];
    if (va.position == vb.position || vb.position == vc.position || va.position == vc.position)
        return;
    const Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    // A face normal pointing against the summed vertex normals means the corners run the wrong way
    // round; swapping two of them reverses it.
    if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must follow each other around the quad. The split runs from a to c, and
// terrainTileError relies on that diagonal.
void addQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// A latitude-longitude sphere of radius 0.5; the upper half is lifted by `stretch` and the
// lower one lowered by it, which makes a capsule when `stretch` > 0.
MeshData makeRoundShape(int segments, int rings, float stretch) {
    MeshData m;
    // An odd count is raised by one, so 5 becomes 6 and rings / 2 is exactly the equator.
    rings = std::max(2, rings + (rings % 2));  // even, so a ring lies on the equator
    segments = std::max(3, segments);
    std::vector<std::vector<uint32_t>> rows;
    for (int i = 0; i <= rings; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The equator ring appears twice for a capsule: once per hemisphere.
        const int copies = (stretch > 0.0f && i == rings / 2) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const bool upper = (i < rings / 2) || (i == rings / 2 && copy == 0);
            // For a capsule the first equator copy goes up with the upper half and the second goes
            // down with the lower one.
            const float lift = upper ? stretch : -stretch;
            std::vector<uint32_t> row;
            // One column more than there are segments: the last meets the first in space but has u
            // = 1 instead of 0, so the texture does not run backwards across the final segment.
            for (int j = 0; j <= segments; ++j) {
                const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
                const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                             std::sin(theta) * std::sin(phi)};
                const Vec2 uv{static_cast<float>(j) / static_cast<float>(segments),
                              1.0f - static_cast<float>(i) / static_cast<float>(rings)};
                row.push_back(addVertex(m, n * 0.5f + Vec3(0.0f, lift, 0.0f), n, uv));
            }
            rows.push_back(std::move(row));
        }
    }
    // Neighbouring rows are joined without regard to what they are, so the two equator rows of a
    // capsule give its straight wall.
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        for (int j = 0; j < segments; ++j)
            addQuad(m, rows[r][j], rows[r][j + 1], rows[r + 1][j + 1], rows[r + 1][j]);
    m.computeBounds();
    return m;
}

// The disc has its own centre and rim vertices even where a side wall already has some there,
// since a flat cap needs a different normal. The texture coordinates map it to the circle
// inscribed in the texture.
void addDisc(MeshData& m, float y, float radius, int segments, Vec3 normal) {
    const uint32_t centre = addVertex(m, {0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
    std::vector<uint32_t> rim;
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const Vec2 c{std::cos(phi), std::sin(phi)};
        rim.push_back(addVertex(m, {c.x * radius, y, c.y * radius}, normal, c * 0.5f + 0.5f));
    }
    for (int j = 0; j < segments; ++j)
        addTriangle(m, centre, rim[j], rim[j + 1]);
}

}  // namespace

void MeshData::computeBounds() {
    // An empty mesh keeps the bounds it had.
    if (vertices.empty()) return;
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

// A unit cube around the origin. Each face has four vertices of its own, 24 in total, because the
// faces meeting at a corner need different normals.
MeshData makeBox() {
    MeshData m;
    const Vec3 normals[6] = {kRight, -kRight, kUp, -kUp, kForward, -kForward};
    for (const Vec3& n : normals) {
        // u only has to be perpendicular to n, so the top and bottom faces cannot use kUp. The
        // cross product then gives the second edge direction.
        const Vec3 u = std::abs(n.y) > 0.5f ? kForward : kUp;
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * 0.5f;
        const uint32_t a = addVertex(m, c - u * 0.5f - v * 0.5f, n, {0.0f, 0.0f});
        const uint32_t b = addVertex(m, c + u * 0.5f - v * 0.5f, n, {1.0f, 0.0f});
        const uint32_t d = addVertex(m, c + u * 0.5f + v * 0.5f, n, {1.0f, 1.0f});
        const uint32_t e = addVertex(m, c - u * 0.5f + v * 0.5f, n, {0.0f, 1.0f});
        addQuad(m, a, b, d, e);
    }
    m.computeBounds();
    return m;
}

MeshData makeSphere(int segments, int rings) {
    return makeRoundShape(segments, rings, 0.0f);
}

// A stretch of 0.5 on a radius of 0.5 makes the capsule reach from y = −1 to 1, the same height as
// the cylinder.
MeshData makeCapsule(int segments, int rings) {
    return makeRoundShape(segments, rings, 0.5f);
}

// Radius 0.5, from y = −1 to 1. The side rows carry horizontal normals and the caps bring their
// own vertices, which keeps the rim a hard edge.
MeshData makeCylinder(int segments) {
    MeshData m;
    segments = std::max(3, segments);
    std::vector<uint32_t> top, bottom;
    for (int j = 0; j <= segments; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(segments);
        const float phi = 2.0f * kPi * t;
        const Vec3 n{std::cos(phi), 0.0f, std::sin(phi)};
        top.push_back(addVertex(m, n * 0.5f + Vec3(0.0f, 1.0f, 0.0f), n, {t, 1.0f}));
        bottom.push_back(addVertex(m, n * 0.5f - Vec3(0.0f, 1.0f, 0.0f), n, {t, 0.0f}));
    }
    for (int j = 0; j < segments; ++j)
        addQuad(m, bottom[j], bottom[j + 1], top[j + 1], top[j]);
    addDisc(m, 1.0f, 0.5f, segments, kUp);
    addDisc(m, -1.0f, 0.5f, segments, -kUp);
    m.computeBounds();
    return m;
}

MeshData makeCone(int segments) {
    MeshData m;
    segments = std::max(3, segments);
    // The side normal leans up by the slope of the side: rise 0.5 over run 1.
    for (int j = 0; j < segments; ++j) {
        // Each side has three vertices of its own, as its texture coordinates start again at 0.
        // Base normals match those of the next side, so the shading stays smooth around the cone.
        const float phi0 = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float phi1 = 2.0f * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        const float mid = (phi0 + phi1) * 0.5f;
        const Vec3 n0{std::cos(phi0), 0.5f, std::sin(phi0)};
        const Vec3 n1{std::cos(phi1), 0.5f, std::sin(phi1)};
        // The tip has no single normal, so each side's copy takes the one halfway between its base
        // corners. With 0.5 for y it is perpendicular to the side: (1, 0.5) · (−0.5, 1) = 0.
        const Vec3 nm{std::cos(mid), 0.5f, std::sin(mid)};
        const uint32_t a = addVertex(m, {n0.x * 0.5f, -0.5f, n0.z * 0.5f}, n0, {0.0f, 0.0f});
        const uint32_t b = addVertex(m, {n1.x * 0.5f, -0.5f, n1.z * 0.5f}, n1, {1.0f, 0.0f});
        const uint32_t tip = addVertex(m, {0.0f, 0.5f, 0.0f}, nm, {0.5f, 1.0f});
        addTriangle(m, a, b, tip);
    }
    addDisc(m, -0.5f, 0.5f, segments, -kUp);
    m.computeBounds();
    return m;
}

// A sheet of 10 by 10 units facing up, cut into 100 cells, with the texture spread once over the
// whole of it.
MeshData makePlane() {
    MeshData m;
    constexpr int kCells = 10;
    for (int iz = 0; iz <= kCells; ++iz)
        for (int ix = 0; ix <= kCells; ++ix) {
            const Vec2 t{static_cast<float>(ix) / kCells, static_cast<float>(iz) / kCells};
            addVertex(m, {(t.x - 0.5f) * 10.0f, 0.0f, (t.y - 0.5f) * 10.0f}, kUp, t);
        }
    for (int iz = 0; iz < kCells; ++iz)
        for (int ix = 0; ix < kCells; ++ix) {
            // Rows hold 11 vertices. For ix = 2, iz = 1 the first corner is 13, and the quad is
            // 13, 14, 25, 24.
            const uint32_t a = iz * (kCells + 1) + ix;
            addQuad(m, a, a + 1, a + kCells + 2, a + kCells + 1);
        }
    m.computeBounds();
    return m;
}

MeshData makeTerrain(const HeightField& field) {
    // The tile spans the whole field, so none of its edges is an inner one and no skirt can
    // appear.
    return makeTerrainTile(field, 0, 0, field.samples() - 1);
}

namespace {

// The samples a tile keeps along one axis: every step-th from `first`, and always the last.
std::vector<int> tileSamples(int first, int last, int step) {
    std::vector<int> kept;
    // Stopping short of `last` keeps it from being added twice. From 0 to 10 with step 4 the
    // result is 0, 4, 8, 10, so the final gap may be narrower. A step below 1 counts as 1, or the
    // loop would not advance.
    for (int i = first; i < last; i += std::max(step, 1))
        kept.push_back(i);
    kept.push_back(last);
    return kept;
}

}  // namespace

// firstX, firstZ and cells count samples of the full field whatever the step is. Positions are
// measured from the field's first sample, not the tile's, so the tiles of one field fit together
// under one shared placement.
MeshData makeTerrainTile(const HeightField& field, int firstX, int firstZ, int cells, int step,
                         float skirt) {
    MeshData m;
    const int n = field.samples();
    const Vec3 size = field.size;
    auto heightAt = [&field](int ix, int iz) { return field.sampleHeight(ix, iz); };
    // n samples bound n − 1 cells: 129 samples over 256 units lie 2 units apart.
    const float cellX = size.x / static_cast<float>(n - 1);
    const float cellZ = size.z / static_cast<float>(n - 1);
    const int lastX = std::min(n - 1, firstX + cells);
    const int lastZ = std::min(n - 1, firstZ + cells);
    // A tile that starts at or beyond the last sample, or has no cells, gives an empty mesh.
    if (lastX <= firstX || lastZ <= firstZ) return m;
    const std::vector<int> xs = tileSamples(firstX, lastX, step);
    const std::vector<int> zs = tileSamples(firstZ, lastZ, step);
    auto vertexAt = [&](int ix, int iz, float drop) {
        // Normals come from the full field, so a coarse tile shades like its finer neighbours
        // where they meet.
        const float dx = heightAt(ix + 1, iz) - heightAt(ix - 1, iz);
        // At the field's border these differences ask sampleHeight for indices −1 and n, so it has
        // to accept them.
        const float dz = heightAt(ix, iz + 1) - heightAt(ix, iz - 1);
        // The differences span two cells, hence the factor 2. With cells of 2 units and heights
        // rising by 1 per sample, dx is 2 and the normal leans to (−0.5, 1, 0) before normalizing.
        const Vec3 normal{-dx / (2.0f * cellX), 1.0f, -dz / (2.0f * cellZ)};
        // Only the position is lowered by `drop`; normal and texture coordinates stay those of the
        // surface, so a skirt is shaded like the edge it hangs from.
        const Vec3 p{static_cast<float>(ix) * cellX, heightAt(ix, iz) - drop,
                     static_cast<float>(iz) * cellZ};
        // Texture tiles every 10 units, like a ground texture on a plane.
        return addVertex(m, p, normal, {p.x / 10.0f, p.z / 10.0f});
    };
    // Row after row along z: the quads and the skirt both find a surface vertex at iz * row + ix,
    // so these must be the first vertices in the mesh.
    for (int iz : zs)
        for (int ix : xs)
            vertexAt(ix, iz, 0.0f);
    const auto row = static_cast<uint32_t>(xs.size());
    for (uint32_t iz = 0; iz + 1 < zs.size(); ++iz)
        for (uint32_t ix = 0; ix + 1 < row; ++ix) {
            // Here ix and iz count kept samples, not samples of the field.
            const uint32_t a = iz * row + ix;
            addQuad(m, a, a + 1, a + 1 + row, a + row);
        }
    if (skirt > 0.0f) {
        // One strip per inner edge, its front turned away from the tile, towards the
        // neighbour from whose side a crack would be seen.
        struct Edge {
            bool inner;
            bool alongX;     // runs along x (a row) or along z (a column)
            uint32_t index;  // the row or column of the grid
            Vec3 outward;
        };
        const Edge edges[] = {
            {firstZ > 0, true, 0, -kForward},
            {lastZ < n - 1, true, static_cast<uint32_t>(zs.size() - 1), kForward},
            {firstX > 0, false, 0, -kRight},
            {lastX < n - 1, false, row - 1, kRight},
        };
        for (const Edge& e : edges) {
            // An edge on the field's border has no neighbour and so no crack to hide.
            if (!e.inner) continue;
            const size_t count = e.alongX ? xs.size() : zs.size();
            uint32_t previousTop = 0, previousBottom = 0;
            for (size_t i = 0; i < count; ++i) {
                // The strip's upper vertices are the surface's own, so no gap can open between
                // them; only the lower ones are new.
                const uint32_t top = e.alongX ? e.index * row + static_cast<uint32_t>(i)
                                              : static_cast<uint32_t>(i) * row + e.index;
                // The grid position is turned back into a field sample, which vertexAt expects.
                const int ix = e.alongX ? xs[i] : xs[e.index];
                const int iz = e.alongX ? zs[e.index] : zs[i];
                const uint32_t bottom = vertexAt(ix, iz, skirt);
                if (i > 0) {
                    // addTriangle would not do here: the wall stands upright while its vertex
                    // normals point mostly up, so they say little about which side is the front.
                    // The edge's outward direction decides instead.
                    std::array<uint32_t, 4> quad = {previousTop, top, bottom, previousBottom};
                    const Vec3 a = m.vertices[quad[0]].position;
                    const Vec3 b = m.vertices[quad[1]].position;
                    const Vec3 c = m.vertices[quad[2]].position;
                    // Exchanging the second and fourth corners reverses the order around the quad.
                    // Testing one triangle is enough, as both lie in the same upright plane.
                    if (glm::dot(glm::cross(b - a, c - a), e.outward) < 0.0f)
                        std::swap(quad[1], quad[3]);
                    m.indices.insert(m.indices.end(),
                                     {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]});
                }
                previousTop = top;
                previousBottom = bottom;
            }
        }
    }
    // Skirt vertices count too, so the box reaches below the visible ground.
    m.computeBounds();
    return m;
}

// The largest height difference, at the field's samples, between the full field and the tile
// makeTerrainTile builds with the same arguments. A step of 1 keeps every sample, so its error is
// 0.
float terrainTileError(const HeightField& field, int firstX, int firstZ, int cells, int step) {
    const int n = field.samples();
    const int lastX = std::min(n - 1, firstX + cells);
    const int lastZ = std::min(n - 1, firstZ + cells);
    if (step <= 1 || lastX <= firstX || lastZ <= firstZ) return 0.0f;
    const std::vector<int> xs = tileSamples(firstX, lastX, step);
    const std::vector<int> zs = tileSamples(firstZ, lastZ, step);
    float error = 0.0f;
    // Each coarse cell is split along its (x0, z0)–(x1, z1) diagonal, as the tile's quads are.
    for (size_t j = 0; j + 1 < zs.size(); ++j)
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const int x0 = xs[i], x1 = xs[i + 1], z0 = zs[j], z1 = zs[j + 1];
            const float h00 = field.sampleHeight(x0, z0), h10 = field.sampleHeight(x1, z0);
            const float h01 = field.sampleHeight(x0, z1), h11 = field.sampleHeight(x1, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    // Kept samples strictly increase, so neither divisor can be zero.
                    const float u = static_cast<float>(x - x0) / static_cast<float>(x1 - x0);
                    const float v = static_cast<float>(z - z0) / static_cast<float>(z1 - z0);
                    // The larger of u and v tells which triangle holds the sample. With h00 = 0,
                    // h10 = 2, h11 = 6, u = 0.5 and v = 0.25, the first form gives 0 + 1 + 1 = 2.
                    // On the diagonal both forms agree.
                    const float coarse = u >= v ? h00 + u * (h10 - h00) + v * (h11 - h10)
                                                : h00 + v * (h01 - h00) + u * (h11 - h01);
                    error = std::max(error, std::abs(coarse - field.sampleHeight(x, z)));
                }
        }
    return error;
}

// The steepest triangle at full resolution, as rise over run rather than an angle: 1 means 45°. An
// empty range gives 0.
float terrainTileSlope(const HeightField& field, int firstX, int firstZ, int cells) {
    const int n = field.samples();
    const float cellX = field.size.x / static_cast<float>(n - 1);
    const float cellZ = field.size.z / static_cast<float>(n - 1);
    const int lastX = std::min(n - 1, firstX + cells);
    const int lastZ = std::min(n - 1, firstZ + cells);
    float slope = 0.0f;
    for (int z = firstZ; z < lastZ; ++z)
        for (int x = firstX; x < lastX; ++x) {
            // Both triangles of the cell: (x0,z0) (x1,z0) (x1,z1) and (x0,z0) (x1,z1) (x0,z1).
            const float h00 = field.sampleHeight(x, z), h10 = field.sampleHeight(x + 1, z);
            const float h01 = field.sampleHeight(x, z + 1), h11 = field.sampleHeight(x + 1, z + 1);
            // Each triangle has one edge along x and one along z, whose slopes form its gradient.
            // With 2-unit cells, h00 = 0 and h10 = h11 = 2 give (1, 0), a slope of 1.
            const Vec2 first{(h10 - h00) / cellX, (h11 - h10) / cellZ};
            const Vec2 second{(h11 - h01) / cellX, (h01 - h00) / cellZ};
            slope = std::max({slope, glm::length(first), glm::length(second)});
        }
    return slope;
}

bool makePrimitive(std::string_view name, MeshData& out, int lod) {
    // Levels out of range use the nearest valid one; box and plane look the same at each level.
    lod = std::clamp(lod, 0, kMeshLodCount - 1);
    // The coarsest level is for copies a few dozen pixels tall: a sphere becomes a double
    // pyramid on six sides, a cylinder a square prism.
    static constexpr int kSegments[kMeshLodCount] = {20, 10, 5, 4};
    // Each table needs an entry per level. One left out would be zero, which the builders raise to
    // 3 segments or 2 rings.
    static constexpr int kRoundSegments[kMeshLodCount] = {20, 10, 5, 6};
    static constexpr int kRings[kMeshLodCount] = {12, 6, 4, 2};
    static constexpr int kCapsuleRings[kMeshLodCount] = {8, 4, 2, 2};
    if (name == "box")
        out = makeBox();
    else if (name == "sphere")
        out = makeSphere(kRoundSegments[lod], kRings[lod]);
    else if (name == "cylinder")
        out = makeCylinder(kSegments[lod]);
    else if (name == "capsule")
        out = makeCapsule(kRoundSegments[lod], kCapsuleRings[lod]);
    else if (name == "plane")
        out = makePlane();
    else if (name == "cone")
        out = makeCone(kSegments[lod]);
    else
        return false;
    return true;
}

// Has to name the same shapes whose branch in makePrimitive reads `lod`.
bool primitiveHasLods(std::string_view name) {
    return name == "sphere" || name == "cylinder" || name == "capsule" || name == "cone";
}

bool primitiveIsClosed(std::string_view name) {
    // Unknown names also count as closed, so this does not tell whether a primitive exists.
    return name != "plane";
}

// `part` must not be `out` itself, since growing the vertex list would invalidate the loop over
// it. Vertex colours are multiplied by `color`, so a tint already in the part remains.
void appendMesh(MeshData& out, const MeshData& part, const Mat4& placement, Vec4 color) {
    // Taken before any vertex is added, as the part's indices start from 0 and must be shifted
    // past those already there.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // turns (1, 1, 0) into (0.5, 1, 0), not (2, 1, 0). The placement must be invertible, so no
    // axis may be scaled to zero.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(placement)));
    for (const MeshVertex& v : part.vertices) {
        const Vec3 n = normalMatrix * v.normal;
        out.vertices.push_back({Vec3(placement * Vec4(v.position, 1.0f)),
                                glm::length(n) > 0.0f ? glm::normalize(n) : kUp, v.uv,
                                v.color * color});
    }
    // A mirroring placement turns triangles inside out; exchanging two corners below restores
    // their front.
    const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
    // Adding 2 to i, rather than subtracting from the unsigned size, also holds for an empty list.
    // Leftover indices that form no full triangle are ignored.
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const uint32_t a = base + part.indices[i];
        const uint32_t b = base + part.indices[i + 1];
        const uint32_t c = base + part.indices[i + 2];
        if (mirrored)
            out.indices.insert(out.indices.end(), {a, c, b});
        else
            out.indices.insert(out.indices.end(), {a, b, c});
    }
    out.computeBounds();
}

}  // namespace engine
