// nav_tile_check — a structural check of one Detour tile before Detour is given it.
//
// Detour trusts the counts in a tile's header and the indices inside it; a tile from a file
// is outside input, so every count is checked against the bytes there are and against sane
// bounds, and every index (polygon vertices and neighbours, detail meshes and triangles,
// bounding-volume nodes, off-mesh connections) against what it points into. Floats that
// queries compute with must be finite.
// Depends on: Detour's tile layout only.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// True when the `size` bytes at `data` (4-byte aligned) are a tile Detour can take whole, with
// at most `maxPolys` polygons; otherwise false with `why` set.
bool checkDetourTile(const unsigned char* data, size_t size, int maxPolys, std::string& why);

}  // namespace engine
