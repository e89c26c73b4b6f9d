// What the OpenGL passes put on screen: image orientation, in-place image updates, GPU copies
// going with their unloaded textures, sun shadows honouring castShadows, instanced copies
// keeping their own colour, and far copies drawn as cards looking like their meshes.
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

TEST_F(RenderPassTest, FarCopiesDrawnAsCardsLookLikeTheirMeshes) {
    eng().renderSettings().fog = false;
    eng().renderSettings().sunDirection = {0.5f, -1.0f, 0.4f};
    SceneObject& cam = world().createObject("Camera");
    cam.addComponent<Camera>().clearToSky = false;
    cam.setPosition({0.0f, 6.0f, -10.0f});
    cam.lookAt({0.0f, 0.0f, 25.0f});
    Material& paint = eng().assets().createMaterial("t/paint");
    object("plane", {0.0f, 0.0f, 25.0f}, Vec3(6.0f), &paint).tint = {0.4f, 0.6f, 0.3f, 1.0f};
    // Turned, tinted copies of a model and of a primitive 25–35 m off, both of which look the
    // same at every level of detail (round shapes and cars do not: their far meshes are
    // coarser than the pictures).
    const char* names[] = {"house", "box"};
    const Vec4 tints[] = {{1, 1, 1, 1}, {1, 0.3f, 0.3f, 1}, {0.3f, 0.5f, 1, 1}};
    std::vector<MeshRenderer*> copies;
    for (int i = 0; i < 10; ++i) {
        const std::string mesh = names[i % 2];
        const bool primitive = mesh == "box";
        MeshRenderer& r =
            object(mesh, {static_cast<float>(i - 5) * 4.0f, 1.0f, 25.0f + (i % 3) * 4.0f},
                   Vec3(primitive ? 2.0f : 0.4f), &paint);
        if (!primitive) r.materials.clear();  // the model's own colours
        r.object().setLocalEulerAngles({0.0f, 37.0f * static_cast<float>(i), 0.0f});
        r.tint = tints[i % 3];
        copies.push_back(&r);
    }
    for (MeshRenderer* r : copies)
        r->setEnabled(false);
    step(2);
    const Texture empty = capture();
    for (MeshRenderer* r : copies)
        r->setEnabled(true);
    eng().renderSettings().cardPixels = 0.0f;
    step(2);
    const Texture meshes = capture();
    EXPECT_EQ(renderer().drawList().stats.cards, 0);
    eng().renderSettings().cardPixels = 60.0f;
    step(2);
    const Texture cards = capture();
    EXPECT_EQ(renderer().drawList().stats.cards, 10);
    EXPECT_EQ(renderer().glErrorCount(), 0);
    // The same pixels are covered, in about the same colours: a picture off by a cell, a
    // mirrored or unlit card, a lost tint or a hole would each change far more than this.
    int covered = 0, differing = 0;
    double difference = 0.0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Vec4 none = pixel(empty, x, y);
            const Vec4 a = pixel(meshes, x, y), b = pixel(cards, x, y);
            if (glm::length(Vec3(a - none)) < 0.02f && glm::length(Vec3(b - none)) < 0.02f)
                continue;
            ++covered;
            const float d = glm::length(Vec3(a - b));
            difference += d;
            differing += d > 0.25f;
        }
    ASSERT_GT(covered, 2000);
    EXPECT_LT(differing, covered / 5);
    EXPECT_LT(difference / covered, 0.1);
}

}  // namespace
}  // namespace engine
