// The props around the vehicle: the swap trigger with the vehicle camera's take-up, the snow
// cover, the collision log, the first-run intro camera and the camera's ground pull-in.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/settings_store.h"
#include "game/level/CamScript.h"
#include "game/level/ChangeCar.h"
#include "game/level/LevelChaseCamera.h"
#include "game/level/SnowCol.h"
#include "game/level/camColl.h"
#include "game/state/settings_keys.h"
#include "game/state/vehicle_choice.h"
#include "level/level_test.h"

namespace level_test {
namespace {

namespace keys = game::keys;

// Loads small JSON scenes built in code and checks the level behaviours by what they change:
// active objects, camera fields, settings and log text. The scene builders supply the objects, the
// fixtures wrap component lookups, and the tests either step the engine or call trigger handlers
// directly, so no physical contact is needed. The static camStart flag is shared by the swap
// trigger and the chase camera and outlives a scene load, so what one level leaves in it reaches
// the next.
json box(const std::string& id, json extra = json::object()) {
    json o = object(id, extra);
    // Appended after whatever extra brings, so "swap" ends up with both its ChangeCar and this
    // trigger collider.
    o["components"].push_back(component("BoxCollider", {{"isTrigger", true}}));
    return o;
}

// The driven car, four replacements (off), the swap trigger and a camera following the car.
json swapScene() {
    json objects = json::array();
    // The pose is set so that a copy of it can be recognised: z 20 and yaw 30 are looked for on
    // the replacement, which is given no pose of its own.
    objects.push_back(
        box("car", {{"tag", "Player"}, {"position", {10, 1, 20}}, {"rotation", {0, 30, 0}}}));
    // They share the car's "Player" tag but start inactive, so after loading the car is the one
    // active object that carries it.
    for (const char* id : {"GreenCar", "BlueCar", "ArmyCar1", "ArmyCar2"})
        objects.push_back(object(id, {{"tag", "Player"}, {"active", false}}));
    // The trigger stands far from the car at (10, 1, 20), so running a frame does not bring the
    // two into contact.
    objects.push_back(box("swap", {{"position", {500, 0, 500}},
                                   {"components",
                                    {component("ChangeCar", {{"GreenCar", "GreenCar"},
                                                             {"BlueCar", "BlueCar"},
                                                             {"ArmyCar1", "ArmyCar1"},
                                                             {"ArmyCar2", "ArmyCar2"}})}}}));
    objects.push_back(object(
        "camera", {{"position", {0, 50, 0}},
                   {"rotation", {-90, 0, 0}},  // looking up, at nothing
                   {"components", {component("LevelChaseCamera", {{"playerCar", "car"}})}}}));
    return {{"objects", objects}};
}

class Swap : public LevelTest {
protected:
    // The choice is stored before loading, so it is in place whenever the scene reads it, and one
    // frame lets start-up code run. ASSERT_TRUE leaves only this helper: after a failed load the
    // calling test would still go on.
    void loadWithChoice(int32_t player) {
        eng().settings().setInt(keys::kPlayer, player);
        ASSERT_TRUE(load(swapScene()));
        eng().runFrame();
    }
    // Stands in for a physics contact. The swap is complete when the call returns, which is why
    // the tests check the objects before running another frame.
    void carEntersSwap() {
        comp<game::ChangeCar>("swap").onTriggerEnter(comp<engine::BoxCollider>("car"));
    }
    engine::SceneObject* cameraTarget() { return comp<game::LevelChaseCamera>("camera").playerCar; }
};

// The hand-over takes two steps. The trigger swaps the objects and raises camStart at once; the
// camera takes up the replacement in the next frame and lowers the flag. The checks on both sides
// of runFrame() keep the two apart.
TEST_F(Swap, ReplacementFollowsTheChoiceTakesThePoseAndTheCameraFollowsIt) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "ArmyCar1"}, {1, "ArmyCar2"}, {2, "GreenCar"}, {3, "BlueCar"}};
    for (auto [choice, replacement] : cases) {
        SCOPED_TRACE(replacement);
        // Loading again in each round brings back an active car and an unused trigger.
        loadWithChoice(choice);
        carEntersSwap();
        EXPECT_FALSE(active("car"));
        EXPECT_TRUE(active(replacement));
        EXPECT_FALSE(active("swap"));
        EXPECT_TRUE(game::ChangeCar::camStart);
        EXPECT_NEAR(obj(replacement).position().z, 20, 1e-4);
        EXPECT_NEAR(obj(replacement).eulerAngles().y, 30, 1e-2);
        eng().runFrame();
        EXPECT_EQ(cameraTarget(), &obj(replacement));
        EXPECT_FALSE(game::ChangeCar::camStart);
    }
}

TEST_F(Swap, UnknownChoiceRemovesTheVehicleAndStillRaisesTheCameraFlag) {
    // Neither value stands for one of the four cars, and the outcome differs from that of a bus:
    // here the car is removed with nothing in its place.
    for (const int32_t choice : {9, -1}) {
        SCOPED_TRACE(choice);
        loadWithChoice(choice);
        carEntersSwap();
        EXPECT_FALSE(active("car"));
        for (const char* id : {"GreenCar", "BlueCar", "ArmyCar1", "ArmyCar2"})
            EXPECT_FALSE(active(id)) << id;
        EXPECT_TRUE(game::ChangeCar::camStart);
        eng().runFrame();
        // No vehicle to take up: the camera keeps its old target and the flag is used up.
        EXPECT_EQ(cameraTarget(), &obj("car"));
        EXPECT_FALSE(game::ChangeCar::camStart);
    }
}

// The replacements are cars: a bus (the "player" values after the cars) drives on as it is.
TEST_F(Swap, ABusDrivesOnThroughTheSwap) {
    for (const int32_t bus : {0, 4}) {
        SCOPED_TRACE(bus);
        loadWithChoice(game::busChoice(bus));
        carEntersSwap();
        EXPECT_TRUE(active("car"));
        for (const char* id : {"GreenCar", "BlueCar", "ArmyCar1", "ArmyCar2"})
            EXPECT_FALSE(active(id)) << id;
        // The trigger switches itself off even though nothing was swapped, so a bus uses it up
        // too.
        EXPECT_FALSE(active("swap"));
        eng().runFrame();
        EXPECT_EQ(cameraTarget(), &obj("car"));
    }
}

TEST_F(Swap, EachLevelStartsWithoutARequestAndOnlyTheVehicleSetsTheSwapOff) {
    game::ChangeCar::camStart = true;  // left over from an earlier level
    loadWithChoice(0);
    EXPECT_FALSE(game::ChangeCar::camStart);  // each level's swap trigger clears it at start
    // The trigger's own collider serves as the stranger here: its object has no "Player" tag, so
    // the swap must not happen and the trigger must stay ready.
    comp<game::ChangeCar>("swap").onTriggerEnter(comp<engine::BoxCollider>("swap"));
    EXPECT_TRUE(active("swap"));
    EXPECT_TRUE(active("car"));
}

TEST_F(LevelTest, SnowStopsUnderCoverEachTimeTheVehicleIsInside) {
    ASSERT_TRUE(load(
        {{"objects",
          {object("Snow"), box("car", {{"tag", "Player"}}), box("traffic"),
           box("cover", {{"position", {100, 0, 0}},
                         {"components",
                          {component("SnowCol", {{"Snow", "Snow"}}), component("camColl")}}})}}}));
    eng().runFrame();
    auto& cover = comp<game::SnowCol>("cover");
    auto& car = comp<engine::BoxCollider>("car");
    // The second round shows that the cover works again after an exit, unlike the swap trigger,
    // which is used up by one entry.
    for (int round = 0; round < 2; ++round) {
        cover.onTriggerEnter(car);
        EXPECT_FALSE(active("Snow"));
        cover.onTriggerExit(car);
        EXPECT_TRUE(active("Snow"));
    }
    // "traffic" has no tag, so its entry must leave the snow as the last exit left it, which is
    // on.
    cover.onTriggerEnter(comp<engine::BoxCollider>("traffic"));
    EXPECT_TRUE(active("Snow"));

    comp<game::camColl>("cover").onTriggerEnter(car);
    EXPECT_TRUE(logs().contains("trig BoxCollider 'car'"));
}

// The chase camera starts disabled beside an Animator, so CamScript has to decide which of them
// runs. The car is 30 units ahead and the ground 20 below. "ground2" is an inactive twin in the
// same place, so a test can change which ground object is in view without changing where it lies.
json cameraScene() {
    return {
        {"objects",
         {object("car", {{"tag", "Player"}, {"position", {0, 0, 30}}}),
          object("camera",
                 {{"components",
                   {component("Animator"),
                    component("LevelChaseCamera", {{"enabled", false}, {"playerCar", "car"}}),
                    component("CamScript")}}}),
          object("ground", {{"tag", "zameen"},
                            {"position", {0, -20, 0}},
                            {"components", {component("BoxCollider", {{"size", {400, 1, 400}}})}}}),
          object("ground2",
                 {{"tag", "zameen"},
                  {"active", false},
                  {"position", {0, -20, 0}},
                  {"components", {component("BoxCollider", {{"size", {400, 1, 400}}})}}})}}};
}

class Cameras : public LevelTest {
protected:
    game::LevelChaseCamera& camera() { return comp<game::LevelChaseCamera>("camera"); }
    // Both halves are needed, since the intro means that the animator runs and the chase camera
    // does not. A false result can therefore also mean that both are on or both off, so the tests
    // check the chase camera separately.
    bool introRunning() {
        return comp<engine::Animator>("camera").enabled() && !camera().enabled();
    }
};

TEST_F(Cameras, FirstGameShowsTheIntroForSeventeenSecondsThenNeverAgain) {
    ASSERT_TRUE(load(cameraScene()));
    // 16.9 s is just short of seventeen and the next 0.2 s leads to 17.1 s, so the change is
    // pinned to that gap.
    eng().runFor(16.9);
    EXPECT_TRUE(introRunning());
    // The key is written when the intro ends, not when it starts.
    EXPECT_EQ(eng().settings().getInt(keys::kGameFirstTime), 0);
    eng().runFor(0.2);
    EXPECT_FALSE(introRunning());
    EXPECT_TRUE(camera().enabled());
    EXPECT_EQ(eng().settings().getInt(keys::kGameFirstTime), 1);

    restartGame();  // also after the application is restarted
    ASSERT_TRUE(load(cameraScene()));
    eng().runFrame();
    EXPECT_FALSE(introRunning());
    EXPECT_TRUE(camera().enabled());
}

TEST_F(Cameras, LookingAtGroundPullsInForFiveSecondsThenRestsAtTen) {
    // With the key at 1 the intro is left out and the chase camera runs from the start.
    eng().settings().setInt(keys::kGameFirstTime, 1);
    ASSERT_TRUE(load(cameraScene()));
    // 7 differs from both the pulled-in 5 and the resting 10, so each later value shows which rule
    // set it.
    camera().distance = 7.0f;
    eng().runFrames(2);  // the camera looks down at the car, and at the ground behind it
    EXPECT_EQ(camera().distance, 5.0f);
    EXPECT_TRUE(camera().show);
    eng().runFor(4.8);
    EXPECT_EQ(camera().distance, 5.0f);  // still on the ground: the pull-in is not restarted
    // With no ground in view, nothing can start a new pull-in as this one ends; 4.8 s and 0.3 s
    // together pass the five-second mark.
    obj("ground").setActive(false);
    eng().runFor(0.3);
    EXPECT_EQ(camera().distance, 10.0f);  // not back to 7
    EXPECT_FALSE(camera().show);
    obj("ground2").setActive(true);  // more ground comes into view
    eng().runFrames(2);
    EXPECT_EQ(camera().distance, 5.0f);
}

}  // namespace
}  // namespace level_test
