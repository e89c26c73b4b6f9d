/*
 * Clamps both indices to the edge samples before the lookup: with 3 samples per side, (5, 1) reads
 * heights[1 * 3 + 2].
 */
#include "engine/core/height_field.h"

#include <algorithm>

namespace engine {

float HeightField::sampleHeight(int ix, int iz) const {
    const int n = samples();
    ix = std::clamp(ix, 0, n - 1);
    iz = std::clamp(iz, 0, n - 1);
    const size_t i = static_cast<size_t>(iz) * static_cast<size_t>(n) + static_cast<size_t>(ix);
    return i < heights.size() ? heights[i] * size.y : 0.0f;
}

}  // namespace engine
