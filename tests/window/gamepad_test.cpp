// A game controller, through SDL's virtual joystick (no device needed): the pad presses menu
// buttons with its right stick and A, drives a level with the left stick and the triggers,
// and can be unplugged and plugged in again during play without a crash or a stuck input.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "game/level/Player.h"
#include "game_window_fixture.h"

namespace engine {
namespace {

class GamepadTest : public testing_support::GameInWindowTest {
protected:
    void TearDown() override {
        unplug();
        GameInWindowTest::TearDown();
    }

    // Attaches a virtual pad with the standard controller layout; true once the game saw it.
    bool plugIn() {
        // The test window is hidden and never has focus; SDL drops pad input of background
        // windows unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Virtual test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return false;
        pad_ = SDL_JoystickOpen(index);
        if (!pad_) return false;
        instance_ = SDL_JoystickInstanceID(pad_);
        step(2);  // the device-added event reaches the game's input source
        return SDL_IsGameController(index) == SDL_TRUE;
    }
    void unplug() {
        if (!pad_) return;
        SDL_JoystickClose(pad_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
        pad_ = nullptr;
        step(2);
    }
    void axis(SDL_GameControllerAxis a, float value) {
        SDL_JoystickSetVirtualAxis(pad_, a, static_cast<Sint16>(std::lround(value * 32767.0f)));
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
    }

    // Steers the pointer with the right stick onto `name`, then presses and releases A.
    bool pressWithPad(const std::string& name) {
        const Vec2 target = rectOf(name).center();
        for (int frame = 0; frame < 600; ++frame) {
            const Vec2 off = target - eng().input().mousePosition();
            if (glm::length(off) < 4.0f) break;
            // Proportional, but never inside the stick's dead zone until the axis is close.
            auto push = [](float d) {
                if (std::abs(d) <= 2.0f) return 0.0f;
                return std::copysign(std::clamp(std::abs(d) / 40.0f, 0.25f, 1.0f), d);
            };
            axis(SDL_CONTROLLER_AXIS_RIGHTX, push(off.x));
            axis(SDL_CONTROLLER_AXIS_RIGHTY, -push(off.y));  // stick up is negative
            step();
        }
        axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0f);
        axis(SDL_CONTROLLER_AXIS_RIGHTY, 0.0f);
        step();
        if (glm::length(target - eng().input().mousePosition()) >= 4.0f) return false;
        button(SDL_CONTROLLER_BUTTON_A, true);
        step(2);
        button(SDL_CONTROLLER_BUTTON_A, false);
        step(2);
        return true;
    }

    SDL_Joystick* pad_ = nullptr;  // our handle on the virtual device
    SDL_JoystickID instance_ = -1;
};

TEST_F(GamepadTest, MenuButtonsArePressedAndALevelIsDrivenWithThePad) {
    ASSERT_TRUE(plugIn()) << SDL_GetError();
    eng().settings().setInt(game::keys::kGameFirstTime, 1);  // no first-game intro hold
    ASSERT_TRUE(eng().scenes().loadNow("Menu"));
    step(kFadeInFrames);
    for (const char* name : {"PlayBtn", "CarSelectBtn", "Level1Btn"}) {
        ASSERT_TRUE(stepUntil([&] { return named(name).activeInHierarchy(); }, 120)) << name;
        ASSERT_TRUE(pressWithPad(name)) << name;
    }
    ASSERT_TRUE(stepUntil([&] { return eng().scenes().activeName() == "Game"; }, 900))
        << "still in " << eng().scenes().activeName();
    game::Player* player = nullptr;
    ASSERT_TRUE(stepUntil([&] { return (player = world().findComponent<game::Player>()); }, 300));
    step(30);

    // The right trigger is the throttle: the vehicle drives off.
    const SceneObject& car = player->object();
    const Vec3 start = car.position();
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    step(240);
    EXPECT_GT(glm::length(car.position() - start), 15.0f);
    EXPECT_GT(eng().input().getAxis("Vertical"), 0.9f);

    // The left stick steers: full right turns the heading towards the vehicle's right.
    const Vec3 heading = car.forward();
    axis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    step(90);
    EXPECT_GT(eng().input().getAxis("Horizontal"), 0.9f);
    const float turned =
        std::atan2(glm::cross(heading, car.forward()).y, glm::dot(heading, car.forward()));
    EXPECT_GT(turned, 0.2f) << "heading change " << turned << " rad";

    // The left trigger against the right one cancels the throttle.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f);
    step(2);
    EXPECT_NEAR(eng().input().getAxis("Vertical"), 0.0f, 0.05f);
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(GamepadTest, UnpluggingDuringPlayLeavesNoInputHeldAndAPadCanReturn) {
    ASSERT_TRUE(playLevelOneFromTheMenu()) << "still in " << eng().scenes().activeName();
    ASSERT_TRUE(plugIn()) << SDL_GetError();
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    button(SDL_CONTROLLER_BUTTON_X, true);
    button(SDL_CONTROLLER_BUTTON_A, true);
    step(20);
    ASSERT_GT(eng().input().getAxis("Vertical"), 0.5f);
    ASSERT_TRUE(eng().input().getKey("up"));

    unplug();  // mid-drive, everything held
    step(60);
    EXPECT_EQ(eng().input().getAxis("Vertical"), 0.0f);
    EXPECT_EQ(eng().input().getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(eng().input().getAxis("Brake"), 0.0f);
    EXPECT_FALSE(eng().input().getKey("up"));
    EXPECT_FALSE(eng().input().getKey("space"));
    EXPECT_FALSE(eng().input().mouseHeld()) << "A stayed pressed on the pointer";

    ASSERT_TRUE(plugIn()) << SDL_GetError();
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    step(20);
    EXPECT_GT(eng().input().getAxis("Vertical"), 0.5f);
}

}  // namespace
}  // namespace engine
