// street_lanes — the town's lane centre lines, for a driver keeping to its side of the street.
//
// Reads the lanes the level generator writes beside the scene (world/streets.json under the
// asset folder: each lane a polyline whose points run the way it is driven, on the right of
// its street) and answers where the lane under a vehicle leads. Traffic loops run on these
// same lines, so a vehicle on the lane that runs its way meets oncoming traffic only in the
// other lane. A missing or broken file leaves no lanes (one log line); the queries then find
// none. Depends on: engine core (log, math), nlohmann/json.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Log;
}

namespace curbside {

class StreetLanes {
public:
    // Reads the lanes from `file`; false (and no lanes) when it is missing or does not parse.
    bool load(const std::string& file, engine::Log& log);

    // The point `ahead` metres on along the lane that runs within `reach` sideways of `from`
    // in the direction `heading` (within about 35 degrees), the rightmost of them, never past
    // the lane's end. `left` is what is left of that lane beyond `from`. False where no lane
    // fits.
    bool pointAhead(const engine::Vec3& from, const engine::Vec3& heading, float ahead, float reach,
                    engine::Vec3& out, float& left) const;

    bool empty() const { return lanes_.empty(); }

private:
    struct Lane {
        std::vector<engine::Vec3> points;    // in driving order
        std::vector<float> along;            // distance from the first point to each point
        engine::Vec3 low{0.0f}, high{0.0f};  // ground box of the points
    };
    std::vector<Lane> lanes_;  // every lane of the town
};

}  // namespace curbside
