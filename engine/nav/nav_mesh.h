// nav_mesh — a navigation mesh built with Recast and queried with Detour.
//
// Input is a triangle soup of the walkable world (world space, y up); the mesh covers the
// surfaces an agent of the configured size can stand on. Paths come back as the corners of
// the straight path from start to goal; a goal off the mesh is replaced by the nearest point
// of the reachable polygons, as agents expect.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

struct NavMeshSettings {
    float agentRadius = 0.5f;  // metres kept from walls
    float agentHeight = 2.0f;  // clearance needed
    float maxClimb = 0.9f;     // step height
    float maxSlope = 45.0f;    // degrees
    float cellSize = 0.3f;     // horizontal voxel size, grown for large worlds
    float cellHeight = 0.2f;   // vertical voxel size
    int maxCells = 4'000'000;  // cap on the voxel grid's columns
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

    // Builds from triangles (three indices each); false with `error` set when nothing walkable
    // came out or Recast failed.
    bool build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
               const NavMeshSettings& settings, std::string& error);
    // The built mesh as one block of bytes (Detour's tile data), empty when there is none.
    std::vector<unsigned char> data() const;
    // Takes a block that data() produced, checked by the caller; false with `error` set when
    // Detour does not accept it.
    bool load(const std::vector<unsigned char>& data, std::string& error);
    bool ready() const { return query_ != nullptr; }
    int polygonCount() const { return polygons_; }

    // Corners of the straight path from `from` to `to`, both ends included; false when either
    // end is off the mesh or no path exists.
    bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
    // The nearest point on the mesh within `searchRadius`; false when there is none.
    bool nearestPoint(const Vec3& p, float searchRadius, Vec3& out) const;

private:
    void clear();
    // Detour mesh and query from tile data that the mesh then owns.
    bool adopt(unsigned char* data, int size, std::string& error);

    dtNavMesh* mesh_ = nullptr;        // Detour mesh, owns its tile data
    dtNavMeshQuery* query_ = nullptr;  // path queries on mesh_
    int polygons_ = 0;                 // polygons of the built mesh
};

}  // namespace engine
