// nav_mesh — the Recast build pipeline (solo mesh) and Detour path queries.
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr int kMaxPathPolys = 512;
constexpr unsigned short kWalkFlag = 1;
constexpr float kSearchExtents[3] = {4.0f, 8.0f, 4.0f};

// Recast's intermediate results, freed together.
struct BuildScratch {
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

}  // namespace

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
    clear();
}

void NavMesh::clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
}

bool NavMesh::build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                    const NavMeshSettings& s, std::string& error) {
    clear();
    if (vertices.empty() || triangles.size() < 3) {
        error = "no static geometry";
        return false;
    }
    const auto* verts = reinterpret_cast<const float*>(vertices.data());
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(triangles.size() / 3);
    rcContext ctx(false);
    rcConfig cfg{};
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    const float area = (cfg.bmax[0] - cfg.bmin[0]) * (cfg.bmax[2] - cfg.bmin[2]);
    cfg.cs = std::max(s.cellSize, std::sqrt(area / static_cast<float>(s.maxCells)));
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist =
        s.detailSampleDistance > 0.0f ? std::max(s.detailSampleDistance, cfg.cs) : cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    BuildScratch b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                         cfg.cs, cfg.ch)) {
        error = "could not allocate the voxel grid";
        return false;
    }
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, triangles.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, triangles.data(), areas.data(), nt, *b.solid,
                              cfg.walkableClimb)) {
        error = "could not rasterise the geometry";
        return false;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
    b.compact = rcAllocCompactHeightfield();
    b.contours = rcAllocContourSet();
    b.poly = rcAllocPolyMesh();
    b.detail = rcAllocPolyMeshDetail();
    if (!b.compact || !b.contours || !b.poly || !b.detail ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid,
                                   *b.compact) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact) ||
        !rcBuildDistanceField(&ctx, *b.compact) ||
        !rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                         *b.contours) ||
        !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly) ||
        !rcBuildPolyMeshDetail(&ctx, *b.poly, *b.compact, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *b.detail)) {
        error = "Recast could not build the mesh";
        return false;
    }
    if (b.poly->npolys == 0) {
        error = "no walkable surface";
        return false;
    }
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
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.maxClimb;
    std::memcpy(p.bmin, b.poly->bmin, sizeof(p.bmin));
    std::memcpy(p.bmax, b.poly->bmax, sizeof(p.bmax));
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        error = "Detour could not pack the mesh";
        return false;
    }
    if (!adopt(data, size, error)) return false;
    polygons_ = b.poly->npolys;
    return true;
}

bool NavMesh::adopt(unsigned char* data, int size, std::string& error) {
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);  // a mesh that failed to init took no tile
        clear();
        error = "Detour could not load the mesh";
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        clear();
        error = "Detour could not start a query";
        return false;
    }
    return true;
}

std::vector<unsigned char> NavMesh::data() const {
    if (!mesh_) return {};
    const dtNavMesh* mesh = mesh_;
    const dtMeshTile* tile = mesh->getTile(0);
    if (!tile || !tile->data || tile->dataSize <= 0) return {};
    return {tile->data, tile->data + tile->dataSize};
}

bool NavMesh::load(const std::vector<unsigned char>& bytes, std::string& error) {
    clear();
    if (bytes.size() < sizeof(dtMeshHeader)) {
        error = "too short for a mesh";
        return false;
    }
    const auto size = static_cast<int>(bytes.size());
    auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
    if (!data) {
        error = "out of memory";
        return false;
    }
    std::memcpy(data, bytes.data(), bytes.size());
    if (!adopt(data, size, error)) return false;
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    polygons_ = tile && tile->header ? tile->header->polyCount : 0;
    return true;
}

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

bool NavMesh::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!query_) return false;
    dtQueryFilter filter;
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    query_->findNearestPoly(&from.x, kSearchExtents, &filter, &startRef, start);
    query_->findNearestPoly(&to.x, kSearchExtents, &filter, &endRef, end);
    if (!startRef || !endRef) return false;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(query_->findPath(startRef, endRef, start, end, &filter, polys, &count,
                                        kMaxPathPolys)) ||
        count == 0)
        return false;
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
    corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        corners.emplace_back(straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]);
    return true;
}

}  // namespace engine
