// Game time, real time, delayed calls and timed sequences.
#include <gtest/gtest.h>

#include "support/engine_fixture.h"

using engine::Behaviour;
using engine::Sequence;

namespace {

// Notes the real time or a log entry whenever a delayed call or a sequence gets to run, so the
// tests can tell when the engine resumed it. The fixture below registers this behaviour and puts
// one on an object; each test then starts work on it, runs frames and reads the notes. Work is
// started either by registered name or by passing a sequence directly. Most timing tests run one
// frame first, which is why expected times begin at 1/60 s.
class Clocked : public Behaviour {
public:
    void Ping() { pings.push_back(time().realtimeSinceStartup); }

    Sequence waitGame(double s) {
        co_await engine::WaitForSeconds{s};
        gameDone = time().realtimeSinceStartup;
    }
    Sequence waitReal(double s) {
        co_await engine::WaitForRealSeconds{s};
        realDone = time().realtimeSinceStartup;
    }
    Sequence steps() {
        log.push_back("begin");
        co_await engine::NextFrame{};
        log.push_back("next");
        co_await engine::EndOfFrame{};
        log.push_back("end-of-frame");
        co_await engine::WaitUntil{[this] { return flag; }};
        log.push_back("condition");
        // The parent stays suspended until the child has run to its end, so "after-child" cannot
        // be logged before "child-done".
        co_await child();
        log.push_back("after-child");
    }
    Sequence child() {
        log.push_back("child");
        co_await engine::NextFrame{};
        log.push_back("child-done");
    }
    Sequence forever() {
        while (true) {
            ++ticks;
            co_await engine::NextFrame{};
        }
    }

    std::vector<double> pings;
    // Negative means the wait has not ended yet; the tests compare with 0 to tell.
    double gameDone = -1, realDone = -1;
    std::vector<std::string> log;
    bool flag = false;
    int ticks = 0;
};

class TimeTest : public testing_support::EngineTest {
protected:
    TimeTest() {
        // The string forms of invoke and startSequence find their target through these names, so a
        // method called by name in a test must be registered here first.
        eng()
            .registry()
            .component<Clocked>("Clocked")
            .op("Ping", &Clocked::Ping)
            .sequence("forever", &Clocked::forever);
        obj = &world().createObject("Clock");
        c = &obj->addComponent<Clocked>();
    }
    engine::SceneObject* obj;
    Clocked* c;
};

struct ScaleCase {
    double scale;       // time scale while waiting
    double runSeconds;  // real seconds run
    bool delayedFired;  // a 2 s delayed call has fired
};

TEST_F(TimeTest, DelayedCallsFollowTheTimeScaleWhileRealWaitsDoNot) {
    // The call is due after 2 s of game time, which is scale times real time: 0.001 * 100 gives
    // 0.1 s and is too early, 0.001 * 2001 gives 2.001 s and fires.
    const ScaleCase cases[] = {
        {1.0, 2.1, true}, {0.0, 100.0, false}, {0.001, 100.0, false}, {0.001, 2001.0, true}};
    for (const auto& k : cases) {
        // Each case gets a new engine, so the component is registered again and a local object is
        // used in place of the fixture's obj and c.
        restartEngine();
        eng().registry().component<Clocked>("Clocked").op("Ping", &Clocked::Ping);
        auto& o = world().createObject("Clock");
        auto& b = o.addComponent<Clocked>();
        eng().runFrame();
        eng().time().timeScale = k.scale;
        b.invoke("Ping", 2.0);
        b.startSequence(b.waitReal(2.0));
        eng().runFor(k.runSeconds);
        EXPECT_EQ(!b.pings.empty(), k.delayedFired) << "time scale " << k.scale;
        EXPECT_GT(b.realDone, 0.0) << "real-time wait ends whatever the scale " << k.scale;
        EXPECT_NEAR(b.realDone, 1.0 / 60 + 2.0, 0.05);
    }
}

TEST_F(TimeTest, GameTimeWaitStretchesWithTheScale) {
    eng().runFrame();
    eng().time().timeScale = 0.5;
    c->startSequence(c->waitGame(1.0));
    // At half speed 1.9 real seconds are 0.95 s of game time, short of the 1 s wait; the further
    // 0.2 s brings it to 1.05.
    eng().runFor(1.9);
    EXPECT_LT(c->gameDone, 0.0);
    eng().runFor(0.2);
    EXPECT_NEAR(c->gameDone, 1.0 / 60 + 2.0, 0.05);
}

TEST_F(TimeTest, DelayedCallsAreDroppedOnlyWithTheirBehaviour) {
    eng().runFrame();
    c->invoke("Ping", 0.5);
    obj->setActive(false);  // deactivation does not cancel
    eng().runFor(1.0);
    EXPECT_EQ(c->pings.size(), 1u);
    obj->setActive(true);
    c->invoke("Ping", 0.5);
    world().destroy(*obj);
    // No explicit processDestroys here: the frames run while the call is waiting carry out the
    // destroy.
    eng().runFor(1.0);  // the call comes due after the behaviour is gone: dropped, no crash
    EXPECT_EQ(eng().delayedCalls().pending(), 0u);
}

TEST_F(TimeTest, UnknownOperationIsLoggedNotCalled) {
    c->invoke("NoSuchThing", 0.1);
    // No frame has run since invoke, so the name is looked up when the call is made, not when it
    // falls due.
    EXPECT_TRUE(logs().contains("no operation 'NoSuchThing'"));
}

TEST_F(TimeTest, SequenceStepsResumeAtTheirOwnPoints) {
    eng().runFrame();
    c->startSequence(c->steps(), "steps");
    EXPECT_EQ(c->log, (std::vector<std::string>{"begin"})) << "runs at once to the first wait";
    eng().runFrame();
    EXPECT_EQ(c->log.back(), "end-of-frame") << "next frame, then the end of that frame";
    eng().runFrames(3);
    EXPECT_EQ(c->log.back(), "end-of-frame") << "waits for the condition";
    c->flag = true;
    eng().runFrame();
    EXPECT_EQ(c->log.back(), "child");
    // The child's end and the parent's continuation both fall in this one frame.
    eng().runFrame();
    const std::vector<std::string> expected = {"begin", "next",       "end-of-frame", "condition",
                                               "child", "child-done", "after-child"};
    EXPECT_EQ(c->log, expected);
    EXPECT_EQ(c->runningSequences(), 0u);
}

TEST_F(TimeTest, DeactivatingTheObjectEndsItsSequences) {
    eng().runFrame();
    c->startSequence("forever");
    c->startSequence(c->waitGame(1.0));
    eng().runFrames(5);
    const int ticks = c->ticks;
    EXPECT_GE(ticks, 5);
    obj->setActive(false);
    EXPECT_EQ(c->runningSequences(), 0u);
    obj->setActive(true);
    // Twice as long as the 1 s wait, so a sequence that had outlived the deactivation would have
    // set gameDone by now.
    eng().runFor(2.0);
    EXPECT_EQ(c->ticks, ticks) << "a stopped sequence never resumes";
    EXPECT_LT(c->gameDone, 0.0);
    EXPECT_EQ(eng().scheduler().runningCount(), 0u);
}

TEST_F(TimeTest, StopByNameAndStartOnInactiveObject) {
    eng().runFrame();
    c->startSequence("forever");
    c->startSequence(c->waitGame(5.0), "wait");
    c->stopSequence("forever");
    EXPECT_EQ(c->runningSequences(), 1u);
    c->stopAllSequences();
    EXPECT_EQ(c->runningSequences(), 0u);
    obj->setActive(false);
    EXPECT_FALSE(c->startSequence("forever"));
    EXPECT_TRUE(logs().contains("not started"));
}

TEST_F(TimeTest, FixedStepsFollowScaledTime) {
    struct Stepper : Behaviour {
        void fixedUpdate() override { ++steps; }
        int steps = 0;
    };
    auto& s = world().createObject("S").addComponent<Stepper>();
    eng().runFor(1.0);
    // About 50 steps in a second is one per 0.02 s of game time. Scale 0 then adds none, and a
    // second at scale 2 adds 100, giving 150.
    EXPECT_NEAR(s.steps, 50, 1);
    eng().time().timeScale = 0.0;
    eng().runFor(1.0);
    EXPECT_NEAR(s.steps, 50, 1);
    eng().time().timeScale = 2.0;
    eng().runFor(1.0);
    EXPECT_NEAR(s.steps, 150, 2);
}

}  // namespace
