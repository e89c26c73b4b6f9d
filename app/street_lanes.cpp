// street_lanes — see the header.
#include "app/street_lanes.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace curbside {

namespace {
constexpr float kAlignedCos = 0.82f;  // lane and heading agree within about 35 degrees
}  // namespace

bool StreetLanes::load(const std::string& file, engine::Log& log) {
    lanes_.clear();
    std::ifstream in(file);
    if (!in) {
        log.warning("street lanes: cannot read '{}'; driving without them", file);
        return false;
    }
    // A missing key or a wrong type throws, as bad syntax does, and the handler drops the lanes
    // read so far, so a file counts whole or not at all.
    try {
        const nlohmann::json data = nlohmann::json::parse(in);
        for (const auto& l : data.at("lanes")) {
            Lane lane;
            for (const auto& p : l.at("points"))
                lane.points.emplace_back(p.at(0).get<float>(), p.at(1).get<float>(),
                                         p.at(2).get<float>());
            // pointAhead reads along[1] without a test, so a stored lane must have at least two
            // points.
            if (lane.points.size() < 2) continue;
            lane.low = lane.high = lane.points[0];
            float total = 0.0f;
            for (size_t i = 0; i < lane.points.size(); ++i) {
                // Running length: points at (0,0,0), (3,0,0) and (3,0,4) give along 0, 3, 7.
                if (i) total += glm::distance(lane.points[i - 1], lane.points[i]);
                lane.along.push_back(total);
                lane.low = glm::min(lane.low, lane.points[i]);
                lane.high = glm::max(lane.high, lane.points[i]);
            }
            lanes_.push_back(std::move(lane));
        }
    } catch (const std::exception& e) {
        lanes_.clear();
        log.warning("street lanes: '{}' does not parse ({}); driving without them", file, e.what());
        return false;
    }
    return true;
}

bool StreetLanes::pointAhead(const engine::Vec3& from, const engine::Vec3& heading, float ahead,
                             float reach, engine::Vec3& out, float& left) const {
    // Lanes are matched on the ground plane, so the y of these 2D vectors holds the world's z and
    // height plays no part in the choice. The heading must have a ground component, or it cannot
    // be normalized.
    const glm::vec2 p(from.x, from.z);
    const glm::vec2 h = glm::normalize(glm::vec2(heading.x, heading.z));
    // A heading along +z, (0,1), gives (1,0), so +x is to the right.
    const glm::vec2 right(h.y, -h.x);
    // Of the lanes running this way within reach, the one farthest to the right: where two
    // streets overlap, the lane nearer the middle may be the other street's oncoming lane.
    float best = -reach;
    const Lane* on = nullptr;
    float at = 0.0f;  // distance along the chosen lane to the point beside `from`
    for (const Lane& lane : lanes_) {
        if (p.x < lane.low.x - reach || p.x > lane.high.x + reach || p.y < lane.low.z - reach ||
            p.y > lane.high.z + reach)
            continue;
        for (size_t i = 0; i + 1 < lane.points.size(); ++i) {
            const glm::vec2 a(lane.points[i].x, lane.points[i].z);
            const glm::vec2 b(lane.points[i + 1].x, lane.points[i + 1].z);
            const float length = glm::distance(a, b);
            // Repeated points have no direction, and the division below would fail on them.
            if (length < 1e-3f) continue;
            const glm::vec2 d = (b - a) / length;
            if (glm::dot(d, h) < kAlignedCos) continue;
            const float t = glm::dot(p - a, d);
            // The point beside the vehicle must fall on this segment, not on its extension.
            if (t < 0.0f || t > length) continue;
            // Signed: positive to the right. With a reach of 4, offsets of -2 and 1.5 are both
            // accepted and 1.5 wins, though it may come from a later lane.
            const float off = glm::dot(a + d * t - p, right);
            if (off > reach || off <= best) continue;
            best = off;
            on = &lane;
            at = lane.along[i] + t;
        }
    }
    if (!on) return false;
    const float total = on->along.back();
    left = total - at;
    const float s = std::min(total, at + ahead);
    size_t i = 1;
    // Stops at the first point at or beyond s. With along 0, 3, 7, at 2 and ahead 3, s is 5, i
    // ends at 2 and t is (5 - 3) / 4 = 0.5, halfway along the last segment.
    while (i + 1 < on->along.size() && on->along[i] < s)
        ++i;
    const float span = on->along[i] - on->along[i - 1];
    const float t = span > 0.0f ? (s - on->along[i - 1]) / span : 1.0f;
    out = glm::mix(on->points[i - 1], on->points[i], std::clamp(t, 0.0f, 1.0f));
    return true;
}

}  // namespace curbside
