// Simulation detail: which step interval a position gets from its distance to the foci, and on
// which frames a cadence with that interval steps.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/detail_cadence.h"
#include "engine/core/simulation_detail.h"
#include "support/engine_fixture.h"

namespace {

using namespace engine;

// A component that marks its object as a focus while it is enabled, as a camera does.
struct Watcher : Component {};

class SimulationDetailTest : public testing_support::EngineTest {
protected:
    SimulationDetailTest() : detail(installSimulationDetail(eng())) { detail.addFocusTag("Focus"); }
    SceneObject& focus(const Vec3& at) {
        SceneObject& o = world().createObject("focus");
        o.setTag("Focus");
        o.setPosition(at);
        return o;
    }
    SimulationDetail& detail;
};

TEST_F(SimulationDetailTest, IntervalByDistanceToTheNearestFocus) {
    focus({0, 0, 0});
    focus({1000, 0, 0});
    eng().runFrame();
    struct Case {
        float x;       // distance along x from the first focus
        int interval;  // frames per step
    };
    const Case cases[] = {{0, 1},   {39.9f, 1},  {40, 2},   {79.9f, 2}, {80, 4},  {159.9f, 4},
                          {160, 8}, {319.9f, 8}, {320, 16}, {500, 16},  {700, 8}, {990, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(detail.intervalAt({c.x, 0, 0}), c.interval) << "at x = " << c.x;
    // Height counts too: a camera high above the town is far from the street.
    EXPECT_EQ(detail.intervalAt({0, 100, 0}), 4);
}

TEST_F(SimulationDetailTest, OnlyActiveTaggedObjectsAndEnabledFocusComponentsCount) {
    const Vec3 far{500, 0, 0};
    eng().runFrame();
    EXPECT_EQ(detail.intervalAt(far), 1) << "with no focus nothing is known to be far";

    SceneObject& tagged = focus({0, 0, 0});
    SceneObject& camera = world().createObject("camera");
    camera.setPosition({490, 0, 0});
    Watcher& watcher = camera.addComponent<Watcher>();
    detail.addFocusComponents<Watcher>();  // listed now, as at a scene load
    eng().runFrame();
    EXPECT_EQ(detail.intervalAt(far), 1) << "near the watcher";

    watcher.setEnabled(false);
    eng().runFrame();
    EXPECT_EQ(detail.intervalAt(far), 16) << "a disabled watcher is no focus";

    tagged.setActive(false);
    eng().runFrame();
    EXPECT_EQ(detail.intervalAt(far), 1) << "an inactive tagged object is no focus";

    watcher.setEnabled(true);
    focus({0, 0, 0});
    detail.setBands({});
    eng().runFrame();
    EXPECT_EQ(detail.intervalAt({5000, 0, 0}), 1) << "no bands: every frame everywhere";
}

TEST(DetailCadence, StepsEveryNthFrameSpreadByStaggerAndNeverLaterThanTheIntervalsTime) {
    struct Case {
        double frame;   // seconds a frame
        int interval;   // frames per step asked for
        int mostApart;  // most frames between two steps
        int fewestApart;
    };
    const Case cases[] = {
        {1.0 / 60.0, 1, 1, 1},  // every frame
        {1.0 / 60.0, 4, 4, 4},  // the stagger alone decides at the nominal rate
        {1.0 / 60.0, 16, 16, 16},
        {1.0 / 20.0, 8, 2, 1},  // 8 nominal frames (0.14 s) would pass in 3 slow frames
        {1.0 / 20.0, 2, 1, 1},  // a slow frame is longer than 2 nominal ones
    };
    for (const Case& c : cases) {
        std::set<uint64_t> firstSteps;  // the frame of each stagger's first step
        for (uint32_t stagger = 0; stagger < static_cast<uint32_t>(c.interval); ++stagger) {
            DetailCadence cadence;
            Time time;
            time.deltaTime = c.frame;
            std::vector<uint64_t> steps;
            for (uint64_t f = 1; f <= 64; ++f) {
                time.frameCount = f;
                if (cadence.tick(time, c.interval, stagger)) {
                    cadence.stepped();
                    steps.push_back(f);
                }
            }
            ASSERT_GE(steps.size(), 2u);
            for (size_t i = 1; i < steps.size(); ++i) {
                const auto apart = static_cast<int>(steps[i] - steps[i - 1]);
                EXPECT_LE(apart, c.mostApart) << c.interval << " at " << c.frame << " s";
                EXPECT_GE(apart, c.fewestApart) << c.interval << " at " << c.frame << " s";
            }
            firstSteps.insert(steps.front());
        }
        if (c.mostApart == c.interval) {
            EXPECT_EQ(firstSteps.size(), static_cast<size_t>(c.interval))
                << "each stagger steps on its own frame";
        }
    }
}

}  // namespace
