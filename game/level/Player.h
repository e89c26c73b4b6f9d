// Player — the mission controller on the player's road vehicle.
//
// Runs the level's mission from the vehicle's trigger callbacks: collect every checkpoint,
// stop in the pick-up zone so the passenger runs to the vehicle, stop in the drop-off zone
// with nothing left behind. Shows the mission's messages in one label, counts the checkpoints
// left, plays the mission's sounds while sound is on, stores the next level on a win and opens
// the end panel. On the two-passenger levels the first drop-off opens a second stage.
// `Game1` and `AdsBtn` carry the mission's state; the scene is reloaded for every attempt.
// Reads "SoundOnOff", "GameFirstTime" and "LevelNumber"; writes "LevelNumber".
// Depends on: the vehicle's rigid body and vehicle controller, SoundScript (second stage).
#pragma once

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/physics/physics_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_widgets.h"

namespace game {

class Player : public engine::Behaviour {
public:
    // Below this speed, in km/h, the vehicle counts as stopped.
    static constexpr float kStoppedBelowKmh = 2.0f;
    // Above this speed, in km/h, the vehicle splashes in shallow water.
    static constexpr float kSplashAboveKmh = 10.0f;
    // Share of the way to the vehicle the called passenger runs each frame.
    static constexpr float kRunStepPerFrame = 0.02f;
    // Game seconds the vehicle is held on the very first game (the intro flight).
    static constexpr double kFirstGameHoldSeconds = 17.0;
    static constexpr double kEndPanelTimeScale = 0.001;
    static constexpr double kReloadWaitRealSeconds = 5.0;

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    void WinLevl();
    void LoseLevl();
    void Restart();
    // Delayed-call targets.
    void AfterAnim();
    void YesGirl();
    void NotGirl();
    void NotGirlEnding();
    void hideTxt();
    void LevelUpd();
    void OtherGirl();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<Player>& type);

    int32_t i = 0;                                // checkpoints collected; picks their sound
    engine::Canvas* EndingCanvas = nullptr;       // end-of-level canvas
    engine::Canvas* loadingCanvas = nullptr;      // loading screen while the scene reloads
    engine::SceneObject* Cmpltpanel = nullptr;    // level-complete panel
    engine::SceneObject* Lospanel = nullptr;      // level-failed panel
    engine::SceneObject* nextbtn = nullptr;       // end panel's next-level button
    engine::SceneObject* trybtn = nullptr;        // end panel's try-again button
    engine::Text* Checkpoints = nullptr;          // number of checkpoints left
    int32_t live = 0;                             // kept for the scene data; unused
    engine::SceneObject* particleWave = nullptr;  // effect copied at each checkpoint taken
    bool AdsBtn = false;                          // the level has ended (an end panel opened)
    engine::Text* WinLose = nullptr;              // the mission's message label
    engine::AudioSource* win = nullptr;           // win jingle
    engine::AudioSource* lose = nullptr;          // loss by water
    engine::AudioSource* good = nullptr;          // checkpoint sound
    engine::SceneObject* girl = nullptr;          // first passenger, found at start
    bool girlrun = false;                         // a called passenger runs to the vehicle
    engine::SceneObject* girl2 = nullptr;         // second passenger of two-passenger levels
    bool effectEnt = false;                       // moving fast in shallow water (splash)
    engine::AudioSource* CoolWater = nullptr;     // leaving shallow water
    engine::AudioSource* Enjoying = nullptr;      // the other checkpoint sound
    engine::AudioSource* LetsGo = nullptr;        // stopped in the pick-up zone
    engine::AudioSource* loseGirl = nullptr;      // the passenger was left behind
    engine::AudioSource* loseGirlDrop = nullptr;  // a drop-off judged failed
    engine::SceneObject* GirlBack = nullptr;      // first passenger seated in the vehicle
    engine::SceneObject* GirlSide = nullptr;      // first passenger beside it after drop-off
    engine::SceneObject* GirlBackNew = nullptr;   // second passenger seated
    engine::SceneObject* GirlSideNew = nullptr;   // second passenger beside the vehicle
    engine::SceneObject* ExtraWala = nullptr;     // carries the level's SoundScript
    int32_t Game1 = 0;                            // passenger stage: 0, 1 or 2 pick-ups done

private:
    float speedKmh() const;
    void lockHorizontalMovement();
    void lockAllMovement();
    void freeMovement();
    void setConstraints(engine::RigidbodyConstraints constraints);
    void collectCheckpoint(engine::SceneObject& checkpoint);
    void pickUp(engine::SceneObject& zone);
    void dropOff(engine::SceneObject& zone);
    bool somethingMissing() const;
    void refuse(const char* message);
    void showCheckpointsLeft(size_t left);
    void showEndPanel(bool won);
    void play(engine::AudioSource* source);
    engine::Sequence reloadAfterRealWait();
};

}  // namespace game
