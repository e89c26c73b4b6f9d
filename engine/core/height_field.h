// height_field — a square grid of ground heights, shared by the terrain collider and the
// terrain the renderer draws.
//
// `resolution` × `resolution` samples, row by row along +z (sample (ix, iz) is
// heights[iz * resolution + ix]), each a fraction 0..1 of `size.y`; the field covers
// size.x × size.z from its object's origin. Whoever replaces the samples after the scene has
// loaded calls `markChanged`, and everything built from the field (the drawn tiles, a
// physics shape) compares `version` to the one it was built from instead of re-reading it.
// Depends on: math.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct HeightField {
    // Height in object units at sample (ix, iz), clamped to the field; missing samples are 0.
    float sampleHeight(int ix, int iz) const {
        const int n = samples();
        ix = ix < 0 ? 0 : ix > n - 1 ? n - 1 : ix;
        iz = iz < 0 ? 0 : iz > n - 1 ? n - 1 : iz;
        const size_t i = static_cast<size_t>(iz) * static_cast<size_t>(n) + static_cast<size_t>(ix);
        return i < heights.size() ? heights[i] * size.y : 0.0f;
    }
    int samples() const { return resolution < 2 ? 2 : resolution; }
    uint64_t version() const { return version_; }
    void markChanged() { ++version_; }

    int32_t resolution = 2;            // samples per side, at least 2
    Vec3 size{100.0f, 10.0f, 100.0f};  // width, height of a sample of 1, length
    std::vector<float> heights;        // resolution², row by row; missing samples are 0

private:
    uint64_t version_ = 1;  // bumped by markChanged
};

}  // namespace engine
