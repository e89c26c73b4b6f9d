// Every screen fits at 1280x720 and at 960x540: on each page of the menu and each panel of the
// level, no text is drawn over another text or over a control it does not belong to, no text
// runs out of its own panel or button or off the screen, no two controls overlap, and no
// button covers a vehicle shown on a turntable. Laid out headless with the engine's own UI
// rectangles and the renderer's font layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/flow_harness.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/platform/settings_store.h"
#include "engine/render/font_atlas.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model_catalog.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "game/state/settings_keys.h"
#include "sdk/ads/banner_view.h"
#include "services/ads/AdsStarter.h"
#include "support/game_fixture.h"

namespace menu_test {
namespace {

using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Both overlap and inside allow this much slack, so edges that touch or are rounded by a pixel or
// two raise no fault.
constexpr float kTolerance = 2.0f;  // pixels two rectangles may share before they overlap

// Measures the shared width and height, which turn negative when the rectangles lie apart. Spans
// 0..100 and 98..150 share exactly 2 pixels and pass; 0..100 and 97..150 share 3 and overlap if
// the other axis does too. A rectangle no more than 2 pixels thin therefore overlaps nothing.
bool overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.min.x + a.size.x, b.min.x + b.size.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.min.y + a.size.y, b.min.y + b.size.y) - std::max(a.min.y, b.min.y);
    return w > kTolerance && h > kTolerance;
}

// Each edge is tested on its own and may stick out by the tolerance, so a label 2 pixels past its
// panel's edge still counts as inside.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.min.x >= outer.min.x - kTolerance && inner.min.y >= outer.min.y - kTolerance &&
           inner.min.x + inner.size.x <= outer.min.x + outer.size.x + kTolerance &&
           inner.min.y + inner.size.y <= outer.min.y + outer.size.y + kTolerance;
}

// Walks up the parents from `o` itself, so an object is part of itself. A null `o` gives false.
bool partOf(const SceneObject* o, const SceneObject* whole) {
    for (; o; o = o->parent())
        if (o == whole) return true;
    return false;
}

// The nearest button at or above `o`, or null when it belongs to none. Callers must test for null
// before comparing two results, or two pieces outside any button would seem to share one.
const SceneObject* buttonOf(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->getComponent<engine::Button>()) return o;
    return nullptr;
}

// What one screen shows, as rectangles in pixels.
struct Piece {
    // Not owned: it points into the loaded scene, so a Piece must not outlive that scene. It is
    // kept for the parent tests, which rectangles alone can't answer.
    const SceneObject* object;
    Rect rect;
    std::string what;  // for the message
    // Comparable across canvases, because the counter runs on from one canvas to the next. Models
    // and boards keep the default 0 and are never compared by it.
    int order = 0;     // drawing order: later pieces are drawn over earlier ones
    // Opacity of a drawn panel, read only from `boxes` when looking for what hides a piece.
    float alpha = 1.0f;
};

// `top` sits wholly on `bottom`, drawn after it, as a label or a button sits on its panel.
bool sitsOn(const Piece& top, const Piece& bottom) {
    // The order test is strict, so the two pieces of one object, which share a number, never sit
    // on each other.
    return top.order > bottom.order && inside(top.rect, bottom.rect);
}

// A control that is drawn appears in both `controls` and `boxes`, and a button with nothing drawn
// of its own only in `controls`.
struct Screen {
    std::vector<Piece> texts;     // the ink of each label
    std::vector<Piece> controls;  // buttons and panels that take presses
    std::vector<Piece> boxes;     // every drawn panel, the controls included
    std::vector<Piece> models;    // vehicles on the menu's turntables
    std::vector<Piece> boards;    // flat signs in the menu's 3D set, read like text
};

// The lists filled from canvases, which faults merges and filters in one loop. `boxes` stands last
// so that texts and controls are tested against the full set of covering panels before that set is
// itself thinned out.
constexpr std::vector<Piece> Screen::*kLists[] = {&Screen::texts, &Screen::controls,
                                                  &Screen::boxes};

class ScreenLayout : public testing_support::GameTest {
protected:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor
    // doesn't allow.
    ScreenLayout() {
        std::string error;
        EXPECT_TRUE(font_.load(engine::FontAtlas::kDefaultFont, error)) << error;
    }

    // Lays out every visible canvas and the turntables' vehicles; returns the faults found.
    // Canvases draw by sort order; one with a full-screen backdrop is a dialog, and what lies
    // below it is behind the dialog and not checked. A piece wholly covered by an opaque panel
    // drawn later is hidden and not checked either.
    std::vector<std::string> faults(const std::string& page) {
        // Read back from the input system, where check has just set the size under test.
        const Vec2 screenSize = eng().input().screenSize();
        const Rect screen{{0.0f, 0.0f}, screenSize};
        std::vector<engine::Canvas*> canvases;
        world().findComponents<engine::Canvas>(canvases);
        // Only canvases that are enabled and active in the hierarchy are laid out.
        std::erase_if(canvases, [](const engine::Canvas* c) {
            return !c->enabled() || !c->object().activeInHierarchy();
        });
        // Stable, so canvases with equal sort orders keep the order in which they were found and
        // the drawing numbers stay repeatable.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const auto* a, const auto* b) { return a->sortOrder < b->sortOrder; });
        Screen s;
        for (size_t k = 0; k < canvases.size(); ++k) {
            Screen one;
            // collect raises this flag when it meets a drawn backdrop, so it has to be cleared for
            // each canvas.
            dialog_ = false;
            collect(canvases[k]->object(), canvases[k]->scaleFactorFor(screenSize), screenSize,
                    one);
            // Drops what the lower canvases gave, before this canvas's own pieces are merged in.
            // With canvases at orders 0, 5 and 10 and a backdrop in the second, the pieces of 5
            // and 10 remain.
            if (dialog_) s = Screen{};
            for (auto list : kLists)
                (s.*list).insert((s.*list).end(), (one.*list).begin(), (one.*list).end());
        }
        // Finds the first panel that hides `p`: at least 80% opaque, drawn later and containing
        // it. Panels that are children of `p` don't count, otherwise a button's own picture would
        // hide the button. A shade of alpha 0.5 hides nothing, so a text beneath it is still
        // checked.
        const auto coverOf = [&](const Piece& p) -> const Piece* {
            for (const Piece& b : s.boxes)
                if (b.alpha >= 0.8f && b.order > p.order && inside(p.rect, b.rect) &&
                    !partOf(b.object, p.object))
                    return &b;
            return nullptr;
        };
        const auto hidden = [&](const Piece& p) { return coverOf(p) != nullptr; };
        // A button's own shade (a lock) may dim its label but not blot it out.
        std::vector<std::string> blotted;
        // Must run before the hidden pieces are erased, since a blotted label is itself a hidden
        // text and would vanish without a report.
        for (const Piece& t : s.texts)
            if (const Piece* cover = coverOf(t);
                cover && buttonOf(t.object) && buttonOf(cover->object) == buttonOf(t.object))
                blotted.push_back(t.what + " is blotted out by " + cover->what);
        for (auto list : kLists)
            std::erase_if(s.*list, hidden);
        // Vehicles and boards come from the 3D scene and not from a canvas, so they are gathered
        // separately and skip the hiding pass.
        collectModels(screenSize, s);

        std::vector<std::string> out;
        // Without this, a page that failed to open would have nothing to compare and would pass.
        if (s.texts.empty()) out.push_back(page + ": nothing laid out");
        for (const std::string& b : blotted)
            out.push_back(page + ": " + b);
        const std::string where = page + " at " + std::to_string(int(screenSize.x)) + "x" +
                                  std::to_string(int(screenSize.y)) + ": ";
        for (size_t i = 0; i < s.texts.size(); ++i) {
            const Piece& t = s.texts[i];
            // Tests the ink rectangle, not the label's layout box, so a wide label with short text
            // is no fault.
            if (!inside(t.rect, screen)) out.push_back(where + t.what + " runs off the screen");
            // Starting at i + 1 compares each pair once and never a text with itself.
            for (size_t j = i + 1; j < s.texts.size(); ++j)
                if (overlap(t.rect, s.texts[j].rect))
                    out.push_back(where + t.what + " overlaps " + s.texts[j].what);
            const SceneObject* own = buttonOf(t.object);
            for (const Piece& b : s.boxes) {
                // A box at or above the text in the hierarchy is its container and must hold it. A
                // box elsewhere may only be clear of it, lie wholly beneath it, or belong to the
                // same button.
                if (partOf(t.object, b.object)) {
                    if (!inside(t.rect, b.rect))
                        out.push_back(where + t.what + " runs out of " + b.what);
                } else if (overlap(t.rect, b.rect) && !sitsOn(t, b) &&
                           !(own && partOf(b.object, own))) {
                    // The wording tells which one is on top. A text numbered 5 half covered by a
                    // box numbered 8 "is under" it; with the numbers swapped it "crosses" the box.
                    out.push_back(where + t.what +
                                  (b.order > t.order ? " is under " : " crosses ") + b.what);
                }
            }
        }
        for (size_t i = 0; i < s.controls.size(); ++i) {
            const Piece& a = s.controls[i];
            for (size_t j = i + 1; j < s.controls.size(); ++j) {
                const Piece& b = s.controls[j];
                // A panel and the buttons inside it overlap by design, so pairs related by
                // parentage are skipped.
                if (partOf(a.object, b.object) || partOf(b.object, a.object)) continue;
                const SceneObject* own = buttonOf(a.object);
                // Two pressable parts of one button act as one control.
                if (own && own == buttonOf(b.object)) continue;
                // One control lying wholly on another passes in either order, as a button on an
                // unrelated panel does; only a partial overlap is reported.
                if (overlap(a.rect, b.rect) && !sitsOn(a, b) && !sitsOn(b, a))
                    out.push_back(where + a.what + " overlaps " + b.what);
            }
        }
        // Only real buttons count here. A panel that merely takes presses may lie across a
        // vehicle.
        for (const Piece& m : s.models)
            for (const Piece& c : s.controls)
                if (overlap(m.rect, c.rect) && c.object->getComponent<engine::Button>())
                    out.push_back(where + c.what + " covers " + m.what);
        for (const Piece& b : s.boards)
            for (const auto* list : {&s.texts, &s.controls})
                for (const Piece& p : *list)
                    if (overlap(b.rect, p.rect))
                        out.push_back(where + p.what + " covers " + b.what);
        return out;
    }

    // Runs `show` to bring a page up, then checks it at both sizes.
    void check(const std::string& page, const std::function<void()>& show = {}) {
        // Runs once, before both sizes, and what it opens stays open for later checks. An ASSERT
        // that fails inside `show` leaves only that lambda, so the page is still checked as it
        // stands.
        if (show) show();
        for (Vec2 size : {Vec2(1280.0f, 720.0f), Vec2(960.0f, 540.0f)}) {
            eng().input().setScreenSize(size);
            for (const std::string& f : faults(page))
                ADD_FAILURE() << f;
        }
        // Restores the larger size so that the steps between pages run at the same size each time.
        eng().input().setScreenSize({1280.0f, 720.0f});
    }

private:
    // Visits parents before children and siblings in order, and numbers the pieces in that order,
    // which is how a later sibling comes to be drawn over an earlier one. `scale` affects only the
    // font size; rectangles come from the RectTransform.
    void collect(const SceneObject& o, float scale, Vec2 screen, Screen& s) {
        // An inactive object ends the walk for its whole subtree.
        if (!o.activeInHierarchy()) return;
        if (const auto* rt = o.getComponent<engine::RectTransform>()) {
            const Rect r = rt->screenRect();
            const std::string name = "'" + o.name() + "'";
            const auto* text = o.getComponent<engine::Text>();
            if (text && text->enabled() && !text->text.empty() && text->color.a > 0.0f) {
                // The glyph quads are joined into one rectangle, the ink. A text that yields no
                // quads adds no piece.
                std::vector<engine::GlyphQuad> quads;
                font_.layout(text->text, static_cast<float>(text->fontSize) * scale,
                             text->alignment, r, quads);
                if (!quads.empty()) {
                    Vec2 lo = quads[0].min, hi = quads[0].max;
                    for (const auto& q : quads) {
                        lo = glm::min(lo, q.min);
                        hi = glm::max(hi, q.max);
                    }
                    s.texts.push_back(
                        {&o, {lo, hi - lo}, "text \"" + text->text + "\" " + name, order_});
                }
            }
            const auto* image = o.getComponent<engine::Graphic>();
            // An object with a Text counts as a text only, never as a drawn box.
            const bool drawn = image && image->enabled() && !text && image->color.a > 0.0f;
            // At least 95% of the screen both ways: 1216 by 684 pixels at 1280x720, 912 by 513 at
            // 960x540. A backdrop becomes neither a box nor a control, since everything on the
            // page would collide with it.
            const bool backdrop = r.size.x >= 0.95f * screen.x && r.size.y >= 0.95f * screen.y;
            const float alpha = drawn ? image->color.a : 0.0f;
            if (drawn && backdrop) dialog_ = true;
            if (drawn && !backdrop) s.boxes.push_back({&o, r, name, order_, alpha});
            // A button counts even if nothing is drawn for it, because it still takes presses; any
            // other object has to be drawn and be a raycast target.
            if (!backdrop && (o.getComponent<engine::Button>() || (drawn && image->raycastTarget)))
                s.controls.push_back({&o, r, name, order_, alpha});
            // Advanced once per object with a RectTransform, whether or not it gave a piece, so
            // its text, box and control share a number.
            ++order_;
        }
        for (const SceneObject* child : o.children())
            collect(*child, scale, screen, s);
    }

    // A turning vehicle stays inside the screen circle of its bounding sphere.
    void collectModels(Vec2 screen, Screen& s) {
        // Uses the enabled camera of greatest depth; on a tie the first one found stays. With no
        // camera there are no models or boards to check.
        const engine::Camera* camera = nullptr;
        std::vector<engine::Camera*> cameras;
        world().findComponents<engine::Camera>(cameras);
        for (const engine::Camera* c : cameras)
            if (c->enabled() && (!camera || c->depth > camera->depth)) camera = c;
        if (!camera) return;
        const SceneObject& eye = camera->object();
        // Built from position and rotation alone, leaving out any scale on the camera object. In
        // this view space, points ahead of the camera have positive z.
        const engine::Mat4 view = glm::inverse(glm::translate(engine::Mat4(1.0f), eye.position()) *
                                               glm::mat4_cast(eye.rotation()));
        const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        std::vector<engine::MeshRenderer*> renderers;
        world().findComponents<engine::MeshRenderer>(renderers);
        // Perspective projection with the vertical field of view, for points ahead of the camera.
        // At 90 degrees tanHalf is 1, so at depth 10 one unit spans 36 pixels on a 720-pixel-high
        // screen and 27 on a 540 one.
        const auto toScreen = [&](Vec3 world) {
            const Vec3 v = Vec3(view * engine::Vec4(world, 1.0f));
            return 0.5f * screen + Vec2(v.x, v.y) * (0.5f * screen.y / (tanHalf * v.z));
        };
        for (const engine::MeshRenderer* r : renderers) {
            if (r->object().name() == "PromoBoardFace") {  // a 10 x 10 plane, stood up
                if (!r->object().activeInHierarchy()) continue;
                const engine::Mat4 model = r->object().localToWorld();
                // Starts as an inside-out rectangle that the first corner replaces; the four
                // projected corners then give the board's bounds on screen.
                Vec2 lo(1e9f), hi(-1e9f);
                for (Vec3 corner :
                     {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(-5, 0, 5), Vec3(5, 0, 5)}) {
                    const Vec2 p = toScreen(Vec3(model * engine::Vec4(corner, 1.0f)));
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                s.boards.push_back({&r->object(), {lo, hi - lo}, "the promotion board"});
                continue;
            }
            const SceneObject* spinner = r->object().parent();
            // Turntables are recognised by "Spin" in the parent's name. Renaming one or putting an
            // object between it and the vehicle would quietly drop that vehicle from the check.
            if (!spinner || spinner->name().find("Spin") == std::string::npos) continue;
            const engine::MeshRecipe* recipe = library_.recipe(r->mesh);
            if (!recipe) continue;
            const engine::Mat4 model = r->object().localToWorld();
            const Vec3 centre =
                Vec3(view * engine::Vec4(Vec3(model * engine::Vec4(recipe->centre, 1.0f)), 1.0f));
            // The first matrix column's length is the x scale, so this holds for evenly scaled
            // vehicles: a recipe radius of 1.5 at scale 2 gives 3.
            const float radius = recipe->radius * glm::length(Vec3(model[0]));
            // A sphere that reaches the camera's plane has no usable projection and is skipped.
            if (centre.z <= radius) continue;
            const float pixelsPerUnit = 0.5f * screen.y / (tanHalf * centre.z);
            const Vec2 middle = 0.5f * screen + Vec2(centre.x, centre.y) * pixelsPerUnit;
            // The square around the circle is what gets tested. A radius of 2 at 36 pixels per
            // unit gives a square 144 pixels wide.
            const Vec2 half(radius * pixelsPerUnit);
            s.models.push_back(
                {&r->object(), {middle - half, 2.0f * half}, "'" + r->object().name() + "'"});
        }
    }

    engine::FontAtlas font_;
    // Never reset, not even between calls of faults, as only the relative order matters.
    int order_ = 0;        // drawing order of the next piece
    bool dialog_ = false;  // that canvas has a full-screen backdrop
    // Must be declared before `library_`, which takes its address; members are built in order of
    // declaration and destroyed in reverse.
    engine::ModelCatalog models_{eng().assets().path("models"), &eng().log()};
    engine::MeshLibrary library_{&models_};
};

TEST_F(ScreenLayout, EveryMenuPageFits) {
    // The settings are stored before the scene loads, so that it starts with them in place.
    eng().settings().setInt(game::keys::kPrivacy, 1);
    eng().settings().setInt(game::keys::kLockCity, 7);
    ASSERT_TRUE(eng().scenes().loadNow("Menu"));
    curbside::FlowHarness flow(eng());
    // A failed ASSERT returns from this lambda only, so the test goes on to the next step.
    const auto press = [&](const char* name) { ASSERT_EQ(flow.press(name), "") << name; };
    flow.waitReal(2.0);

    check("start page");
    check("start page with help", [&] { press("PlayHelpBtn"); });
    press("PlayHelpBtn");
    check("options", [&] { press("OptionsBtn"); });
    press("OptionsBackBtn");
    check("shop", [&] { press("ShopBtn"); });
    press("ShopBackBtn");
    check("vehicle page", [&] { press("PlayBtn"); });
    // The pointer swings the page's orbit camera to the corners of its limits.
    for (float swing : {1.0f, -1.0f}) {
        check(swing > 0 ? "vehicle page, view swung right and down"
                        : "vehicle page, view swung left and up",
              [&] {
                  // The axis is held for 60 frames to carry the view far to one side, then
                  // released so that it doesn't turn on while later pages are checked. The second
                  // pass swings back past the start to the other side.
                  flow.setAxis("Mouse X", 5.0f * swing);
                  flow.setAxis("Mouse Y", 5.0f * swing);
                  flow.frames(60);
                  flow.setAxis("Mouse X", 0.0f);
                  flow.setAxis("Mouse Y", 0.0f);
              });
    }
    check("vehicle page, locked car", [&] { press("CarLeftBtn"); });
    check("vehicle page with help", [&] { press("CarHelpBtn"); });
    press("CarHelpBtn");
    // Leaves the locked car before the level list is opened.
    press("CarRightBtn");
    check("level list", [&] { press("CarSelectBtn"); });
    // Last, because starting a level goes on to leave the menu scene.
    check("loading page", [&] { press("Level1Btn"); });
}

TEST_F(ScreenLayout, EveryEnvironmentAndColourPageFits) {
    eng().settings().setInt(game::keys::kPrivacy, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Menu"));
    curbside::FlowHarness flow(eng());
    const auto press = [&](const char* name) { ASSERT_EQ(flow.press(name), "") << name; };
    flow.waitReal(2.0);
    press("ModesBtn");
    check("free ride, city");
    check("free ride with help", [&] {
        press("EnvHelpBtn");
        press("ModeHelpBtn");
    });
    check("free ride, desert", [&] { press("DesertTabBtn"); });
    check("free ride, forest", [&] { press("ForestTabBtn"); });
    // The names only label the failure messages. Each round presses the same button once, so they
    // have to follow the order in which the picker steps left.
    for (const char* colour : {"Blue", "Red", "Silver", "Brown"})
        check(std::string("free ride, colour ") + colour, [&] { press("ColourLeftBtn"); });
    check("quit question", [&] {
        flow.keyDown("escape");
        flow.frames(1);
    });
}

TEST_F(ScreenLayout, EveryLevelPanelFits) {
    eng().settings().setInt(game::keys::kLevelNumber, 1);
    eng().settings().setInt(game::keys::kGameFirstTime, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    curbside::FlowHarness flow(eng());
    flow.frames(5);
    check("driving");
    check("paused", [&] { ASSERT_EQ(flow.call("PauseSetting", "PauseSetting", "pause"), ""); });
    check("options in the pause menu", [&] { ASSERT_EQ(flow.press("OptionsButton"), ""); });

    // The end panels as the mission shows them, with their longest texts.
    ASSERT_TRUE(eng().scenes().loadNow("Game"));
    // The reload discards the paused state and the panels opened above. The harness is kept, since
    // it looks objects up by name on each call.
    flow.frames(2);
    const auto show = [&](const char* name) { flow.findObject(name)->setActive(true); };
    const auto say = [&](const char* name, const char* text) {
        flow.findObject(name)->getComponent<engine::Text>()->text = text;
    };
    // The end panels are switched on by hand, so no mission has to be played to its end.
    check("won", [&] {
        say("WinLose", "Congratulations! You Win");
        show("EndingCanvas");
        show("Cmpltpanel");
        show("nextbtn");
        flow.findObject("trybtn")->setActive(false);
    });
    // Builds on the "won" state: both results share EndingCanvas, which is still showing, so the
    // winning panel and button have to be hidden first.
    check("lost", [&] {
        say("WinLose", "You Lose");
        flow.findObject("Cmpltpanel")->setActive(false);
        flow.findObject("nextbtn")->setActive(false);
        show("Lospanel");
        show("trybtn");
        say("Reason", "The passenger was left behind");
    });
    check("loading", [&] { show("LoadingCanvas"); });
}

// Banners keep their size in pixels while the panels scale with the screen, so a page that
// fits at 1280x720 can slide under its banners at 960x540. Played from the start-up scene,
// where the ad service starts.
TEST_F(ScreenLayout, LoadingPagesAndThePauseMenuStayClearOfTheirBanners) {
    eng().settings().setInt(game::keys::kPrivacy, 1);
    eng().settings().setInt(game::keys::kGameFirstTime, 1);
    ASSERT_TRUE(eng().scenes().loadNow("Startup"));
    curbside::FlowHarness flow(eng());
    const services::AdsStarter* ads = nullptr;
    // Every drawn piece of `root` (a full-screen backdrop aside) against every banner up.
    const auto check = [&](const std::string& page, const char* root, size_t expectedBanners) {
        // Fetched on each check, because the service exists only once the start-up scene has run.
        ads = services::AdsStarter::Instance;
        ASSERT_NE(ads, nullptr);
        const SceneObject* top = flow.findObject(root);
        ASSERT_TRUE(top && top->activeInHierarchy()) << page;
        for (Vec2 size : {Vec2(1280.0f, 720.0f), Vec2(960.0f, 540.0f)}) {
            eng().input().setScreenSize(size);
            // Counted anew for each size, so a banner that disappears at the smaller one is
            // noticed.
            size_t banners = 0;
            for (const auto& view :
                 {ads->smallBanner, ads->mediumBanner, ads->largeBanner, ads->adaptiveBanner}) {
                if (!view || !view->isVisible()) continue;
                ++banners;
                const Rect banner = view->screenRect(size, 1.0f);
                // A std::function, because the lambda calls itself for the children.
                std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
                    if (!o.activeInHierarchy()) return;
                    if (const auto* rt = o.getComponent<engine::RectTransform>()) {
                        // Takes the rectangle of any active object, whether or not it has a
                        // graphic, so an empty container reaching under a banner is reported too.
                        const Rect r = rt->screenRect();
                        const bool backdrop =
                            r.size.x >= 0.95f * size.x && r.size.y >= 0.95f * size.y;
                        if (!backdrop && overlap(r, banner))
                            ADD_FAILURE() << page << " at " << size.x << "x" << size.y << ": '"
                                          << o.name() << "' is under a banner";
                    }
                    for (const SceneObject* child : o.children())
                        visit(*child);
                };
                visit(*top);
            }
            // Without the count, a page whose banners never came up would pass with nothing to
            // compare.
            EXPECT_EQ(banners, expectedBanners) << page;
        }
        eng().input().setScreenSize({1280.0f, 720.0f});
    };
    // Gives the start-up scene time to move on by itself; the next line confirms that it reached
    // the menu.
    flow.waitReal(9.0);
    ASSERT_EQ(eng().scenes().activeName(), "Menu");
    for (const char* name : {"PlayBtn", "CarSelectBtn", "Level1Btn"})
        ASSERT_EQ(flow.press(name), "") << name;
    flow.frames(2);
    check("the menu's loading page", "LoadingCanvas", 1);
    // Lets the loading page finish and hand over to the level, where the pause menu is checked
    // next.
    ASSERT_TRUE(flow.waitGame(8.0));
    ASSERT_EQ(eng().scenes().activeName(), "Game");
    flow.frames(5);
    ASSERT_EQ(flow.call("PauseSetting", "PauseSetting", "pause"), "");
    flow.frames(2);
    check("the pause menu", "PausePanel", 2);
    // Restarting from the pause menu brings up the level's own loading page, with one banner in
    // place of the pause menu's two.
    ASSERT_EQ(flow.press("RestartButton"), "");
    flow.frames(2);
    check("the level's loading page", "LoadingCanvas", 1);
}

}  // namespace
}  // namespace menu_test
