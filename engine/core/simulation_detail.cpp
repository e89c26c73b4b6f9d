// simulation_detail — see the header.
#include "engine/core/simulation_detail.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

SimulationDetail::SimulationDetail(Engine& engine) : engine_(engine), bands_(defaultBands()) {}

void SimulationDetail::sceneLoaded() {
    refreshFocusComponents();
}

void SimulationDetail::sceneUnloading() {
    focusComponents_.clear();
    // No real frame count reaches this value, so the next distance question gathers the points
    // anew, even within the same frame.
    pointsFrame_ = ~uint64_t(0);
}

void SimulationDetail::addFocusTag(std::string tag) {
    focusTags_.push_back(std::move(tag));
    pointsFrame_ = ~uint64_t(0);
}

// Lists components whether or not they are enabled; refreshPoints checks that each frame, so
// switching one on or off needs no new listing. A component added later does.
void SimulationDetail::refreshFocusComponents() {
    focusComponents_.clear();
    for (const auto& find : finders_)
        find(engine_.world(), focusComponents_);
    pointsFrame_ = ~uint64_t(0);
}

void SimulationDetail::setBands(std::vector<Band> bands) {
    // intervalForDistance stops at the first band that begins beyond the distance, so the order
    // must rise.
    std::sort(bands.begin(), bands.end(),
              [](const Band& a, const Band& b) { return a.beyond < b.beyond; });
    bands_ = std::move(bands);
}

int SimulationDetail::intervalForDistance(float distance) const {
    int interval = 1;
    for (const Band& b : bands_) {
        // With the default bands a distance of 100 passes 40 and 80 and stops at 160, giving 4;
        // exactly 40 already gives 2.
        if (distance < b.beyond) break;
        interval = std::max(1, b.interval);
    }
    return interval;
}

float SimulationDetail::distanceToFocus(const Vec3& position) {
    refreshPoints();
    float nearest = std::numeric_limits<float>::infinity();
    for (const Vec3& p : points_) {
        const Vec3 d = p - position;
        // Squared lengths are compared, which leaves a single root for the end; with no points,
        // infinity passes through it unchanged.
        nearest = std::min(nearest, glm::dot(d, d));
    }
    return std::sqrt(nearest);
}

int SimulationDetail::intervalAt(const Vec3& position) {
    // With nothing to measure from, nothing is known to be far.
    const float distance = distanceToFocus(position);
    // Infinity would otherwise pass every band and yield the coarsest interval, 16 with the
    // defaults.
    return std::isfinite(distance) ? intervalForDistance(distance) : 1;
}

void SimulationDetail::refreshPoints() {
    // Foci move during the fixed steps and updates of a frame; where they stood when first
    // asked in a frame is near enough for choosing a band.
    const uint64_t frame = engine_.time().frameCount;
    if (frame == pointsFrame_) return;
    pointsFrame_ = frame;
    points_.clear();
    World& world = engine_.world();
    for (const std::string& tag : focusTags_) {
        world.findAllWithTag(tag, found_);
        for (const SceneObject* o : found_)
            points_.push_back(o->position());
    }
    for (Handle h : focusComponents_) {
        const Component* c = world.resolveComponent(h);
        // Handles of destroyed components resolve to null and so drop out here without a new
        // listing.
        if (c && c->isActiveAndEnabled()) points_.push_back(c->object().position());
    }
}

SimulationDetail* simulationDetailOf(Engine& engine) {
    return engine.system<SimulationDetail>();
}

SimulationDetail& installSimulationDetail(Engine& engine) {
    if (SimulationDetail* d = simulationDetailOf(engine)) return *d;
    return engine.addSystem(std::make_unique<SimulationDetail>(engine));
}

}  // namespace engine
