// simulation_detail — how finely the things far from what matters are simulated.
//
// Owns: the focus points of each frame (the active objects carrying one of the focus tags the
// game names, and the objects of the focus components listed at each scene load, for example
// the cameras) and the table of detail bands. A behaviour that asks gets the step interval of
// the band its position falls in, counted from the nearest focus: 1 (every frame) near any of
// them, every Nth frame farther out. What such a behaviour does in the frames between is its
// own business (see DetailCadence); with no SimulationDetail installed everything is stepped
// every frame.
// Depends on: World (tag look-ups, components), Time (the frame count).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine_system.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Engine;

class SimulationDetail : public EngineSystem {
public:
    // From `beyond` metres of the nearest focus on, a step every `interval` frames.
    struct Band {
        float beyond;
        int interval;
    };
    // Every frame within 40 m; beyond, the interval doubles with each doubling of the distance,
    // so a far follower's jump between two steps stays the same size on screen (about 3 px at
    // 720 lines for a car at 6.5 m/s).
    static std::vector<Band> defaultBands() {
        return {{40.0f, 2}, {80.0f, 4}, {160.0f, 8}, {320.0f, 16}};
    }

    explicit SimulationDetail(Engine& engine);

    void sceneLoaded() override;
    void sceneUnloading() override;

    // Active objects with this tag are foci.
    void addFocusTag(std::string tag);
    // The objects of every enabled `T` on an active object are foci; the components are
    // listed at each scene load (and by refreshFocusComponents).
    template <typename T>
    void addFocusComponents();
    void refreshFocusComponents();
    // Bands in rising distance; beyond none of them (or with none) the interval is 1.
    void setBands(std::vector<Band> bands);

    // The step interval for something standing at `position` this frame; 1 with no focus.
    int intervalAt(const Vec3& position);
    // Distance from `position` to the nearest focus this frame; infinity with none.
    float distanceToFocus(const Vec3& position);
    // The interval of the band a distance falls in.
    int intervalForDistance(float distance) const;

private:
    void refreshPoints();

    Engine& engine_;
    std::vector<std::string> focusTags_;  // tags whose objects are foci
    std::vector<std::function<void(const World&, std::vector<Handle>&)>> finders_;  // per type
    std::vector<Handle> focusComponents_;  // components found by the finders
    std::vector<Band> bands_;              // rising distances
    std::vector<Vec3> points_;             // focus positions of frame `pointsFrame_`
    std::vector<SceneObject*> found_;      // scratch for tag look-ups
    uint64_t pointsFrame_ = ~uint64_t(0);  // frame the points were gathered in
};

template <typename T>
void SimulationDetail::addFocusComponents() {
    finders_.push_back([](const World& world, std::vector<Handle>& out) {
        world.forEachObject([&out](SceneObject& o) {
            for (const auto& c : o.components())
                if (dynamic_cast<const T*>(c.get())) out.push_back(c->handle());
        });
    });
    refreshFocusComponents();
}

// The engine's SimulationDetail, or null when none is installed.
SimulationDetail* simulationDetailOf(Engine& engine);
// Adds a SimulationDetail with the default bands (once; later calls return the same one).
SimulationDetail& installSimulationDetail(Engine& engine);

}  // namespace engine
