// nav_mesh — a tiled navigation mesh built with Recast and queried with Detour.
//
// Input is a triangle soup of the walkable world (world space, y up); the mesh covers the
// surfaces an agent of the configured size can stand on. The world is cut into square tiles
// of `tileCells` voxels, each built on its own and keyed by the triangles that reach into it
// and the settings, so a build given the previous mesh rebuilds only the tiles whose input
// changed. Paths come back as the corners of the straight path from start to goal; a goal off
// the mesh is replaced by the nearest point of the reachable polygons, as agents expect.
// The mesh as bytes (data/load) is a tile set: grid parameters, then each tile's key, place
// and Detour data. load() checks every count and index before Detour sees a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

// Part of every mesh key: bumped when a change to the build makes different meshes from the
// same input, so baked and cached meshes of the old build are not taken for current.
inline constexpr uint32_t kNavMeshBuildVersion = 1;

struct NavMeshSettings {
    float agentRadius = 0.5f;  // metres kept from walls
    float agentHeight = 2.0f;  // clearance needed
    float maxClimb = 0.9f;     // step height
    float maxSlope = 45.0f;    // degrees
    float cellSize = 0.3f;     // horizontal voxel size, grown for large worlds
    float cellHeight = 0.2f;   // vertical voxel size
    int maxCells = 4'000'000;  // cap on the voxel grid's columns
    int tileCells = 64;        // voxels along a tile's side
    // Metres between the height samples of the detail mesh; 0 takes six cells. The detail
    // pass dominates the build of a large terrain: wider sampling halves it at the price of
    // path heights that follow the ground less closely between samples.
    float detailSampleDistance = 0.0f;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from triangles (three indices each), taking unchanged tiles from `previous` when
    // given; false with `error` set when nothing walkable came out or Recast failed.
    bool build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
               const NavMeshSettings& settings, std::string& error,
               const NavMesh* previous = nullptr);
    // The mesh as a tile set, empty when there is none.
    std::vector<unsigned char> data() const;
    // Takes a tile set from outside; false with `error` set when any part of it is unsound.
    bool load(const unsigned char* data, size_t size, std::string& error);
    bool ready() const { return query_ != nullptr; }
    int polygonCount() const { return polygons_; }
    int tileCount() const { return static_cast<int>(tiles_.size()); }
    int tilesBuilt() const { return tilesBuilt_; }  // by the last build; the rest were kept

    // Corners of the straight path from `from` to `to`, both ends included; false when either
    // end is off the mesh or no path exists.
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
    // The nearest point on the mesh within `searchRadius`; false when there is none.
    bool nearestPoint(const Vec3& p, float searchRadius, Vec3& out) const;

private:
    struct Tile {
        int x = 0, y = 0;  // place in the tile grid
        uint64_t key = 0;  // fingerprint of the tile's input
    };
    struct Grid;

    void clear();
    bool initMesh(const float origin[3], float tileSize, int maxTiles, int maxPolys,
                  std::string& error);
    // Hands Detour a tile's data (allocated with dtAlloc), which the mesh then owns.
    bool addTile(unsigned char* data, int size, const Tile& tile, std::string& error);
    bool startQuery(std::string& error);  // once every tile is in
    std::vector<unsigned char> tileData(int x, int y) const;
    const Tile* findTile(int x, int y) const;

    dtNavMesh* mesh_ = nullptr;        // Detour mesh, owns its tile data
    dtNavMeshQuery* query_ = nullptr;  // path queries on mesh_
    std::vector<Tile> tiles_;          // the tiles Detour holds
    float origin_[3] = {};             // tile grid corner
    float tileSize_ = 0.0f;            // metres along a tile's side
    int maxTiles_ = 0;                 // tile slots of the Detour mesh
    int maxPolys_ = 0;                 // polygons a tile may hold
    int polygons_ = 0;                 // polygons of all tiles
    int tilesBuilt_ = 0;               // tiles the last build made afresh
};

}  // namespace engine
