/*
 * Decides whether a block of bytes is a well-formed Detour tile that fits its place in the grid.
 * The check runs from the header outwards: counts are bounded, array offsets are worked out from
 * them and the total is compared with the block's size, and only then are the arrays read. Later
 * steps index by counts that earlier ones have settled, so their order must be kept. The block is
 * not modified; the first failure puts its reason in `why` and returns false.
 */
#include "engine/nav/nav_tile_check.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Far beyond any tile this game builds; a count above it is damage, and keeping every count
// below it keeps the size sums far from overflow.
constexpr int kMaxCount = 1 << 20;

// Rounds up to a multiple of four, the padding Detour gives each array in a tile: 5 becomes 8, and
// 8 stays 8.
size_t align4(size_t n) {
    return (n + 3) & ~size_t(3);
}

// Coordinates beyond this overflow Detour's squared distances to infinity, and a query that
// finds no distance below its start value reads through a null pointer.
constexpr float kMaxCoordinate = 1e6f;

bool inRange(float v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

// Stricter than its name: each of the `n` values must also lie within kMaxCoordinate.
bool finite(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!inRange(v[i])) return false;
    return true;
}

// `index` counts elements of T, not bytes, and the caller must have checked it. Copying instead of
// casting the pointer means the block needs no particular alignment.
template <typename T>
T at(const unsigned char* base, size_t index) {
    T t;
    std::memcpy(&t, base + index * sizeof(T), sizeof(T));
    return t;
}

}  // namespace

bool checkDetourTile(const unsigned char* data, size_t size, const TileGrid& grid,
                     std::string& why) {
    const int maxPolys = grid.maxPolys;
    if (size < sizeof(dtMeshHeader)) {
        why = "tile shorter than its header";
        return false;
    }
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
        why = "not a Detour tile of this version";
        return false;
    }
    // Bounded before any arithmetic: a negative count would become a huge number when cast to
    // size_t below.
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    for (int c : counts)
        if (c < 0 || c > kMaxCount) {
            why = fmt::format("tile count {} out of bounds", c);
            return false;
        }
    // Detour files a tile under the coordinates in its header, so a mismatch would put it in
    // another tile's slot.
    if (h.x != grid.x || h.y != grid.y) {
        why = "tile placed elsewhere than its record says";
        return false;
    }
    // Detour chains the links into a free list when it adds a tile and writes to the last one, so
    // there must be at least one.
    if (h.polyCount < 1 || h.polyCount > maxPolys || h.maxLinkCount < 1 || h.layer != 0) {
        why = fmt::format("tile of {} polygons, {} links, layer {}", h.polyCount, h.maxLinkCount,
                          h.layer);
        return false;
    }
    // Ground polygons come first, each with one detail mesh, and off-mesh connections last. With
    // 10 polygons and 2 connections, offMeshBase and detailMeshCount must both be 8, and at most
    // 20 tree nodes are allowed.
    if (h.offMeshConCount > h.polyCount || h.offMeshBase != h.polyCount - h.offMeshConCount ||
        h.detailMeshCount != h.offMeshBase || h.bvNodeCount > 2 * h.polyCount) {
        why = "tile counts do not agree";
        return false;
    }
    const size_t us = static_cast<size_t>(h.vertCount) * 3 * sizeof(float);
    // These offsets repeat the order and padding with which Detour itself splits the block; they
    // must stay in step with its layout.
    const size_t vertsAt = align4(sizeof(dtMeshHeader));
    const size_t polysAt = vertsAt + align4(us);
    const size_t linksAt = polysAt + align4(sizeof(dtPoly) * static_cast<size_t>(h.polyCount));
    const size_t meshesAt = linksAt + align4(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    const size_t dvertsAt =
        meshesAt + align4(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount));
    const size_t dtrisAt =
        dvertsAt + align4(sizeof(float) * 3 * static_cast<size_t>(h.detailVertCount));
    const size_t bvAt = dtrisAt + align4(4 * static_cast<size_t>(h.detailTriCount));
    const size_t consAt = bvAt + align4(sizeof(dtBVNode) * static_cast<size_t>(h.bvNodeCount));
    const size_t end =
        consAt + align4(sizeof(dtOffMeshConnection) * static_cast<size_t>(h.offMeshConCount));
    // Equality, together with the bounded counts, is what keeps the array reads below inside the
    // block.
    if (end != size) {
        why = fmt::format("tile counts need {} bytes, the tile has {}", end, size);
        return false;
    }
    if (!finite(h.bmin, 3) || !finite(h.bmax, 3) || h.bmin[0] > h.bmax[0] ||
        h.bmin[1] > h.bmax[1] || h.bmin[2] > h.bmax[2] || !inRange(h.walkableHeight) ||
        !inRange(h.walkableRadius) || !inRange(h.walkableClimb) || !inRange(h.bvQuantFactor)) {
        why = "tile bounds are not finite or too far out";
        return false;
    }
    // Queries find a tile by its place in the grid and then trust its bounds: they must agree.
    const float slack = grid.tileSize * 1e-3f;
    // Grid y runs along world z. With the origin at 0 and tiles of 19.2 m, tile x = 2 must start
    // at 38.4, give or take 0.0192. The near edges must match, while the far ones may fall short.
    const float left = grid.origin[0] + static_cast<float>(h.x) * grid.tileSize;
    const float back = grid.origin[2] + static_cast<float>(h.y) * grid.tileSize;
    if (std::fabs(h.bmin[0] - left) > slack || std::fabs(h.bmin[2] - back) > slack ||
        h.bmax[0] > left + grid.tileSize + slack || h.bmax[2] > back + grid.tileSize + slack) {
        why = fmt::format("tile {},{} lies outside its place in the grid", h.x, h.y);
        return false;
    }
    for (size_t i = 0; i < static_cast<size_t>(h.vertCount) * 3; ++i)
        if (!inRange(at<float>(data + vertsAt, i))) {
            why = "tile vertex is not finite or too far out";
            return false;
        }
    for (size_t i = 0; i < static_cast<size_t>(h.detailVertCount) * 3; ++i)
        if (!inRange(at<float>(data + dvertsAt, i))) {
            why = "tile detail vertex is not finite or too far out";
            return false;
        }
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = at<dtPoly>(data + polysAt, static_cast<size_t>(i));
        // The top two bits hold the type and the lower six the area: 0x41 is type 1, area 1.
        const int type = p.areaAndtype >> 6;
        const bool offMesh = i >= h.offMeshBase;
        if (type != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND) ||
            p.vertCount > DT_VERTS_PER_POLYGON || p.vertCount < (offMesh ? 2 : 3)) {
            why = fmt::format("tile polygon {} is malformed", i);
            return false;
        }
        for (int j = 0; j < p.vertCount; ++j) {
            // Inside the tile a neighbour is stored as its index plus one, with 0 for none, so
            // polyCount itself is valid: 10 polygons allow 0 to 10. With DT_EXT_LINK set, the low
            // bits name one of eight sides instead.
            const unsigned nei = p.neis[j];
            const bool neiOk =
                (nei & DT_EXT_LINK) ? (nei & 0xff) <= 7 : nei <= static_cast<unsigned>(h.polyCount);
            if (p.verts[j] >= h.vertCount || !neiOk) {
                why = fmt::format("tile polygon {} points outside the tile", i);
                return false;
            }
        }
        // Off-mesh polygons have no detail mesh; index i would run past that array.
        if (offMesh) continue;
        // The bases are 32-bit, so the sums below are widened to 64 bits: a base near the maximum
        // cannot wrap round to a small, passing value.
        const auto d = at<dtPolyDetail>(data + meshesAt, static_cast<size_t>(i));
        // Height and closest-point queries walk the triangles: a polygon needs at least one.
        if (d.triCount < 1 || uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount)) {
            why = fmt::format("tile detail mesh {} points outside the tile", i);
            return false;
        }
        // Closest-point queries fall back on the polygon's boundary edges: it needs one.
        bool boundary = false;
        for (unsigned t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = data + dtrisAt + (size_t(d.triBase) + t) * 4;
            for (int k = 0; k < 3; ++k) {
                // Indices below p.vertCount mean the polygon's own corners and the rest its detail
                // vertices: 5 corners and 3 detail vertices allow 0 to 7.
                if (tri[k] >= unsigned(p.vertCount) + d.vertCount) {
                    why = fmt::format("tile detail triangle of polygon {} is malformed", i);
                    return false;
                }
                // The fourth byte holds two flag bits per edge, so 0x04 marks edge 1 as boundary.
                boundary = boundary || ((tri[3] >> (k * 2)) & DT_DETAIL_EDGE_BOUNDARY) != 0;
            }
        }
        if (!boundary) {
            why = fmt::format("tile detail mesh {} has no boundary edge", i);
            return false;
        }
    }
    for (int n = 0; n < h.bvNodeCount; ++n) {
        const auto node = at<dtBVNode>(data + bvAt, static_cast<size_t>(n));
        // A leaf holds a polygon index; a negative value is how many nodes to skip when the box is
        // missed. The skip may land just past the last node but no further: of 15 nodes, node 12
        // may hold -3 at the lowest.
        const bool ok = node.i >= 0 ? node.i < h.polyCount
                                    : node.i >= -(h.bvNodeCount - n);  // escape stays inside
        if (!ok) {
            why = fmt::format("tile bounding-volume node {} is malformed", n);
            return false;
        }
    }
    for (int c = 0; c < h.offMeshConCount; ++c) {
        const auto con = at<dtOffMeshConnection>(data + consAt, static_cast<size_t>(c));
        // `pos` holds both end points, hence six floats. The polygon must be one of the off-mesh
        // ones at the end of the array.
        if (con.poly < h.offMeshBase || con.poly >= h.polyCount || !finite(con.pos, 6) ||
            !std::isfinite(con.rad)) {
            why = fmt::format("tile off-mesh connection {} is malformed", c);
            return false;
        }
    }
    return true;
}

}  // namespace engine
