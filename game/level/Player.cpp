// Player — the mission controller; see the header.
#include "game/level/Player.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/reflection.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/level/SoundScript.h"
#include "game/level/level_starts.h"
#include "game/object_switch.h"
#include "game/scene_tags.h"
#include "game/state/settings_keys.h"
#include "game/state/sound.h"
#include "vehicle/vehicle_controller.h"

namespace game {
namespace {

// Trigger callbacks drive a level from its checkpoints to its end panel: entering a zone collects
// a checkpoint or loses to water, while staying in a stop zone, tested each physics step, picks up
// or drops off once the vehicle stands still. Game1 counts the pick-ups and so selects which
// passenger runs and which figures are swapped. Calls delayed by name carry the later steps:
// YesGirl and NotGirl check the boarding, LevelUpd stores the next level and leads to WinLevl.
// WinLevl and LoseLevl meet in showEndPanel, whose AdsBtn flag then blocks a loss by water and
// further drop-offs.
constexpr const char* kMissingSomething = "Missing Something";
constexpr const char* kSlowDown = "Slow Down Your Speed";

// Sets the flag TargetAim reads on contact: without it, the vehicle touching her loses the level.
// A null passenger or one without an Animator is passed over.
void setRun(engine::SceneObject* passenger) {
    if (!passenger) return;
    if (auto* animator = passenger->getComponent<engine::Animator>())
        animator->setBool("Run", true);
}

}  // namespace

void Player::start() {
    showCheckpointsLeft(world().countWithTag(tags::kCheckpoint));
    // showEndPanel leaves the time scale at 0.001, so each attempt has to put normal speed back.
    time().timeScale = 1.0;
    setActive(WinLose, false);
    girl = world().findWithTag(tags::kGirl);
    lockHorizontalMovement();
    // The very first game opens with an intro flight; the vehicle waits for it to end.
    if (settings().getInt(keys::kGameFirstTime) != 0)
        AfterAnim();
    else
        invoke("AfterAnim", kFirstGameHoldSeconds);
}

void Player::update() {
    if (!girlrun) return;
    engine::SceneObject* runner = nullptr;
    if (girl && Game1 == 1)
        runner = girl;
    else if (Game1 == 2 && activeInScene(girl2))
        runner = girl2;
    if (!runner) return;
    // A fixed share per frame, not per second: the run ends in the same number of frames.
    const engine::Vec3 from = runner->position();
    // With a share of 0.02, a passenger 10 units from a standing vehicle moves 0.2, then 0.196 of
    // the remaining 9.8, so her steps shrink as she nears it.
    runner->setPosition(from + (object().position() - from) * kRunStepPerFrame);
}

void Player::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& zone = other.object();
    if (zone.compareTag(tags::kCheckpoint)) {
        collectCheckpoint(zone);
    } else if (zone.compareTag(tags::kWater) && !AdsBtn) {
        LoseLevl();
        play(lose);
    }
}

void Player::onTriggerStay(engine::Collider& other) {
    engine::SceneObject& zone = other.object();
    const float speed = speedKmh();
    const bool stopped = speed < kStoppedBelowKmh;
    if (zone.compareTag(tags::kPickUp)) {
        if (stopped) {
            pickUp(zone);
        } else {
            refuse(kSlowDown);
            // One check per physics step spent in the zone at speed; each finds her boarded
            // or loses the level.
            if (!AdsBtn) invoke("NotGirl", 10.0);
        }
    } else if (zone.compareTag(tags::kDropOff)) {
        if (stopped)
            dropOff(zone);
        else
            refuse(kSlowDown);
    } else if (zone.compareTag(tags::kWaterEffect)) {
        const float now = speedKmh();
        // 12 km/h sets the flag and 8 clears it; exactly 10 matches neither test and keeps the
        // last value.
        if (now > kSplashAboveKmh) effectEnt = true;
        if (now < kSplashAboveKmh) effectEnt = false;
    }
}

void Player::onTriggerExit(engine::Collider& other) {
    // Leaving a zone of any tag clears the flag; if the vehicle is still fast in shallow water,
    // the next stay callback sets it again.
    effectEnt = false;
    if (other.object().compareTag(tags::kWaterEffect)) play(CoolWater);
}

void Player::WinLevl() {
    showEndPanel(true);
}

void Player::LoseLevl() {
    showEndPanel(false);
}

void Player::Restart() {
    setActive(loadingCanvas, true);
    startSequence(reloadAfterRealWait(), "reloadAfterRealWait");
}

void Player::AfterAnim() {
    freeMovement();
}

void Player::YesGirl() {
    if (!world().findWithTag(tags::kGirl)) setActive(WinLose, false);
}

void Player::NotGirl() {
    // The look-up tells whether she boarded, since TargetAim deactivates her on boarding; a call
    // that comes after that only clears the message.
    if (world().findWithTag(tags::kGirl)) {
        play(loseGirl);
        LoseLevl();
    }
    setActive(WinLose, false);
}

void Player::NotGirlEnding() {
    if (!activeInScene(GirlSide)) {
        play(loseGirlDrop);
        LoseLevl();
    }
    setActive(WinLose, false);
}

void Player::hideTxt() {
    setActive(WinLose, false);
}

void Player::LevelUpd() {
    const int32_t current = settings().getInt(keys::kLevelNumber);
    // Level 4 stores 5 here and opens the panel two seconds later; the last level stores nothing
    // and loads a scene directly, without the panel.
    if (current <= kNumberedLevelCount - 1) {
        settings().setInt(keys::kLevelNumber, current + 1);
        showMessage(WinLose, "Congratulations! You Win");
        play(win);
        invoke("WinLevl", 2.0);
    } else if (current == kNumberedLevelCount) {
        scenes().loadScene("Loading");
    } else {
        log().warning("Player: \"LevelNumber\" {0} is past the last level; the win is not shown",
                      current);
    }
}

void Player::OtherGirl() {
    setActive(GirlSide, false);
    SoundScript* placement = ExtraWala ? ExtraWala->getComponent<SoundScript>() : nullptr;
    if (!placement) {
        log().error("Player: ExtraWala carries no SoundScript; the second stage stays off");
        return;
    }
    placement->ExtraLevl();
}

void Player::lockHorizontalMovement() {
    // Vertical movement and rotation stay free, so the held vehicle settles on its wheels.
    setConstraints(engine::RigidbodyConstraints::FreezePositionX |
                   engine::RigidbodyConstraints::FreezePositionZ);
}

void Player::lockAllMovement() {
    setConstraints(engine::RigidbodyConstraints::FreezeAll);
}

void Player::freeMovement() {
    setConstraints(engine::RigidbodyConstraints::None);
}

// Replaces the whole mask instead of adding to it, so the last call wins: freeMovement undoes the
// lock set in start.
void Player::setConstraints(engine::RigidbodyConstraints constraints) {
    if (auto* body = object().getComponent<engine::Rigidbody>())
        body->constraints = constraints;
    else
        log().error("Player: the vehicle has no Rigidbody to lock or free");
}

// A vehicle without a controller reads as 0 km/h and so passes for stopped in both stop zones.
float Player::speedKmh() const {
    auto* controller = object().getComponent<vehicle::VehicleController>();
    return controller ? controller->speed() : 0.0f;
}

void Player::collectCheckpoint(engine::SceneObject& checkpoint) {
    const size_t left = world().countWithTag(tags::kCheckpoint);  // the one entered included
    // With five active checkpoints the label shows 4; the guard keeps an unsigned zero from
    // wrapping round.
    showCheckpointsLeft(left > 0 ? left - 1 : 0);
    // The counter is read before it is raised: counting from 0, the 1st, 4th and 7th checkpoints
    // play Enjoying, the others good.
    play(i % 3 == 0 ? Enjoying : good);
    ++i;
    // Switched off, it drops out of later counts and of somethingMissing, and cannot be collected
    // twice.
    checkpoint.setActive(false);
    if (particleWave) {
        const engine::Vec3 at = checkpoint.position() - engine::Vec3(0.0f, 2.0f, 0.0f);
        particleWave->setPosition(at);
        world().instantiate(*particleWave, at, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void Player::pickUp(engine::SceneObject& zone) {
    ++Game1;
    play(LetsGo);
    // Ends the stay callbacks, so one stop counts as one pick-up, and takes this zone out of the
    // somethingMissing test.
    zone.setActive(false);
    if (Game1 == 2) {
        setRun(girl2);
        girlrun = true;
    } else if (Game1 == 1) {
        setRun(girl);
        girlrun = true;
    }
    showMessage(WinLose, "Wait for the Girl");
    // After one second YesGirl clears the message if she is aboard; after six NotGirl loses the
    // level if she is not.
    invoke("YesGirl", 1.0);
    invoke("NotGirl", 6.0);
}

void Player::dropOff(engine::SceneObject& zone) {
    if (somethingMissing()) {
        refuse(kMissingSomething);
        return;
    }
    // The zone goes only after the check has passed, so a refused driver can finish the rest and
    // come back.
    zone.setActive(false);
    const bool twoPassengers = twoPassengerStage(settings().getInt(keys::kLevelNumber)) >= 0;
    if (!twoPassengers) {
        if (Game1 == 2) {
            setActive(GirlBackNew, false);
            setActive(GirlSideNew, true);
        } else if (Game1 == 1) {
            setActive(GirlBack, false);
            setActive(GirlSide, true);
        }
        // Holds the vehicle through the two seconds until LevelUpd and the two more until the win
        // panel, so it cannot roll into water in between.
        lockAllMovement();
        invoke("LevelUpd", 2.0);
    } else if (Game1 == 2) {
        setActive(GirlBackNew, false);
        setActive(GirlSideNew, true);
        lockAllMovement();
        invoke("LevelUpd", 2.0);
    } else if (Game1 == 1) {
        setActive(GirlBack, false);
        setActive(GirlSide, true);
        invoke("OtherGirl", 2.0);  // the vehicle stays free for the second stage
    }
}

bool Player::somethingMissing() const {
    // Relies on collected checkpoints, used pick-up zones and boarded passengers being inactive,
    // which hides them from the tag look-up. AdsBtn refuses a drop-off once the level has ended.
    return AdsBtn || world().findWithTag(tags::kCheckpoint) || world().findWithTag(tags::kPickUp) ||
           world().findWithTag(tags::kGirl);
}

void Player::refuse(const char* message) {
    showMessage(WinLose, message);
    invoke("hideTxt", 2.0);
}

void Player::showCheckpointsLeft(size_t left) {
    if (Checkpoints) Checkpoints->text = std::to_string(left);
}

void Player::showEndPanel(bool won) {
    time().timeScale = kEndPanelTimeScale;
    setActive(EndingCanvas, true);
    setActive(Cmpltpanel, won);
    setActive(Lospanel, !won);
    setActive(nextbtn, won);
    setActive(trybtn, !won);
    AdsBtn = true;
}

void Player::play(engine::AudioSource* source) {
    playIfSoundOn(settings(), source);
}

engine::Sequence Player::reloadAfterRealWait() {
    // Real time is needed because at the end panel's 0.001 scale five game seconds would last 5000
    // real ones.
    co_await engine::WaitForRealSeconds{kReloadWaitRealSeconds};
    scenes().loadScene(scenes().activeBuildIndex());
}

// The op names are also the strings passed to invoke, so renaming a delayed method means changing
// both.
void Player::describe(engine::TypeBuilder<Player>& type) {
    type.field("i", &Player::i)
        .field("EndingCanvas", &Player::EndingCanvas)
        .field("loadingCanvas", &Player::loadingCanvas)
        .field("Cmpltpanel", &Player::Cmpltpanel)
        .field("Lospanel", &Player::Lospanel)
        .field("nextbtn", &Player::nextbtn)
        .field("trybtn", &Player::trybtn)
        .field("Checkpoints", &Player::Checkpoints)
        .field("live", &Player::live)
        .field("particleWave", &Player::particleWave)
        .field("AdsBtn", &Player::AdsBtn)
        .field("WinLose", &Player::WinLose)
        .field("win", &Player::win)
        .field("lose", &Player::lose)
        .field("good", &Player::good)
        .field("girl", &Player::girl)
        .field("girlrun", &Player::girlrun)
        .field("girl2", &Player::girl2)
        .field("effectEnt", &Player::effectEnt)
        .field("CoolWater", &Player::CoolWater)
        .field("Enjoying", &Player::Enjoying)
        .field("LetsGo", &Player::LetsGo)
        .field("loseGirl", &Player::loseGirl)
        .field("loseGirlDrop", &Player::loseGirlDrop)
        .field("GirlBack", &Player::GirlBack)
        .field("GirlSide", &Player::GirlSide)
        .field("GirlBackNew", &Player::GirlBackNew)
        .field("GirlSideNew", &Player::GirlSideNew)
        .field("ExtraWala", &Player::ExtraWala)
        .field("Game1", &Player::Game1)
        .op("WinLevl", &Player::WinLevl)
        .op("LoseLevl", &Player::LoseLevl)
        .op("Restart", &Player::Restart)
        .op("AfterAnim", &Player::AfterAnim)
        .op("YesGirl", &Player::YesGirl)
        .op("NotGirl", &Player::NotGirl)
        .op("NotGirlEnding", &Player::NotGirlEnding)
        .op("hideTxt", &Player::hideTxt)
        .op("LevelUpd", &Player::LevelUpd)
        .op("OtherGirl", &Player::OtherGirl);
}

}  // namespace game
