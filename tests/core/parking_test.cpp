// Parked components: left out of a dispatch list until their frame, or until a frame of
// another length; what they missed is counted for them, through switch-offs too.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace {

using engine::FrameList;

// Updates on the frames it is called in and, asked to, parks for `nap` frames after each.
class Napper : public engine::Behaviour {
public:
    void update() override {
        calledIn.push_back(time().frameCount);
        missed += world().takeMissed(*this, FrameList::Update);
        if (nap > 0) world().park(*this, FrameList::Update, time().frameCount + nap + 1);
    }
    std::vector<uint64_t> calledIn;  // frame numbers
    uint32_t missed = 0;             // dispatches it was told it missed
    uint64_t nap = 0;                // frames to sit out after each call
};

class ParkingTest : public testing_support::EngineTest {
protected:
    ParkingTest() { eng().registry().component<Napper>("Napper"); }
    Napper& napper(uint64_t nap) {
        auto& n = world().createObject("napper").addComponent<Napper>();
        n.nap = nap;
        return n;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            eng().runFrame();
    }
};

TEST_F(ParkingTest, AParkedUpdateRunsInItsFrameAndNotBeforeAndCountsWhatItMissed) {
    Napper& parked = napper(3);
    Napper& awake = napper(0);
    frames(1);
    const uint64_t first = parked.calledIn.at(0);
    frames(8);
    EXPECT_EQ(parked.calledIn, (std::vector<uint64_t>{first, first + 4, first + 8}));
    EXPECT_EQ(parked.missed, 6u);
    EXPECT_EQ(awake.calledIn.size(), 9u) << "others are dispatched as before";
}

TEST_F(ParkingTest, AFrameOfAnotherLengthEndsTheNap) {
    Napper& parked = napper(10);
    frames(2);
    const uint64_t first = parked.calledIn.at(0);
    eng().time().timeScale = 0.5;  // the win panel's slow motion, say
    frames(1);
    EXPECT_EQ(parked.calledIn, (std::vector<uint64_t>{first, first + 2}));
    EXPECT_EQ(parked.missed, 1u);
}

TEST_F(ParkingTest, MissedFramesSurviveASwitchOffAndDestroyingAParkedOneIsSafe) {
    Napper& parked = napper(5);
    frames(3);  // called once, then two frames missed
    parked.object().setActive(false);
    frames(4);  // switched off: nothing missed, nothing called
    parked.nap = 0;
    parked.object().setActive(true);
    frames(1);
    ASSERT_EQ(parked.calledIn.size(), 2u) << "back on: dispatched at once";
    EXPECT_EQ(parked.missed, 2u);

    Napper& doomed = napper(50);
    frames(2);
    world().destroy(doomed.object());
    frames(3);
    EXPECT_EQ(world().find("napper"), &parked.object());
}

}  // namespace
