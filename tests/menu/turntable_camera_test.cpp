// The vehicle page's orbit camera round the turntables, and the loading page's progress bar.
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/level/Camera_Orb.h"
#include "menu_fixture.h"

namespace menu_test {
namespace {

using engine::Vec3;

// Drives the menu through its buttons and checks which camera draws, how far the orbit can turn,
// and how the loading bar follows game time. The camera test calls drawnCamera() before, during
// and after the vehicle page, because a page change shows up as a different winner among the
// enabled cameras. The loading test has to press play, car and level in that order before its
// waits mean anything.
class TurntableCamera : public MenuTest {
protected:
    engine::SceneObject* drawnCamera() {
        std::vector<engine::Camera*> cameras;
        world().findComponents<engine::Camera>(cameras);
        engine::Camera* drawn = nullptr;
        // The comparison is strict, so the first camera found wins a tie in depth; with none
        // enabled the result is null.
        for (engine::Camera* c : cameras)
            if (c->enabled() && (!drawn || c->depth > drawn->depth)) drawn = c;
        return drawn ? &drawn->object() : nullptr;
    }
};

TEST_F(TurntableCamera, VehiclePageIsSeenThroughAnOrbitRoundTheTurntablesThatStopsAtItsYawLimit) {
    openMenu();
    engine::SceneObject& menuCamera = object("Main Camera");
    EXPECT_EQ(drawnCamera(), &menuCamera);
    press("PlayBtn");
    engine::SceneObject& orbitCamera = object("TurntableCamera");
    ASSERT_EQ(drawnCamera(), &orbitCamera);
    auto& orbit = component<game::Camera_Orb>("TurntableCamera");
    EXPECT_EQ(orbit.target, &object("TurntablePivot"));
    // It comes up where the menu camera stands, so opening the page does not jump.
    EXPECT_LT(glm::length(orbitCamera.position() - menuCamera.position()), 1e-2f);

    flow().setAxis("Mouse X", 5.0f);  // the pointer keeps moving right
    flow().frames(40);
    flow().setAxis("Mouse X", 0.0f);
    EXPECT_FLOAT_EQ(orbit.yaw(), orbit.xMaxLimit);
    EXPECT_NEAR(glm::length(orbitCamera.position() - object("TurntablePivot").position()),
                orbit.distance, 1e-3);

    press("TruckBackBtn");
    EXPECT_EQ(drawnCamera(), &menuCamera);
}

TEST_F(TurntableCamera, LoadingPageFillsItsBarOverTheSixSecondWait) {
    openMenu();
    press("PlayBtn");
    press("CarSelectBtn");
    press("Level1Btn");
    // Half of the six seconds, so the fill ends near 0.5; the tolerance of 0.02 allows 0.12 s
    // either way.
    flow().waitGame(3.0);
    const auto& fill = component<engine::RectTransform>("LoadingCanvasFill");
    EXPECT_NEAR(fill.anchorMax.x, 0.5f, 0.02f);
    EXPECT_EQ(component<engine::Text>("LoadingCanvasText").text,
              "Loading... " + std::to_string(static_cast<int>(fill.anchorMax.x * 100.0f)) + "%");
    // 3.0 + 3.1 = 6.1 s, just past the wait.
    flow().waitGame(3.1);
    EXPECT_EQ(scene(), "Game");
}

}  // namespace
}  // namespace menu_test
