// Playing in a window: what is drawn, clicks and keys through SDL events, capture, sound.
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/terrain_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_widgets.h"
#include "window_fixture.h"

namespace engine {
namespace {

using testing_support::SystemAllocationsScope;
using testing_support::WindowTest;

// A small start page: camera over a ground plane and a crate, a dark panel with a bright
// "Start" button, and a second page that the button opens.
const char* kMenuScene = R"({
  "materials": [
    {"name": "t/ground", "color": [0.3, 0.5, 0.3, 1]},
    {"name": "t/crate", "color": [0.8, 0.5, 0.2, 1]}
  ],
  "objects": [
    {"id": "cam", "name": "Camera", "position": [0, 4, -10], "rotation": [15, 0, 0],
     "components": [{"type": "Camera", "fieldOfView": 60}]},
    {"id": "ground", "name": "Ground", "scale": [5, 1, 5],
     "components": [{"type": "MeshRenderer", "mesh": "plane", "materials": ["t/ground"]}]},
    {"id": "crate", "name": "Crate", "position": [0, 0.5, 0],
     "components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["t/crate"]}]},
    {"id": "events", "name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}],
     "children": [
       {"id": "page1", "name": "StartPage",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.4, 1], "pivot": [0, 0.5],
           "sizeDelta": [0, 0]},
          {"type": "Image", "color": [0.08, 0.1, 0.16, 0.92]}],
        "children": [
          {"id": "start", "name": "Start",
           "components": [
             {"type": "RectTransform", "sizeDelta": [360, 110]},
             {"type": "Image", "color": [1, 0.75, 0.1, 1]},
             {"type": "Button"}],
           "children": [
             {"id": "startLabel", "name": "Label",
              "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [0, 0]},
                {"type": "Text", "text": "START", "fontSize": 48, "color": [0.1, 0.1, 0.1, 1]}]}
           ]}
        ]},
       {"id": "page2", "name": "ChooserPage", "active": false,
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": [0.7, 0.1, 0.5, 1]}]}
     ]}
  ]
})";

// Weights green most and blue least, as the eye does, and ignores alpha. The weights add up to 1,
// so white gives 1.0; the Start button's colour (1, 0.75, 0.1) gives 0.213 + 0.536 + 0.007 =
// 0.756.
double luminance(Vec4 c) {
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

class WindowPlayTest : public WindowTest {
protected:
    // A failed assertion here returns from this helper only, and the calling test runs on, so
    // later failures in that test may merely follow from a scene that did not load.
    void loadMenu() {
        ASSERT_TRUE(loadSceneJson(kMenuScene));
        Material& sky = eng().assets().createMaterial("t/sky");
        sky.skyZenith = {0.1f, 0.2f, 0.8f, 1.0f};
        sky.skyHorizon = {0.8f, 0.85f, 0.95f, 1.0f};
        // The render settings keep a pointer, so the sky has to be a material from the asset store
        // and not a local variable.
        eng().renderSettings().skybox = &sky;
    }
    // The lookup and the component are dereferenced unchecked, so call this only while "Start" is
    // in the world. The tests run some frames first, so that the rectangle has been laid out. The
    // result is in the pixel coordinates, y upwards, that both pixel() and the mouse helpers take.
    Vec2 startButtonCentre() {
        return world().find("Start")->getComponent<RectTransform>()->screenRect().center();
    }
};

TEST_F(WindowPlayTest, DrawsTheStartPageWithButtonsThatStandOut) {
    loadMenu();
    step(3);
    const Texture frame = capture();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    // Not blank: many different colours across the frame.
    std::set<uint32_t> colours;
    // A stride of 28 bytes samples one pixel in seven and always lands on a red byte. Red, green
    // and blue are packed into one integer so that the set compares whole colours; alpha is left
    // out.
    for (size_t i = 0; i < frame.rgba.size(); i += 4 * 7)
        colours.insert(frame.rgba[i] | frame.rgba[i + 1] << 8 | frame.rgba[i + 2] << 16);
    // The flat colours of the panel, button and label would give only a handful, so passing 100
    // takes the sky gradient and the scene as well.
    EXPECT_GT(colours.size(), 100u);
    // The button stands out from the panel around it.
    const Vec2 b = startButtonCentre();
    // Shifted left and up from the centre to miss the label, whose glyphs would make the sample
    // dark.
    const Vec4 button = pixel(frame, static_cast<int>(b.x) - 70, static_cast<int>(b.y) + 20);
    // Close to the left edge of the screen, where the panel begins and the button does not reach.
    const Vec4 panel = pixel(frame, 8, kHeight / 2 + 100);
    // The button's own colour has luminance 0.756 and the panel's 0.10. The panel is 0.92 opaque,
    // so even a white background adds at most 0.08 to it, which leaves a gap of about 0.58 against
    // the 0.4 asked for.
    EXPECT_GT(luminance(button) - luminance(panel), 0.4)
        << "button " << button.r << "," << button.g;
    // The label's dark glyphs are drawn on the button.
    int dark = 0;
    // Walks one row of 120 pixels through the middle of the text. Glyph colour has luminance 0.1
    // and the button 0.756, so the 0.3 limit counts only pixels that are mostly glyph, not their
    // soft edges.
    for (int x = static_cast<int>(b.x) - 60; x < static_cast<int>(b.x) + 60; ++x)
        dark += luminance(pixel(frame, x, static_cast<int>(b.y))) < 0.3;
    EXPECT_GT(dark, 10);
    // The sky is darker blue overhead than at the horizon, the ground green below.
    const Vec4 top = pixel(frame, kWidth - 10, kHeight - 2);
    // Blue exceeds red by 0.7 at the zenith colour but only by 0.15 at the horizon colour, so a
    // margin of 0.3 fails if the two ends of the gradient are swapped. The sample is taken at the
    // right because the panel covers the left 40% of the screen.
    EXPECT_GT(top.b, top.r + 0.3f);
    const Vec4 ground = pixel(frame, kWidth - 10, 10);
    EXPECT_GT(ground.g, ground.b);
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(WindowPlayTest, ASynthesisedClickOnTheButtonChangesThePage) {
    loadMenu();
    bool clicked = false;
    world().find("Start")->getComponent<Button>()->addListener([&] {
        clicked = true;
        world().find("StartPage")->setActive(false);
        // The chooser page starts inactive, hence the lookup that includes inactive objects.
        world().findIncludingInactive("ChooserPage")->setActive(true);
    });
    step(2);
    const Vec2 b = startButtonCentre();
    // A press and release away from the button does nothing.
    pushMouseMove({kWidth - 20.0f, 20.0f});
    // The bottom right corner is outside the start page. Press and release fall in separate
    // frames, so both are handled before the check that nothing was clicked.
    pushMouseButton({kWidth - 20.0f, 20.0f}, true);
    step(2);
    pushMouseButton({kWidth - 20.0f, 20.0f}, false);
    step(2);
    EXPECT_FALSE(clicked);
    pushMouseMove(b);
    pushMouseButton(b, true);
    // Frames run while the button is still down, so that the pressed state is both set and drawn
    // before it is checked and captured.
    step(2);
    EXPECT_TRUE(world().find("Start")->getComponent<Button>()->pressed);
    // This has to be sampled before the release, since the click hides the whole start page.
    const Vec4 held = pixel(capture(), static_cast<int>(b.x) - 70, static_cast<int>(b.y) + 20);
    pushMouseButton(b, false);
    step(2);
    EXPECT_TRUE(clicked);
    const Texture after = capture();
    // The start page ends at 40% of the width, so the screen's centre showed the 3D scene before
    // the click. The chooser page is opaque, so its colour should arrive unblended; 0.02 allows
    // about five steps of 255.
    const Vec4 page = pixel(after, kWidth / 2, kHeight / 2);
    EXPECT_NEAR(page.r, 0.7f, 0.02f);  // the chooser page covers the screen
    EXPECT_NEAR(page.b, 0.5f, 0.02f);
    // Untinted, the button would measure 0.756, so this bound sits just below the normal colour
    // and any visible darkening passes.
    EXPECT_LT(luminance(held), 0.75);  // the pressed tint darkened the button while held
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(WindowPlayTest, AQuickClickInsideOneFrameStillClicks) {
    loadMenu();
    int clicks = 0;
    world().find("Start")->getComponent<Button>()->addListener([&] { ++clicks; });
    step(2);
    const Vec2 b = startButtonCentre();
    pushMouseMove(b);
    // All four events are queued before a single frame runs. Code that only compared the button's
    // state from frame to frame would find it up both times and count no click at all.
    pushMouseButton(b, true);
    pushMouseButton(b, false);
    pushMouseButton(b, true);
    pushMouseButton(b, false);
    step(1);
    EXPECT_EQ(clicks, 2) << "a touchpad double tap inside one frame is two clicks";
}

TEST_F(WindowPlayTest, AKeyTappedInsideOneFrameIsSeenDownThenUp) {
    // Adds up the edges seen by update(), which runs once a frame, so each counter is a number of
    // frames and not of SDL events.
    struct KeyWatch : Component {
        void update() override {
            const Input& in = engine().input();
            downs += in.getKeyDown("p");
            ups += in.getKeyUp("p");
        }
        int downs = 0;  // frames that saw "p" go down
        int ups = 0;    // frames that saw it come up
    };
    auto& watch = world().createObject("Watch").addComponent<KeyWatch>();
    step(2);
    pushKey(SDLK_p, true);
    pushKey(SDLK_p, false);
    step(1);
    EXPECT_EQ(watch.downs, 1) << "a press released before the next frame is not lost";
    EXPECT_EQ(watch.ups, 0);
    // The first of these frames delivers the delayed release; the second shows that neither edge
    // is reported again.
    step(2);
    EXPECT_EQ(watch.downs, 1);
    EXPECT_EQ(watch.ups, 1);
}

// Drives forward on the "Vertical" axis, steers on "Horizontal", and counts checkpoints
// passed in a label, as a level's player and mission would.
class TestDriver : public Component {
public:
    void update() override {
        const Input& in = engine().input();
        const float dt = static_cast<float>(engine().time().deltaTime);
        SceneObject& o = object();
        // Moves along the world axes, whatever way the object faces. At 1/60 s a full "Vertical"
        // axis gives 12 / 60 = 0.2 units a frame.
        o.setPosition(o.position() + Vec3(in.getAxis("Horizontal") * 5.0f * dt, 0.0f,
                                          in.getAxis("Vertical") * 12.0f * dt));
        // A loop and not a single test, so that a long frame that jumps several checkpoints counts
        // them all. Checkpoint n lies at z = 20n: with 2 passed, the next needs z above 60.
        // Without a label nothing is counted.
        while (label && o.position().z > 20.0f * static_cast<float>(passed + 1)) {
            ++passed;
            label->text = "Checkpoints: " + std::to_string(passed);
        }
        // Counts the frame in which the key goes down, so holding it for many frames still adds
        // one.
        if (in.getKeyDown("escape")) ++backPresses;
        mouseX += in.getAxis("Mouse X");
    }
    // Borrowed, not owned: the label belongs to its own scene object.
    Text* label = nullptr;  // shows the count
    int passed = 0;         // checkpoints behind the car
    int backPresses = 0;    // "escape" pressed
    float mouseX = 0.0f;    // pointer movement seen
};

TEST_F(WindowPlayTest, KeysDriveTheCarForThreeHundredFramesAndTheLabelCounts) {
    SceneObject& cam = world().createObject("Camera");
    cam.addComponent<Camera>();
    cam.setPosition({0.0f, 3.0f, -8.0f});
    SceneObject& car = world().createObject("Car");
    car.addComponent<MeshRenderer>().mesh = "car_suv";
    // As a child of the car the camera travels with it and keeps it in view for the whole drive.
    cam.setParent(&car);
    SceneObject& canvas = world().createObject("Hud");
    canvas.addComponent<Canvas>();
    SceneObject& labelObject = world().createObject("Checkpoints", &canvas);
    auto& rt = labelObject.addComponent<RectTransform>();
    // Anchor and pivot are both at the top centre, so the label hangs down from the upper edge of
    // the screen, where the pixel comparison at the end looks for it.
    rt.anchorMin = rt.anchorMax = {0.5f, 1.0f};
    rt.pivot = {0.5f, 1.0f};
    rt.sizeDelta = {600.0f, 80.0f};
    Text& label = labelObject.addComponent<Text>();
    label.text = "Checkpoints: 0";
    label.fontSize = 40;
    for (int i = 1; i <= 3; ++i) {
        SceneObject& marker = world().createObject("Marker");
        marker.addComponent<MeshRenderer>().mesh = "marker";
        // The markers are scenery only. TestDriver works out the checkpoints from its own spacing
        // of 20, so the two numbers must change together.
        marker.setPosition({0.0f, 0.0f, 20.0f * static_cast<float>(i)});
    }
    TestDriver& driver = car.addComponent<TestDriver>();
    driver.label = &label;
    step(2);
    const Texture before = capture();

    pushKey(SDLK_UP, true);
    step(150);
    // Steering is held for the second half only: 150 frames at 5 units a second give at most 12.5
    // units to the right, less the easing.
    pushKey(SDLK_d, true);
    pushMouseMove({300.0f, 200.0f}, {40.0f, 0.0f});
    // Held for 150 frames on purpose, to show that a long press is still one back press.
    pushKey(SDLK_ESCAPE, true);
    step(150);
    pushKey(SDLK_ESCAPE, false);
    pushKey(SDLK_d, false);
    pushKey(SDLK_UP, false);
    step(2);

    // 300 frames at 1/60 s with the axis eased in: about 58 units forward, some to the right.
    EXPECT_GT(car.position().z, 50.0f);
    EXPECT_LT(car.position().z, 62.0f);
    EXPECT_GT(car.position().x, 5.0f);
    // The car gets beyond 20 and 40 but stops short of 60. Without easing, 300 frames would bring
    // it to 60, so a change to the axis ramp or the speed can tip this count to 3.
    EXPECT_EQ(driver.passed, 2);
    EXPECT_EQ(label.text, "Checkpoints: 2");
    EXPECT_EQ(driver.backPresses, 1);
    EXPECT_FLOAT_EQ(driver.mouseX, 4.0f);  // 40 pixels × 0.1
    // The label on screen changed with the text.
    const Texture after = capture();
    int changed = 0;
    for (int x = kWidth / 2 - 150; x < kWidth / 2 + 150; ++x)
        for (int y = kHeight - 40; y < kHeight - 5; ++y)
            changed += glm::length(pixel(before, x, y) - pixel(after, x, y)) > 0.2f;
    EXPECT_GT(changed, 20);
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(WindowPlayTest, HoldingTheMouseHoldsATouchUntilRelease) {
    step(1);
    const Vec2 at{100.0f, 80.0f};
    pushMouseMove(at);
    pushMouseButton(at, true);
    std::vector<TouchPhase> phases;
    // Runs one frame and notes the touch seen in it, so each call adds exactly one entry. Position
    // and finger are checked whenever there is a touch, which includes the frame in which it ends.
    auto record = [&] {
        step(1);
        const Input& in = eng().input();
        phases.push_back(in.touchCount() ? in.getTouch(0).phase : TouchPhase::Canceled);
        if (in.touchCount()) {
            EXPECT_EQ(in.getTouch(0).fingerId, 0);
            EXPECT_FLOAT_EQ(in.getTouch(0).position.x, at.x);
            EXPECT_FLOAT_EQ(in.getTouch(0).position.y, at.y);
        }
    };
    record();
    record();
    record();
    // The release is queued between two frames: the next one still reports the touch, as Ended,
    // and only the one after that has none.
    pushMouseButton(at, false);
    record();
    record();
    const std::vector<TouchPhase> expected = {TouchPhase::Began, TouchPhase::Stationary,
                                              TouchPhase::Stationary, TouchPhase::Ended,
                                              TouchPhase::Canceled};  // Canceled: no touch
    EXPECT_EQ(phases, expected);
}

TEST_F(WindowPlayTest, PlusXIsOnTheRightAndUpIsUp) {
    SceneObject& cam = world().createObject("Camera");
    // A black background without sky, unlit materials and no fog make the expected colours exact,
    // so the probes can compare them directly.
    cam.addComponent<Camera>().clearToSky = false;
    cam.getComponent<Camera>()->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    Material& red = eng().assets().createMaterial("t/red");
    red.color = {1.0f, 0.0f, 0.0f, 1.0f};
    red.unlit = true;
    Material& blue = eng().assets().createMaterial("t/blue");
    blue.color = {0.0f, 0.0f, 1.0f, 1.0f};
    blue.unlit = true;
    eng().renderSettings().fog = false;
    auto place = [&](const char* name, Vec3 at, Material& m) {
        SceneObject& o = world().createObject(name);
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.mesh = "sphere";
        r.materials = {&m};
        o.setPosition(at);
    };
    place("right", {3.0f, 0.0f, 10.0f}, red);
    place("up", {0.0f, 3.0f, 10.0f}, blue);
    step(2);
    const Texture f = capture();
    struct Probe {
        const char* what;
        // Pixel position, y upwards. At distance 10 a 60° view reaches 10 × tan 30° = 5.77 units
        // above its centre, so 3 units are 0.26 of the full frame height, which is 93 pixels in a
        // frame about 360 high. The offset is the same sideways, as pixels are square.
        int x, y;
        Vec4 expected;
    };
    // 60° vertical field at 16:9: 3 units at distance 10 is about 0.26 of the half-height.
    const Probe probes[] = {
        {"+x on the right", kWidth / 2 + 93, kHeight / 2, {1, 0, 0, 1}},
        {"nothing on the left", kWidth / 2 - 93, kHeight / 2, {0, 0, 0, 1}},
        {"+y at the top", kWidth / 2, kHeight / 2 + 93, {0, 0, 1, 1}},
        {"nothing at the bottom", kWidth / 2, kHeight / 2 - 93, {0, 0, 0, 1}},
    };
    // Each coloured probe has a black twin on the opposite side, so a mirrored axis fails both,
    // and the text says which one.
    for (const Probe& p : probes)
        EXPECT_LT(glm::length(pixel(f, p.x, p.y) - p.expected), 0.05f) << p.what;
}

TEST_F(WindowPlayTest, EveryVehicleModelLooksDifferentOnItsChooserPage) {
    SceneObject& cam = world().createObject("Camera");
    cam.addComponent<Camera>();
    cam.setPosition({6.0f, 4.0f, 10.0f});
    cam.lookAt({0.0f, 1.0f, 0.0f});
    SceneObject& vehicle = world().createObject("Vehicle");
    MeshRenderer& r = vehicle.addComponent<MeshRenderer>();
    std::vector<std::vector<uint8_t>> frames;
    for (const char* model : {"car_jeep", "car_suv", "car_prado", "car_rangerover", "bus_0",
                              "bus_1", "bus_2", "bus_3", "bus_4", "figure"}) {
        // Only the mesh name changes between captures. Camera, light and position stay the same,
        // so any difference in the pictures comes from the model.
        r.mesh = model;
        step(1);
        frames.push_back(capture().rgba);
    }
    // Compares each pair once: ten models make 45 pairs.
    for (size_t a = 0; a < frames.size(); ++a)
        for (size_t b = a + 1; b < frames.size(); ++b) {
            size_t differing = 0;
            // The bytes are promoted to int before the subtraction, so a negative difference does
            // not wrap. A pixel counts when red and green together differ by more than 60. Both
            // frames must have the same size, as one index serves both.
            for (size_t i = 0; i < frames[a].size(); i += 4)
                differing += std::abs(frames[a][i] - frames[b][i]) +
                                 std::abs(frames[a][i + 1] - frames[b][i + 1]) >
                             60;
            EXPECT_GT(differing, 2000u) << "models " << a << " and " << b << " look alike";
        }
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(WindowPlayTest, TerrainZonesEffectsAndTexturesDraw) {
    SceneObject& cam = world().createObject("Camera");
    cam.addComponent<Camera>();
    cam.setPosition({0.0f, 8.0f, -12.0f});
    cam.lookAt({0.0f, 1.0f, 6.0f});
    SceneObject& ground = world().createObject("Ground");
    TerrainMesh& t = ground.addComponent<TerrainMesh>();
    t.resolution = 33;
    t.size = {60.0f, 6.0f, 60.0f};
    // Fills 33 × 33 = 1089 heights, x running fastest, to match the resolution set above. Sine
    // times cosine stays within -1 and 1, so the heights stay within 0 and 1.
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            t.heights.push_back(0.5f + 0.5f * std::sin(x * 0.4f) * std::cos(z * 0.3f));
    ground.addComponent<MeshRenderer>().mesh = "terrain";
    ground.setPosition({-30.0f, -4.0f, -10.0f});
    step(2);
    // The baseline holds the terrain alone; everything added below has to show up as a difference
    // from it.
    const Texture plain = capture();

    Texture& stripes = eng().assets().createTexture("t/stripes", 8, 8);
    for (size_t i = 0; i < stripes.rgba.size(); i += 4) {
        // Pixel index i / 4, taken in pairs: pixels 0 and 1 are blue, 2 and 3 white, 4 and 5 blue
        // again. A row of eight holds two whole periods, so all rows start alike and the stripes
        // run vertically.
        const bool on = (i / 4 / 2) % 2;
        stripes.rgba[i] = on ? 255 : 0;
        stripes.rgba[i + 1] = on ? 255 : 0;
        stripes.rgba[i + 2] = 255;
        stripes.rgba[i + 3] = 255;
    }
    Material& water = eng().assets().createMaterial("t/water");
    water.mainTexture = &stripes;
    SceneObject& pool = world().createObject("Water");
    MeshRenderer& pr = pool.addComponent<MeshRenderer>();
    pr.mesh = "plane";
    pr.materials = {&water};
    pool.setPosition({-6.0f, 2.5f, 4.0f});
    pool.setLocalScale({0.5f, 1.0f, 0.5f});
    Material& zoneColour = eng().assets().createMaterial("t/zone");
    zoneColour.color = {0.2f, 1.0f, 0.3f, 0.4f};
    zoneColour.unlit = true;
    SceneObject& zone = world().createObject("Zone");
    MeshRenderer& zr = zone.addComponent<MeshRenderer>();
    zr.mesh = "box";
    zr.materials = {&zoneColour};
    zone.setPosition({4.0f, 2.0f, 6.0f});
    zone.setLocalScale({3.0f, 3.0f, 3.0f});
    SceneObject& splash = world().createObject("Splash");
    ParticleSystem& ps = splash.addComponent<ParticleSystem>();
    // Looping keeps new particles coming, so there are some to see when the frame is captured.
    ps.looping = true;
    ps.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
    ps.startSize = 1.0f;
    splash.setPosition({0.0f, 2.0f, 2.0f});
    step(30);
    const Texture busy = capture();
    // Scrolling the water texture changes the picture where the water is.
    water.mainTextureOffset = {0.25f, 0.0f};
    step(1);
    const Texture scrolled = capture();
    // Compares red only, which is the channel in which the blue and white stripes differ, by the
    // full 255.
    auto differing = [](const Texture& a, const Texture& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            n += std::abs(a.rgba[i] - b.rgba[i]) > 40;
        return n;
    };
    EXPECT_GT(differing(plain, busy), 3000u);
    EXPECT_GT(differing(busy, scrolled), 300u);
    EXPECT_EQ(renderer().glErrorCount(), 0);
    // The pixel counts above are totals over the water, zone and particles together, so one
    // missing item could hide in them; the log is checked as well.
    EXPECT_EQ(logs().count("is not drawn"), 0);
}

TEST_F(WindowPlayTest, ScreenshotIsWrittenWhenTheRunEnds) {
    loadMenu();
    SystemAllocationsScope scope;  // this test opens and closes a window of its own
    runner_.reset();               // start over with a screenshot and a frame limit
    WindowOptions o = options();
    o.frames = 5;
    o.screenshotPath = dataDir() + "/menu.png";
    std::string error;
    // Opens the window, runs its five frames and closes it again before returning, so the checks
    // below see the state after the run.
    ASSERT_TRUE(runWindowed(eng(), o, error)) << error;
    int w = 0, h = 0, n = 0;
    // Reads the size from the image header without decoding the pixels.
    ASSERT_TRUE(stbi_info(o.screenshotPath.c_str(), &w, &h, &n));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_TRUE(logs().contains("screenshot written"));
    // The window is gone: the engine is headless again and says so when asked for a capture.
    Texture t("after");
    EXPECT_FALSE(captureScreen(eng(), t, error));
    // The window's input source must be detached on closing, or the engine would go on pointing at
    // it.
    EXPECT_EQ(eng().input().source(), nullptr);
}

TEST_F(WindowPlayTest, SoundDeviceOpensAndClosesWithTheWindow) {
    // SDL's dummy audio driver: a device that needs no sound card.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SystemAllocationsScope scope;
    // The fixture's runner has to go before a second one is made for the same engine.
    runner_.reset();
    WindowOptions o = options();
    o.audio = true;
    runner_ = std::make_unique<WindowedRunner>(eng());
    std::string error;
    ASSERT_TRUE(runner_->open(o, error)) << error;
    EXPECT_TRUE(runner_->soundOpen());
    EXPECT_TRUE(eng().audio().outputOpen());
    EXPECT_TRUE(runner_->close(error));
    EXPECT_FALSE(eng().audio().outputOpen());
}

TEST_F(WindowPlayTest, NoCameraDrawsTheUiOverTheBackground) {
    SceneObject& c = world().createObject("Canvas");
    c.addComponent<Canvas>();
    SceneObject& box = world().createObject("Box", &c);
    box.addComponent<RectTransform>().sizeDelta = {200.0f, 200.0f};
    box.addComponent<Image>().color = {1.0f, 1.0f, 1.0f, 1.0f};
    step(1);
    const Texture f = capture();
    EXPECT_GT(luminance(pixel(f, kWidth / 2, kHeight / 2)), 0.99);
    // A default-constructed camera supplies the expected colour, so the test follows a change of
    // that default. Alpha is dropped from the comparison.
    const Vec4 bg = Camera{}.backgroundColor;
    EXPECT_LT(glm::length(Vec3(pixel(f, 5, 5)) - Vec3(bg)), 0.02f);
}

TEST_F(WindowPlayTest, ResizingTheWindowResizesTheFrameAndTheUi) {
    SceneObject& c = world().createObject("Canvas");
    c.addComponent<Canvas>();
    SceneObject& bar = world().createObject("Bar", &c);
    auto& rt = bar.addComponent<RectTransform>();
    rt.anchorMin = {0.0f, 0.0f};
    // The anchors span the full width and sizeDelta.x adds nothing, so the bar takes its width
    // from the screen and only its 40 units of height are fixed.
    rt.anchorMax = {1.0f, 0.0f};
    rt.pivot = {0.5f, 0.0f};
    rt.sizeDelta = {0.0f, 40.0f};
    bar.addComponent<Image>();
    step(1);
    SDL_SetWindowSize(runner_->window().handle(), 800, 450);
    // The window system may apply the new size later and report it through events, so frames are
    // run until a capture has it. After 100 tries, at least half a second, the loop gives up and
    // the assertion below reports the old size.
    for (int i = 0; i < 100 && capture().width != 800; ++i) {
        SDL_Delay(5);
        step(1);
    }
    const Texture f = capture();
    // Fatal on purpose: the pixel read at x = 795 needs a frame that is really 800 wide.
    ASSERT_EQ(f.width, 800);
    ASSERT_EQ(f.height, 450);
    EXPECT_EQ(eng().input().screenSize(), Vec2(800.0f, 450.0f));
    EXPECT_GT(luminance(pixel(f, 795, 5)), 0.99);  // the bar still spans the whole width
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

// With no display the window cannot open: a clear error, and the engine stays headless.
TEST(WindowedRunnerWithoutDisplay, OpenFailsWithAClearError) {
    const char* display = std::getenv("DISPLAY");
    // Copied before the variable is unset, as the pointer from getenv may not survive that.
    // Afterwards the pointer serves only to tell whether there was a value.
    const std::string saved = display ? display : "";
    ::unsetenv("DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        // The inner block destroys the runner and the engine while the display is still hidden,
        // before the environment is put back.
        testing_support::TempDir dir;
        EngineConfig config;
        config.dataDir = dir.path();
        config.echoLogToStderr = false;
        Engine eng(config);
        WindowedRunner runner(eng);
        std::string error;
        testing_support::SystemAllocationsScope scope;
        EXPECT_FALSE(runner.open(WindowOptions{}, error));
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
        EXPECT_EQ(eng.system<Renderer>(), nullptr);
        // Stepping a runner that never opened must report false, which ends a caller's frame loop.
        EXPECT_FALSE(runner.step());
    }
    ::unsetenv("SDL_VIDEODRIVER");
    // Restored only if it was set before; an empty DISPLAY is not the same as none.
    if (display) ::setenv("DISPLAY", saved.c_str(), 1);
}

}  // namespace
}  // namespace engine
