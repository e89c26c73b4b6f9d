// nav_tile_check — a structural check of one Detour tile before Detour is given it.
//
// Detour trusts the counts in a tile's header and the indices inside it; a tile from a file
// is outside input, so every count is checked against the bytes there are and against sane
// bounds, its bounds against its place in the grid, and every index (polygon vertices and
// neighbours, detail meshes and triangles, bounding-volume nodes, off-mesh connections) against
// what it points into. Floats that queries compute with must be finite. Depends on: Detour's tile
// layout only.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// Where a tile must sit: the mesh's grid and the tile's place in it.
struct TileGrid {
    float origin[3];  // grid corner
    float tileSize;   // metres along a tile's side
    int maxPolys;     // polygons a tile may hold
    int x, y;         // the tile's place
};

// True when the `size` bytes at `data` (4-byte aligned) are a tile Detour can take whole, at
// its place in `grid`; otherwise false with `why` set.
bool checkDetourTile(const unsigned char* data, size_t size, const TileGrid& grid,
                     std::string& why);

}  // namespace engine
