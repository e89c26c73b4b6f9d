// nav_mesh — the tiled Recast build pipeline, the tile-set bytes and Detour path queries.
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/nav/fnv1a.h"
#include "engine/nav/nav_tile_check.h"

namespace engine {

namespace {

// Bounds both the polygons of a route and its corners; findPath() sizes its stack arrays with it.
constexpr int kMaxPathPolys = 1024;
// Detour's default filter skips polygons without any flag, so each built polygon gets this one.
constexpr unsigned short kWalkFlag = 1;
// Half sizes of the box findPath() searches around each end: 4 to each side, 8 up and down.
constexpr float kSearchExtents[3] = {4.0f, 8.0f, 4.0f};
constexpr int kMaxTileBits = 14;          // Detour keeps 10 of a reference's 32 bits for its salt
constexpr int kRefBits = 22;              // tile bits + polygon bits
constexpr uint32_t kSetTag = 0x54455354;  // "TSET": a tile set follows

// Recast's intermediate results, freed together.
struct BuildScratch {
    // The rcFree functions accept null, so an early return from buildTile() frees whatever has
    // been allocated by then.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~BuildScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

// The head of a tile set, then one TileRecord and its bytes per tile.
struct TileSetHeader {
    uint32_t tag;       // kSetTag
    int32_t tileCount;  // records that follow
    float origin[3];    // tile grid corner
    float tileSize;     // metres along a tile's side
    int32_t maxTiles;   // tile slots, a power of two
    int32_t maxPolys;   // polygons per tile, a power of two
};
struct TileRecord {
    uint64_t key;   // fingerprint of the tile's input
    int32_t x, y;   // place in the grid
    uint32_t size;  // bytes of Detour data that follow, a multiple of 4
    // Brings the record to 8 + 8 + 4 + 4 = 24 bytes, so data() writes a 0 here and not unset
    // padding.
    uint32_t reserved;
};

// The fewest bits that can number n things: 1 gives 0, 5 gives 3 and 8 gives 3.
int bitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n)
        ++bits;
    return bits;
}

// A power of two has a single bit set, which n & (n - 1) clears: 8 & 7 is 0, while 6 & 5 is 4.
bool isPowerOfTwo(int32_t n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Builds one tile from the triangles that reach into it; null data when nothing is walkable.
bool buildTile(const rcConfig& base, int tx, int ty, const float* verts, int nv,
               const std::vector<int>& tris, const NavMeshSettings& s, unsigned char** data,
               int* size, int* polys, std::string& error) {
    *data = nullptr;
    *size = 0;
    rcConfig cfg = base;
    const float tileSize = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The box grows by the border on each side, so neighbouring tiles see the same geometry around
    // their shared edge. With 64-cell tiles and a border of 5, tile 1 covers cells 59 to 133 and
    // is 74 cells wide. The height range stays that of the whole level.
    cfg.bmin[0] = base.bmin[0] + static_cast<float>(tx) * tileSize - pad;
    cfg.bmin[2] = base.bmin[2] + static_cast<float>(ty) * tileSize - pad;
    cfg.bmax[0] = base.bmin[0] + static_cast<float>(tx + 1) * tileSize + pad;
    cfg.bmax[2] = base.bmin[2] + static_cast<float>(ty + 1) * tileSize + pad;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    const int nt = static_cast<int>(tris.size() / 3);

    rcContext ctx(false);
    BuildScratch b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch)) {
        error = "could not allocate the voxel grid";
        return false;
    }
    // 0 is Recast's unwalkable area. Marking changes only triangles within the slope limit;
    // steeper ones are still rasterised and act as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *b.solid,
                              cfg.walkableClimb)) {
        error = "could not rasterise the geometry";
        return false;
    }
    // The first filter makes spans walkable, such as kerbs within the climb height; the next two
    // take that away at ledges and under low ceilings. It has to run first, or it could bring back
    // spans they removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
    b.compact = rcAllocCompactHeightfield();
    b.contours = rcAllocContourSet();
    b.poly = rcAllocPolyMesh();
    b.detail = rcAllocPolyMeshDetail();
    // Each step reads the result of the one before, and the chain stops at the first failure.
    // Erosion precedes the regions so that the mesh ends an agent's radius short of walls, and the
    // distance field must exist before rcBuildRegions() runs.
    if (!b.compact || !b.contours || !b.poly || !b.detail ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid,
                                   *b.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) ||
        !rcBuildDistanceField(&ctx, *b.compact) ||
        !rcBuildRegions(&ctx, *b.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                         *b.contours) ||
        !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly) ||
        !rcBuildPolyMeshDetail(&ctx, *b.poly, *b.compact, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *b.detail)) {
        error = "Recast could not build the mesh";
        return false;
    }
    *polys = b.poly->npolys;
    // Success with null data: Detour will not pack a tile without polygons, and build() passes
    // over such a tile.
    if (b.poly->npolys == 0) return true;
    for (int i = 0; i < b.poly->npolys; ++i)
        b.poly->flags[i] = kWalkFlag;

    dtNavMeshCreateParams p{};
    p.verts = b.poly->verts;
    p.vertCount = b.poly->nverts;
    p.polys = b.poly->polys;
    p.polyAreas = b.poly->areas;
    p.polyFlags = b.poly->flags;
    p.polyCount = b.poly->npolys;
    p.nvp = b.poly->nvp;
    p.detailMeshes = b.detail->meshes;
    p.detailVerts = b.detail->verts;
    p.detailVertsCount = b.detail->nverts;
    p.detailTris = b.detail->tris;
    p.detailTriCount = b.detail->ntris;
    // These three are in world units, unlike the voxel counts of the same names in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    // Recast has already trimmed the border from these bounds, so they fit the tile itself,
    // whereas cfg.bmin and cfg.bmax still include it.
    std::memcpy(p.bmin, b.poly->bmin, sizeof(p.bmin));
    std::memcpy(p.bmax, b.poly->bmax, sizeof(p.bmax));
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // Detour allocates the packed bytes; they belong to the caller until addTile() takes them.
    if (!dtCreateNavMeshData(&p, data, size)) {
        error = "Detour could not pack a tile";
        return false;
    }
    return true;
}

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
    clear();
}

void NavMesh::clear() {
    // The query goes first because it points at the mesh. Both calls accept null, so this also
    // tidies up after a start that failed halfway.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    tiles_.clear();
    polygons_ = 0;
    tilesBuilt_ = 0;
}

bool NavMesh::initMesh(const float origin[3], float tileSize, int maxTiles, int maxPolys,
                       std::string& error) {
    dtNavMeshParams params{};
    std::memcpy(params.orig, origin, sizeof(params.orig));
    params.tileWidth = tileSize;
    params.tileHeight = tileSize;
    params.maxTiles = maxTiles;
    params.maxPolys = maxPolys;
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
        clear();
        error = "Detour could not start a mesh";
        return false;
    }
    // Set once Detour has accepted the parameters; data() writes them out and build() compares
    // them with those of a previous mesh.
    std::memcpy(origin_, origin, sizeof(origin_));
    tileSize_ = tileSize;
    maxTiles_ = maxTiles;
    maxPolys_ = maxPolys;
    return true;
}

// Takes over `data` whether or not it succeeds, so callers must not free it afterwards. It must
// come from dtAlloc(), because Detour frees an accepted tile together with the mesh.
bool NavMesh::addTile(unsigned char* data, int size, const Tile& tile, std::string& error) {
    if (dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);  // a tile Detour refused is still ours
        error = fmt::format("Detour refused tile {},{}", tile.x, tile.y);
        return false;
    }
    tiles_.push_back(tile);
    // Detour keeps this buffer without copying it, so the header at its front can still be read
    // here.
    polygons_ += reinterpret_cast<const dtMeshHeader*>(data)->polyCount;
    return true;
}

// The last step of both build() and load(); path queries return false until it has run. A search
// that uses up the 2048 nodes ends in a partial path, which findPath() treats like an unreachable
// goal.
bool NavMesh::startQuery(std::string& error) {
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        clear();
        error = "Detour could not start a query";
        return false;
    }
    return true;
}

// Null also for grid places that were built but had nothing walkable, since those are not recorded
// in tiles_.
const NavMesh::Tile* NavMesh::findTile(int x, int y) const {
    for (const Tile& t : tiles_)
        if (t.x == x && t.y == y) return &t;
    return nullptr;
}

// Copies a tile's bytes out of a mesh that must exist. Detour links a tile afresh when it is
// added, so the copy can go into another mesh on the same grid.
std::vector<unsigned char> NavMesh::tileData(int x, int y) const {
    const dtNavMesh* mesh = mesh_;
    const dtMeshTile* tile = mesh->getTileAt(x, y, 0);
    if (!tile || !tile->data || tile->dataSize <= 0) return {};
    return {tile->data, tile->data + tile->dataSize};
}

// Chooses a cell size, lays a tile grid over the level's bounds, sorts the triangles into tiles,
// then reuses or builds each tile. Passing this same mesh as `previous` reuses nothing, because it
// is cleared first.
bool NavMesh::build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                    const NavMeshSettings& s, std::string& error, const NavMesh* previous) {
    clear();
    if (vertices.empty() || triangles.size() < 3) {
        error = "no static geometry";
        return false;
    }
    // Recast reads tightly packed floats, so Vec3 must be exactly three of them.
    const auto* verts = reinterpret_cast<const float*>(vertices.data());
    const int nv = static_cast<int>(vertices.size());
    rcConfig cfg{};
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    const float area = (cfg.bmax[0] - cfg.bmin[0]) * (cfg.bmax[2] - cfg.bmin[2]);
    // Large levels get coarser cells to keep the grid near maxCells: 1000 by 1000 units with a
    // million cells gives at least 1.0, even if cellSize asks for 0.25.
    cfg.cs = std::max(s.cellSize, std::sqrt(area / static_cast<float>(s.maxCells)));
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so rounding errs towards less walkable
    // ground. At a cell height of 0.2, an agent 1.9 high needs 10 voxels and a climb of 0.5 allows
    // 2.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells: isolated regions under 64 are dropped, and those under 400 are merged into
    // a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // The most corners a Detour polygon can hold; packing a tile fails with more.
    cfg.maxVertsPerPoly = 6;
    // 0 or less means six cells; a given distance is never finer than one cell.
    cfg.detailSampleDist =
        s.detailSampleDistance > 0.0f ? std::max(s.detailSampleDistance, cfg.cs) : cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.tileSize = std::max(16, s.tileCells);
    // At least as wide as the erosion, or a wall just outside a tile would not push back the
    // walkable area inside it.
    cfg.borderSize = cfg.walkableRadius + 3;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Rounded up so that the partial tile at the far edge counts: 130 cells at 64 per tile make 3
    // tiles.
    const int tilesX = (cfg.width + cfg.tileSize - 1) / cfg.tileSize;
    const int tilesY = (cfg.height + cfg.tileSize - 1) / cfg.tileSize;
    const int tileBits = bitsFor(tilesX * tilesY);
    if (tileBits > kMaxTileBits) {
        error = fmt::format("{}x{} tiles are more than a mesh holds", tilesX, tilesY);
        return false;
    }
    const float tileSize = static_cast<float>(cfg.tileSize) * cfg.cs;
    // Tiles and polygons share the 22 bits: 200 tiles take 8 bits, or 256 slots, which leaves 14
    // bits, or 16384 polygons per tile.
    if (!initMesh(cfg.bmin, tileSize, 1 << tileBits, 1 << (kRefBits - tileBits), error))
        return false;

    // Each tile takes the triangles whose bounds reach into it or its border.
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    std::vector<std::vector<int>> binned(static_cast<size_t>(tilesX * tilesY));
    // Clamped because the padding reaches past the level's edge, and a point on the far bound
    // could otherwise land one tile too far.
    auto tileOf = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / tileSize)), 0, count - 1);
    };
    // Indices must lie within `vertices`; one or two left over at the end are ignored.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec3& a = vertices[triangles[t]];
        const Vec3& b = vertices[triangles[t + 1]];
        const Vec3& c = vertices[triangles[t + 2]];
        // A triangle goes into each tile it may touch. With tiles of 16 and a pad of 1.25, one
        // spanning x 15 to 15.5 reaches from 13.75 to 16.75 and lands in tiles 0 and 1. A pad
        // smaller than buildTile()'s border would leave holes in the overlap.
        const int x0 = tileOf(std::min({a.x, b.x, c.x}) - pad, cfg.bmin[0], tilesX);
        const int x1 = tileOf(std::max({a.x, b.x, c.x}) + pad, cfg.bmin[0], tilesX);
        const int y0 = tileOf(std::min({a.z, b.z, c.z}) - pad, cfg.bmin[2], tilesY);
        const int y1 = tileOf(std::max({a.z, b.z, c.z}) + pad, cfg.bmin[2], tilesY);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                auto& bin = binned[static_cast<size_t>(y * tilesX + x)];
                bin.insert(bin.end(), {triangles[t], triangles[t + 1], triangles[t + 2]});
            }
    }
    // Old tiles fit only a grid with the same corner, tile size and polygon limit, compared
    // exactly. This needs the origin_ and maxPolys_ that initMesh() has just set.
    const bool sameGrid = previous && previous->ready() && previous->tileSize_ == tileSize &&
                          previous->maxPolys_ == maxPolys_ &&
                          std::memcmp(previous->origin_, origin_, sizeof(origin_)) == 0;
    for (int y = 0; y < tilesY; ++y)
        for (int x = 0; x < tilesX; ++x) {
            const std::vector<int>& tris = binned[static_cast<size_t>(y * tilesX + x)];
            if (tris.empty()) continue;
            Fnv1a h;
            h.value(s);
            h.value(cfg.cs);
            h.bytes(cfg.bmin, sizeof(cfg.bmin));
            // Only the top height is needed from bmax, as buildTile() replaces the other two
            // values with the tile's own.
            h.value(cfg.bmax[1]);
            h.value(x);
            h.value(y);
            // Corners are hashed by position, not index, so renumbering the vertices because of a
            // change elsewhere leaves this tile's key alone.
            for (int i : tris)
                h.value(vertices[static_cast<size_t>(i)]);
            const Tile tile{x, y, h.result()};
            if (const Tile* old = sameGrid ? previous->findTile(x, y) : nullptr;
                old && old->key == tile.key) {
                // An equal key stands for equal input, so the old bytes are copied instead of
                // running Recast. They go into dtAlloc() memory because addTile() hands them to
                // Detour.
                const std::vector<unsigned char> bytes = previous->tileData(x, y);
                auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
                if (!data) {
                    error = "out of memory";
                    return false;
                }
                std::memcpy(data, bytes.data(), bytes.size());
                if (!addTile(data, static_cast<int>(bytes.size()), tile, error)) return false;
                continue;
            }
            unsigned char* data = nullptr;
            int size = 0, polys = 0;
            // Counts each tile given to Recast, even one that ends up empty; reused tiles are left
            // out.
            ++tilesBuilt_;
            if (!buildTile(cfg, x, y, verts, nv, tris, s, &data, &size, &polys, error)) {
                clear();
                return false;
            }
            // A higher polygon number would not fit its bits in a reference. The mesh does not own
            // the data yet, so it is freed here.
            if (polys > maxPolys_) {
                dtFree(data);
                clear();
                error =
                    fmt::format("tile {},{} has {} polygons, more than {}", x, y, polys, maxPolys_);
                return false;
            }
            // Null data is fine for a single tile; the build fails only if no tile at all has a
            // walkable surface.
            if (data && !addTile(data, size, tile, error)) {
                clear();
                return false;
            }
        }
    if (tiles_.empty()) {
        clear();
        error = "no walkable surface";
        return false;
    }
    return startQuery(error);
}

// Writes the header, then a record and the bytes of each tile, the layout load() reads. The
// structs are copied as they lie in memory, so the reader needs the same byte order and layout.
std::vector<unsigned char> NavMesh::data() const {
    if (!ready()) return {};
    std::vector<unsigned char> out(sizeof(TileSetHeader));
    TileSetHeader h{};
    h.tag = kSetTag;
    h.tileCount = static_cast<int32_t>(tiles_.size());
    std::memcpy(h.origin, origin_, sizeof(h.origin));
    h.tileSize = tileSize_;
    h.maxTiles = maxTiles_;
    h.maxPolys = maxPolys_;
    std::memcpy(out.data(), &h, sizeof(h));
    for (const Tile& t : tiles_) {
        const std::vector<unsigned char> bytes = tileData(t.x, t.y);
        const TileRecord r{t.key, t.x, t.y, static_cast<uint32_t>(bytes.size()), 0};
        const auto* rp = reinterpret_cast<const unsigned char*>(&r);
        out.insert(out.end(), rp, rp + sizeof(r));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Checks the header and each record before using them, and leaves the mesh empty on any failure.
// `at` stays at or below `size`, so the unsigned `size - at` cannot wrap.
bool NavMesh::load(const unsigned char* bytes, size_t size, std::string& error) {
    clear();
    TileSetHeader h{};
    if (size < sizeof(h)) {
        error = "too short for a tile set";
        return false;
    }
    std::memcpy(&h, bytes, sizeof(h));
    // The power-of-two tests come first so that bitsFor() gets values its shift can reach. 256
    // tiles and 16384 polygons need 8 + 14 = 22 bits and just fit; 512 tiles with as many polygons
    // do not.
    const bool gridOk = h.tag == kSetTag && isPowerOfTwo(h.maxTiles) && isPowerOfTwo(h.maxPolys) &&
                        h.maxTiles <= (1 << kMaxTileBits) &&
                        bitsFor(h.maxTiles) + bitsFor(h.maxPolys) <= kRefBits && h.tileCount >= 1 &&
                        h.tileCount <= h.maxTiles && std::isfinite(h.tileSize) &&
                        h.tileSize > 0.0f && h.tileSize < 1e6f && std::isfinite(h.origin[0]) &&
                        std::isfinite(h.origin[1]) && std::isfinite(h.origin[2]);
    if (!gridOk) {
        error = "tile set header out of bounds";
        return false;
    }
    if (!initMesh(h.origin, h.tileSize, h.maxTiles, h.maxPolys, error)) return false;
    size_t at = sizeof(h);
    for (int i = 0; i < h.tileCount; ++i) {
        TileRecord r{};
        if (size - at < sizeof(r)) {
            clear();
            error = fmt::format("tile set ends inside tile {}", i);
            return false;
        }
        // Copied out because records start at multiples of 4, while the 64-bit key may need an
        // alignment of 8.
        std::memcpy(&r, bytes + at, sizeof(r));
        at += sizeof(r);
        if (r.size > size - at || r.size % 4 != 0 || r.x < 0 || r.y < 0 ||
            r.x >= (1 << kMaxTileBits) || r.y >= (1 << kMaxTileBits) || findTile(r.x, r.y)) {
            clear();
            error = fmt::format("tile {} out of bounds", i);
            return false;
        }
        // An empty tile still asks for 4 bytes, so a null result can only mean that memory ran
        // out.
        auto* data = static_cast<unsigned char*>(dtAlloc(r.size ? r.size : 4, DT_ALLOC_PERM));
        if (!data) {
            clear();
            error = "out of memory";
            return false;
        }
        std::memcpy(data, bytes + at, r.size);
        at += r.size;
        std::string why;
        const TileGrid grid{
            {h.origin[0], h.origin[1], h.origin[2]}, h.tileSize, h.maxPolys, r.x, r.y};
        // Has to come before addTile(), as Detour relies on the counts in the tile's header.
        if (!checkDetourTile(data, r.size, grid, why)) {
            dtFree(data);
            clear();
            error = fmt::format("tile {}: {}", i, why);
            return false;
        }
        // The key is restored as well, so a loaded mesh can serve as `previous` in build().
        if (!addTile(data, static_cast<int>(r.size), {r.x, r.y, r.key}, error)) {
            clear();
            return false;
        }
    }
    if (at != size) {
        clear();
        error = "bytes after the last tile";
        return false;
    }
    return startQuery(error);
}

// Searches a box around `p`: a radius of 2 gives one 4 wide and 8 high. Detour reports success
// even when it finds nothing, so the reference is tested too; `out` is left alone on failure.
bool NavMesh::nearestPoint(const Vec3& p, float searchRadius, Vec3& out) const {
    if (!query_) return false;
    dtQueryFilter filter;
    const float ext[3] = {searchRadius, searchRadius * 2.0f, searchRadius};
    dtPolyRef ref = 0;
    float pt[3];
    if (dtStatusFailed(query_->findNearestPoly(&p.x, ext, &filter, &ref, pt)) || !ref) return false;
    out = Vec3(pt[0], pt[1], pt[2]);
    return true;
}

// Moves both ends onto the mesh, finds the chain of polygons between them and pulls it into
// straight corners. `corners` is empty whenever this returns false.
bool NavMesh::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!query_) return false;
    dtQueryFilter filter;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // The status can be ignored: a search that finds nothing leaves the reference at 0, which is
    // tested below.
    query_->findNearestPoly(&from.x, kSearchExtents, &filter, &startRef, start);
    query_->findNearestPoly(&to.x, kSearchExtents, &filter, &endRef, end);
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter, polys, &count,
                                        kMaxPathPolys)) ||
        count == 0)
        return false;
    // Detour counts a partial route as success, so the last polygon shows whether the goal was
    // reached. It also differs when the route was cut at kMaxPathPolys.
    if (polys[count - 1] != endRef) {
        // Unreachable goal: go as near to it as the reachable polygons allow.
        float closest[3];
        if (dtStatusSucceed(query_->closestPointOnPoly(polys[count - 1], end, closest, nullptr)))
            std::memcpy(end, closest, sizeof(end));
    }
    float straight[kMaxPathPolys * 3];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(start, end, polys, count, straight, nullptr,
                                                nullptr, &n, kMaxPathPolys)) ||
        n == 0)
        return false;
    // The corners begin at the start point moved onto the mesh, which may differ from `from`.
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
    return true;
}

}  // namespace engine
