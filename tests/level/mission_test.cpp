// The mission on the player's vehicle: checkpoints, pick-up, drop-off, win, loss and the
// level advance, driven through the vehicle's trigger callbacks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/settings_store.h"
#include "game/level/Player.h"
#include "game/level/TargetAim.h"
#include "game/state/settings_keys.h"
#include "level/mission_scene.h"
#include "vehicle/vehicle_controller.h"

namespace level_test {
namespace {

namespace keys = game::keys;
using engine::RigidbodyConstraints;

// Walks a player's mission through its outcomes in a small scene. startLevel stores the level
// number, loads the scene, runs one frame and empties the play log. The helpers then set a speed
// and hand a zone's collider straight to the Player callbacks, and runFor lets the delayed steps
// happen. Results are read back from active objects, texts, stored settings, the play log and the
// body's constraints. Order matters in the scripts: the passenger has to be called in the pick-up
// zone before she touches the vehicle, or the level is lost.
class Mission : public LevelTest {
protected:
    // Loads the mission scene as the level "Game" at `levelNumber`, past the first game.
    void startLevel(int32_t levelNumber, MissionLayout layout = {}) {
        // Both settings go in before the load. With "GameFirstTime" still 0 the loaded level would
        // hold the vehicle for its first 17 seconds, as the last test shows.
        eng().settings().setInt(keys::kLevelNumber, levelNumber);
        eng().settings().setInt(keys::kGameFirstTime, 1);
        useBuild(missionScene(layout));
        // ASSERT_TRUE returns from the enclosing function, so this helper has to return void.
        ASSERT_TRUE(eng().scenes().loadNow("Game"));
        eng().runFrame();
        // Tests compare exact lists and counts of sounds, so anything played during loading must
        // not be in the log.
        eng().audio().clearPlayLog();
    }

    game::Player& player() { return comp<game::Player>("car"); }
    engine::Collider& zone(const std::string& name) { return comp<engine::BoxCollider>(name); }
    engine::Collider& car() { return comp<engine::BoxCollider>("car"); }
    void setSpeed(float kmh) { setVehicleSpeed(kmh); }
    void enter(const std::string& name) { player().onTriggerEnter(zone(name)); }
    // The speed is set before the callback because the stop test happens inside it, at that
    // moment.
    void stay(const std::string& name, float kmh) {
        setSpeed(kmh);
        player().onTriggerStay(zone(name));
    }
    // An empty string stands for a hidden "WinLose" text, so a message that has vanished is
    // checked with "".
    std::string message() {
        return active("WinLose") ? comp<engine::Text>("WinLose").text : std::string();
    }
    RigidbodyConstraints locks() { return comp<engine::Rigidbody>("car").constraints; }
    // AdsBtn is set after a win as well as after a loss, so the panels tell the two apart. Tests
    // that read AdsBtn alone ask whether the level has ended at all.
    bool lost() { return active("Lospanel") && !active("Cmpltpanel") && player().AdsBtn; }
    bool won() { return active("Cmpltpanel") && active("nextbtn") && player().AdsBtn; }
    // Counts from the last startLevel, which empties the log; a test that loads twice starts again
    // from 0.
    int played(const std::string& sound) {
        int n = 0;
        for (const auto& s : playedClips())
            n += s == sound;
        return n;
    }
    // The passenger reaches the vehicle: her own trigger sees the vehicle's collider.
    void girlTouchesCar() { comp<game::TargetAim>("girl").onTriggerEnter(car()); }
    // Stops in the pick-up zone and lets the passenger board.
    void pickUpAndBoard() {
        // The stop must come first: it calls the passenger, and a touch before the call loses the
        // level.
        stay("pickup", 0.0f);
        girlTouchesCar();
    }

private:
    void setVehicleSpeed(float kmh);
};

TEST_F(Mission, CheckpointsCountDownWithTheirSoundsAndEffect) {
    startLevel(7, {.checkpoints = 6});
    EXPECT_EQ(comp<engine::Text>("Checkpoints").text, "6");
    for (int k = 0; k < 6; ++k) {
        enter("cube" + std::to_string(k));
        // The text shows what is left after this checkpoint: 5 after cube0 (k = 0), down to 0
        // after cube5.
        EXPECT_EQ(comp<engine::Text>("Checkpoints").text, std::to_string(5 - k));
        EXPECT_FALSE(active("cube" + std::to_string(k)));
    }
    // The whole list is compared, so the order counts as well as the number: the first and fourth
    // checkpoints have their own sound.
    EXPECT_EQ(playedClips(),
              (std::vector<std::string>{"Enjoying", "good", "good", "Enjoying", "good", "good"}));
    EXPECT_EQ(player().i, 6);
    // The effect moved to the last checkpoint, two units down, and was copied there.
    const engine::Vec3 wave = obj("particleWave").position();
    EXPECT_NEAR(wave.x, 150, 1e-3);
    EXPECT_NEAR(wave.y, -2, 1e-3);
    EXPECT_NEAR(wave.z, 125, 1e-3);
    // A copy keeps the original's name as part of its own, so a substring search finds both: one
    // original and six copies make 7.
    std::vector<engine::SceneObject*> copies;
    world().forEachObject([&](engine::SceneObject& o) {
        if (o.name().find("particleWave") != std::string::npos) copies.push_back(&o);
    });
    EXPECT_EQ(copies.size(), 7u);
}

TEST_F(Mission, SoundsFollowTheSoundSwitch) {
    startLevel(7, {.checkpoints = 2});
    // The value 1 means sound off. It is written after the level has loaded, so the mission has to
    // consult the setting when it is about to play. The loss itself must not depend on it.
    eng().settings().setInt(keys::kSoundOnOff, 1);
    enter("cube0");
    enter("water");
    EXPECT_TRUE(playedClips().empty());
    EXPECT_TRUE(lost());
}

TEST_F(Mission, StoppedMeansBelowTwoKilometresPerHour) {
    struct Case {
        float kmh;
        bool calls;
    };
    // The limit is strict: 2.0 still counts as moving, 1.99 as stopped. The level is loaded again
    // for each case, so a passenger called in one case cannot affect the next.
    for (const Case c : {Case{2.0f, false}, Case{1.99f, true}, Case{0.0f, true}}) {
        SCOPED_TRACE(c.kmh);
        startLevel(7);
        stay("pickup", c.kmh);
        // A successful call switches the zone off; a refused one leaves it for another try.
        EXPECT_EQ(active("pickup"), !c.calls);
        EXPECT_EQ(comp<engine::Animator>("girl").getBool("Run"), c.calls);
        EXPECT_EQ(player().Game1, c.calls ? 1 : 0);
        EXPECT_EQ(message(), c.calls ? "Wait for the Girl" : "Slow Down Your Speed");
        EXPECT_EQ(played("LetsGo"), c.calls ? 1 : 0);
    }
}

TEST_F(Mission, CalledPassengerRunsTwoPercentOfTheWayEachFrame) {
    startLevel(7);
    stay("pickup", 0.0f);
    // This local hides the car() helper for the rest of the test.
    const engine::Vec3 car = obj("car").position();
    const engine::Vec3 before = obj("girl").position();
    eng().runFrame();
    const engine::Vec3 after = obj("girl").position();
    // The step is a share of the remaining gap, not a fixed length: from 100 units away she moves
    // 2, leaving 98, and the next step is 1.96.
    const engine::Vec3 expected = before + (car - before) * 0.02f;
    EXPECT_NEAR(after.x, expected.x, 1e-3);
    EXPECT_NEAR(after.z, expected.z, 1e-3);
}

TEST_F(Mission, PassingThePickUpTooFastThenStoppingStillCallsThePassenger) {
    startLevel(7);
    // Each stay at speed queues its own check for a lost passenger, so five are pending when the
    // vehicle finally stops.
    for (int step = 0; step < 5; ++step)
        stay("pickup", 30.0f);
    eng().runFor(3.0);
    EXPECT_EQ(message(), "");  // the warning is gone after 2 s
    pickUpAndBoard();
    EXPECT_FALSE(active("girl"));
    EXPECT_TRUE(active("seat1"));
    EXPECT_TRUE(active("seat4"));
    // 3 s have passed already, so this reaches 15 s, well beyond the ten-second limit of the
    // queued checks. They must find her aboard and do nothing.
    eng().runFor(12.0);  // every check queued at speed has run by now
    EXPECT_FALSE(player().AdsBtn);
    EXPECT_EQ(played("loseGirl"), 0);
}

TEST_F(Mission, PassingThePickUpTooFastAndDrivingOnLosesAfterTenSeconds) {
    startLevel(7);
    stay("pickup", 30.0f);
    // 9.9 s and then 0.2 s more bracket the limit: no loss before 10 s, a loss by 10.1 s.
    eng().runFor(9.9);
    EXPECT_FALSE(player().AdsBtn);
    eng().runFor(0.2);
    EXPECT_TRUE(lost());
    EXPECT_EQ(played("loseGirl"), 1);
    EXPECT_EQ(eng().time().timeScale, 0.001);
}

TEST_F(Mission, PassengerWhoDoesNotBoardWithinSixSecondsIsLost) {
    startLevel(7);
    stay("pickup", 0.0f);
    obj("car").setPosition({5000, 0, 5000});  // the driver leaves without her
    eng().runFor(1.1);
    EXPECT_EQ(message(), "Wait for the Girl");  // still standing: the message stays
    // 1.1 + 5.0 = 6.1 s since the call, just past the six-second limit.
    eng().runFor(5.0);
    EXPECT_TRUE(lost());
    EXPECT_EQ(message(), "");
}

TEST_F(Mission, TouchingThePassengerBeforeSheWasCalledLosesTheLevel) {
    startLevel(7);
    girlTouchesCar();
    EXPECT_TRUE(lost());
    EXPECT_TRUE(active("girl"));
    EXPECT_FALSE(active("seat1"));
}

TEST_F(Mission, EarlyDropOffIsRefusedWithMissingSomething) {
    struct Case {
        const char* name;
        int checkpointsLeft;
        bool pickedUp;
    };
    // Each case breaks one condition and meets the other, so neither a finished pick-up nor
    // cleared checkpoints are enough alone.
    for (const Case c : {Case{"checkpoint left", 1, true}, Case{"no pick-up", 0, false}}) {
        SCOPED_TRACE(c.name);
        startLevel(7, {.checkpoints = c.checkpointsLeft});
        if (c.pickedUp) pickUpAndBoard();
        eng().runFor(1.5);
        stay("dropoff", 0.0f);
        EXPECT_EQ(message(), "Missing Something");
        // The refused zone stays active, so the driver can come back once the rest is done.
        EXPECT_TRUE(active("dropoff"));
        eng().runFor(2.1);
        EXPECT_EQ(message(), "");
        EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), 7);
    }
}

TEST_F(Mission, DropOffAtSpeedAsksToSlowDown) {
    startLevel(7);
    pickUpAndBoard();
    stay("dropoff", 5.0f);
    EXPECT_EQ(message(), "Slow Down Your Speed");
    EXPECT_TRUE(active("dropoff"));
}

TEST_F(Mission, WinningStoresTheNextLevelThenOpensTheWinPanel) {
    startLevel(7, {.checkpoints = 1});
    enter("cube0");
    pickUpAndBoard();
    eng().runFor(1.5);
    stay("dropoff", 0.5f);
    EXPECT_FALSE(active("dropoff"));
    EXPECT_TRUE(active("GirlSide"));
    EXPECT_FALSE(active("GirlBack"));
    EXPECT_EQ(locks(), RigidbodyConstraints::FreezeAll);

    // The win comes in two delayed steps. This wait passes the first, which stores the level and
    // shows the message; the next brings the total to 4.1 s and passes the second, which opens the
    // panel.
    eng().runFor(2.05);
    EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), 8);
    EXPECT_EQ(message(), "Congratulations! You Win");
    EXPECT_EQ(played("win"), 1);
    EXPECT_FALSE(active("EndingCanvas"));

    eng().runFor(2.05);
    EXPECT_TRUE(won());
    EXPECT_TRUE(active("EndingCanvas"));
    EXPECT_FALSE(active("Lospanel"));
    EXPECT_FALSE(active("trybtn"));
    EXPECT_EQ(eng().time().timeScale, 0.001);
}

TEST_F(Mission, LastLevelsAdvanceToThirtyFiveThenToTheLoadingScene) {
    startLevel(34);
    pickUpAndBoard();
    eng().runFor(1.5);
    stay("dropoff", 0.0f);
    // Long enough for both delayed steps, so the stored level and the win panel can be checked
    // together.
    eng().runFor(4.2);
    EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), 35);
    EXPECT_TRUE(won());

    startLevel(35);
    // Only a scene load that happens after this point may satisfy the check below.
    logs().clear();
    pickUpAndBoard();
    eng().runFor(1.5);
    stay("dropoff", 0.0f);
    eng().runFor(2.1);
    EXPECT_TRUE(logs().contains("scene loaded: Loading"));
    // 35 is the ceiling: the number stays, and the "Loading" scene takes the place of the win
    // message and panel.
    EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), 35);
    EXPECT_EQ(played("win"), 0);
}

TEST_F(Mission, WaterLosesOnceAndNotAfterTheEndPanel) {
    startLevel(7);
    enter("water");
    EXPECT_TRUE(lost());
    EXPECT_EQ(played("lose"), 1);
    enter("water");
    EXPECT_EQ(played("lose"), 1);

    // Also after a win panel: the level has ended, water changes nothing.
    startLevel(7);
    // Opens the win panel directly, without playing through the drop-off and its waits.
    player().WinLevl();
    enter("water");
    EXPECT_EQ(played("lose"), 0);
    EXPECT_TRUE(won());
}

TEST_F(Mission, TwoPassengerLevelOpensTheSecondStageAndWinsOnTheSecondDropOff) {
    startLevel(10, {.secondStage = true});
    pickUpAndBoard();
    eng().runFor(1.5);
    stay("dropoff", 0.0f);
    EXPECT_TRUE(active("GirlSide"));
    EXPECT_EQ(locks(), RigidbodyConstraints::None);  // free to drive on to stage two
    EXPECT_FALSE(active("stage1"));

    eng().runFor(2.05);
    EXPECT_FALSE(active("GirlSide"));
    EXPECT_TRUE(active("stage1"));
    EXPECT_FALSE(active("stage0"));
    // The first drop-off only changes the stage. The level number moves once, from 10 to 11, after
    // the second passenger is delivered.
    EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), 10);

    stay("stage1pickup", 0.0f);
    // Game1 goes up with each called passenger: 1 after the first pick-up, 2 here.
    EXPECT_EQ(player().Game1, 2);
    EXPECT_TRUE(comp<engine::Animator>("girl2").getBool("Run"));
    const engine::Vec3 before = obj("girl2").position();
    eng().runFrame();
    EXPECT_NE(obj("girl2").position().x, before.x);  // the second passenger runs now
    obj("girl2").setActive(false);                   // she boards
    eng().runFor(1.5);
    stay("stage1dropoff", 0.0f);
    EXPECT_TRUE(active("GirlSideNew"));
    EXPECT_EQ(locks(), RigidbodyConstraints::FreezeAll);
    eng().runFor(4.2);
    EXPECT_EQ(eng().settings().getInt(keys::kLevelNumber), 11);
    EXPECT_TRUE(won());
}

TEST_F(Mission, ShallowWaterSplashesOnlyAboveTenKilometresPerHour) {
    startLevel(7);
    // Above 10 switches the splash on and below 10 switches it off; at exactly 10 neither applies,
    // so the previous state stays.
    stay("shallow", 10.5f);
    EXPECT_TRUE(player().effectEnt);
    stay("shallow", 10.0f);
    EXPECT_TRUE(player().effectEnt);  // exactly 10 leaves it as it was
    stay("shallow", 9.0f);
    EXPECT_FALSE(player().effectEnt);
    // The splash is switched on again so that leaving the zone has something to switch off.
    stay("shallow", 20.0f);
    player().onTriggerExit(zone("shallow"));
    EXPECT_FALSE(player().effectEnt);
    EXPECT_EQ(played("CoolWater"), 1);
    player().onTriggerExit(zone("water"));
    EXPECT_EQ(played("CoolWater"), 1);
}

TEST_F(Mission, RestartShowsLoadingAndReloadsAfterFiveRealSeconds) {
    startLevel(7);
    player().LoseLevl();
    logs().clear();
    player().Restart();
    EXPECT_TRUE(active("loadingCanvas"));
    eng().runFor(4.9);
    EXPECT_FALSE(logs().contains("scene loaded: Game"));
    eng().runFor(0.2);
    EXPECT_TRUE(logs().contains("scene loaded: Game"));
}

TEST_F(Mission, FirstGameHoldsTheVehicleForSeventeenSeconds) {
    // startLevel is not used here because it would mark the first game as already played.
    eng().settings().setInt(keys::kLevelNumber, 1);
    useBuild(missionScene({}));
    ASSERT_TRUE(eng().scenes().loadNow("Game"));  // "GameFirstTime" still 0
    eng().runFrame();
    // The position is locked on x and z alone, so the vehicle stays free to move vertically.
    EXPECT_EQ(locks(),
              RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ);
    const engine::Vec3 start = obj("car").position();
    auto& body = comp<engine::Rigidbody>("car");
    // 960 frames, 16 s at 60 frames per second, pushing all the while: the lock has to hold
    // against a real force, not merely at rest. The 1.1 s that follow pass the 17 s mark.
    for (int k = 0; k < 60 * 16; ++k) {
        body.addForce({20000.0f, 0.0f, 20000.0f});
        eng().runFrame();
    }
    EXPECT_NEAR(obj("car").position().x, start.x, 1e-3);
    EXPECT_NEAR(obj("car").position().z, start.z, 1e-3);
    eng().runFor(1.1);
    EXPECT_EQ(locks(), RigidbodyConstraints::None);
}

// Gives the body a velocity whose speed, as the vehicle controller measures it, is `kmh`:
// exactly when the controller's conversion from metres per second can produce that value
// (2 km/h can), else the nearest value it can produce. The thresholds under test are exact.
void Mission::setVehicleSpeed(float kmh) {
    auto& body = comp<engine::Rigidbody>("car");
    const auto& controller = comp<vehicle::VehicleController>("car");
    // Plain conversion as a first guess, for example 7.2 km/h to 2 m/s. Rounding in the
    // controller's own conversion can miss the wanted value by a hair.
    float metres = kmh / 3.6f;
    float best = metres;
    float bestError = INFINITY;
    for (int k = 0; k < 64; ++k) {
        // Straight up, so the set speed does not carry the vehicle sideways.
        body.setVelocity({0.0f, metres, 0.0f});
        const float measured = controller.speed();
        if (measured == kmh) return;
        // Remembers the closest try, since the wanted value may fall between two that the
        // controller can report.
        if (std::abs(measured - kmh) < bestError) {
            bestError = std::abs(measured - kmh);
            best = metres;
        }
        // Moves to the neighbouring float, up when the reading was too low and down when it was
        // too high.
        metres = std::nextafter(metres, measured < kmh ? 1e9f : -1e9f);
    }
    // The body still carries the last try, which need not be the closest, so the best one is set
    // again.
    body.setVelocity({0.0f, best, 0.0f});
    ASSERT_NEAR(controller.speed(), kmh, 1e-5f);
}

}  // namespace
}  // namespace level_test
