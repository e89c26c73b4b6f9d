// What the OpenGL passes put on screen: image orientation, in-place image updates, GPU copies
// going with their unloaded textures, sun shadows honouring castShadows, and instanced copies
// keeping their own colour.
#include <gtest/gtest.h>

#include "engine/core/asset.h"
#include "engine/core/assets.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "window_fixture.h"

namespace engine {
namespace {

class RenderPassTest : public testing_support::WindowTest {
protected:
    // A texture whose top half is `top` and bottom half `bottom`, rows top first as decoded.
    Texture& halves(const std::string& name, Vec4 top, Vec4 bottom) {
        Texture& t = eng().assets().createTexture(name, 4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Vec4 c = (y < 2 ? top : bottom) * 255.0f;
                const size_t i = static_cast<size_t>(y * 4 + x) * 4u;
                for (int k = 0; k < 4; ++k)
                    t.rgba[i + static_cast<size_t>(k)] = static_cast<uint8_t>(c[k]);
            }
        ++t.version;
        return t;
    }
    RawImage& fullScreenImage(Texture& t) {
        SceneObject& canvas = world().createObject("Canvas");
        canvas.addComponent<RectTransform>();
        canvas.addComponent<Canvas>();
        SceneObject& o = world().createObject("Image", &canvas);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = Vec2(0.0f);
        rt.anchorMax = Vec2(1.0f);
        rt.sizeDelta = Vec2(0.0f);
        auto& image = o.addComponent<RawImage>();
        image.texture = &t;
        return image;
    }
    MeshRenderer& object(const std::string& mesh, Vec3 at, Vec3 scale, Material* m) {
        SceneObject& o = world().createObject(mesh);
        o.setPosition(at);
        o.setLocalScale(scale);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.materials = {m};
        return r;
    }
    static int darker(const Texture& a, const Texture& b) {
        int n = 0;
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            n += a.rgba[i + 1] - b.rgba[i + 1] > 25;
        return n;
    }
};

TEST_F(RenderPassTest, ImagesShowTheirTopRowAtTheTopAndChangeInPlace) {
    Texture& t = halves("t/halves", {1, 0, 0, 1}, {0, 0, 1, 1});
    fullScreenImage(t);
    step(2);
    Texture frame = capture();
    EXPECT_GT(pixel(frame, kWidth / 2, kHeight - 20).r, 0.9f);
    EXPECT_GT(pixel(frame, kWidth / 2, 20).b, 0.9f);
    // New pixels of the same size replace the old ones on the next frame.
    const uint64_t uploads = renderer().textures().uploads();
    halves("t/halves", {0, 1, 0, 1}, {0, 1, 0, 1});
    step(1);
    frame = capture();
    EXPECT_GT(pixel(frame, kWidth / 2, kHeight - 20).g, 0.9f);
    EXPECT_EQ(renderer().textures().uploads(), uploads + 1);
    step(2);  // unchanged pixels are not sent again
    EXPECT_EQ(renderer().textures().uploads(), uploads + 1);
}

TEST_F(RenderPassTest, AnUnloadedTextureTakesItsGpuCopyAlongAndTheNextShowsItsOwnPixels) {
    RawImage& image = fullScreenImage(halves("t/first", {1, 0, 0, 1}, {1, 0, 0, 1}));
    step(2);
    const Texture* first = image.texture;
    ASSERT_TRUE(renderer().textures().holds(first));
    const size_t copies = renderer().textures().size();

    image.texture = nullptr;
    eng().assets().unloadUnused();
    EXPECT_FALSE(renderer().textures().holds(first));
    EXPECT_EQ(renderer().textures().size(), copies - 1);

    // A new texture, likely at the freed address with the same version, must not be taken
    // for the old one's GPU copy.
    image.texture = &halves("t/second", {0, 1, 0, 1}, {0, 1, 0, 1});
    step(1);
    const Vec4 centre = pixel(capture(), kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.g, 0.9f);
    EXPECT_LT(centre.r, 0.1f);
}

TEST_F(RenderPassTest, TheSunCastsShadowsOnlyFromObjectsThatCastThem) {
    eng().renderSettings().fog = false;
    eng().renderSettings().sunDirection = {0.6f, -1.0f, 0.2f};
    SceneObject& cam = world().createObject("Camera");
    cam.addComponent<Camera>().clearToSky = false;
    cam.setPosition({0.0f, 14.0f, -12.0f});
    cam.lookAt({0.0f, 0.0f, 2.0f});
    Material& ground = eng().assets().createMaterial("t/ground");
    Material& crate = eng().assets().createMaterial("t/crate");
    crate.color = {0.9f, 0.2f, 0.2f, 1.0f};
    object("plane", {0.0f, 0.0f, 0.0f}, Vec3(3.0f), &ground);
    MeshRenderer& box = object("box", {-2.0f, 3.0f, 0.0f}, Vec3(2.0f), &crate);
    box.castShadows = false;
    step(2);
    const Texture unshadowed = capture();
    box.castShadows = true;
    step(1);
    const Texture shadowed = capture();
    EXPECT_GT(darker(unshadowed, shadowed), 400);  // the box's shadow on the ground
    EXPECT_LT(darker(shadowed, unshadowed), 20);   // and nothing got lighter
    eng().renderSettings().shadows = false;
    step(1);
    EXPECT_LT(darker(unshadowed, capture()), 20);
    EXPECT_EQ(renderer().glErrorCount(), 0);
}

TEST_F(RenderPassTest, InstancedCopiesKeepTheirOwnTintAndPlace) {
    SceneObject& cam = world().createObject("Camera");
    cam.addComponent<Camera>().clearToSky = false;
    cam.setPosition({0.0f, 0.0f, -10.0f});
    eng().renderSettings().fog = false;
    eng().renderSettings().shadows = false;
    Material& paint = eng().assets().createMaterial("t/paint");
    paint.unlit = true;
    object("box", {-3.0f, 0.0f, 0.0f}, Vec3(2.0f), &paint).tint = {1, 0, 0, 1};
    object("box", {3.0f, 0.0f, 0.0f}, Vec3(2.0f), &paint).tint = {0, 0, 1, 1};
    step(2);
    const Texture frame = capture();
    // One batch (plus nothing else): both copies in a single instanced call.
    EXPECT_EQ(renderer().drawList().opaque.size(), 1u);
    const Vec4 left = pixel(frame, kWidth / 2 - 80, kHeight / 2);
    const Vec4 right = pixel(frame, kWidth / 2 + 80, kHeight / 2);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_LT(left.b, 0.1f);
    EXPECT_GT(right.b, 0.9f);
    EXPECT_LT(right.r, 0.1f);
}

}  // namespace
}  // namespace engine
