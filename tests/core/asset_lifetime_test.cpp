// Asset lifetime: what a holder uses stays loaded through an unload; what nothing uses is
// freed and comes back, working, on its next use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_widgets.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Checks which assets an unload pass frees and which stay, by giving them to holders such as
// renderers, images, the skybox setting, audio sources and playing voices, then calling
// unloadUnused(). A held material keeps its texture with it, while a bare pointer in a test holds
// nothing. Freed materials and files come back on the next request by name, so tests compare
// pointers to prove an asset stayed and contents to prove it was rebuilt.
class AssetLifetimeTest : public testing_support::EngineTest {
protected:
    // Defining the materials also loads them with their textures, which is why ones no test asked
    // for by name turn up among the freed assets.
    AssetLifetimeTest() {
        eng().assets().defineMaterials(nlohmann::json::parse(R"([
            {"name": "t/road", "color": [0.5, 0.25, 1], "texture": "textures/road.png",
             "tiling": [3, 1]},
            {"name": "t/water", "color": [0, 0, 1, 0.5], "texture": "textures/water.png"},
            {"name": "t/sky", "unlit": true, "horizon": [1, 0, 0], "zenith": [0, 1, 0]}])"));
    }

    // The object belongs to the world, and its renderer's material list is what counts as the use.
    MeshRenderer& paintedWith(const std::vector<std::string>& materials) {
        auto& r = world().createObject("Painted").addComponent<MeshRenderer>();
        for (const auto& name : materials)
            r.materials.push_back(eng().assets().material(name));
        return r;
    }

    // Names of the assets the library frees, as its listeners hear them, sorted.
    std::vector<std::string> unloadAndName() {
        std::vector<std::string> freed;
        const auto id =
            eng().assets().addUnloadListener([&](const Asset& a) { freed.push_back(a.name()); });
        eng().assets().unloadUnused();
        // The listener refers to the local list, so it must be gone before this function returns.
        eng().assets().removeUnloadListener(id);
        // Lets the tests compare names without relying on the order of freeing.
        std::sort(freed.begin(), freed.end());
        return freed;
    }
};

TEST_F(AssetLifetimeTest, AMaterialInUseSurvivesWithItsTextureAndAnUnusedOneComesBackAsDefined) {
    const MeshRenderer& renderer = paintedWith({"t/road"});
    const Material* road = renderer.materials[0];
    const Texture* roadTexture = road->mainTexture;
    ASSERT_NE(roadTexture, nullptr);

    EXPECT_EQ(unloadAndName(), (std::vector<std::string>{"t/sky", "t/water", "textures/water.png"}))
        << "the texture only an unused material used goes in the same pass";
    EXPECT_EQ(eng().assets().material("t/road"), road) << "in use: the same asset, untouched";
    EXPECT_EQ(road->mainTexture, roadTexture);
    // Four bytes for each pixel: the pixel data is still whole after the unload.
    EXPECT_EQ(road->mainTexture->width * road->mainTexture->height * 4,
              static_cast<int>(road->mainTexture->rgba.size()));
    // The counts match the three names above; the text is cut before the size, which the test
    // leaves open.
    EXPECT_TRUE(
        logs().contains("unloaded unused assets: 0 audio clips, 1 textures, 2 materials, about "));

    // The next user gets the material back as its definition made it, texture read again.
    const Material* water = eng().assets().material("t/water");
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->color, Vec4(0, 0, 1, 0.5f));
    ASSERT_NE(water->mainTexture, nullptr);
    EXPECT_EQ(water->mainTexture->name(), "textures/water.png");
    EXPECT_GT(water->mainTexture->rgba.size(), 0u);
    const Material* sky = eng().assets().material("t/sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sky->unlit);
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(sky->skyHorizon, Vec4(1, 0, 0, 1));
    EXPECT_EQ(sky->skyZenith, Vec4(0, 1, 0, 1));
    EXPECT_EQ(eng().assets().material("t/road")->mainTextureScale, Vec2(3, 1));
}

TEST_F(AssetLifetimeTest, EveryKindOfHolderKeepsItsAssetUntilItLetsGo) {
    MeshRenderer& renderer = paintedWith({"t/road", "t/water"});
    auto& image = world().createObject("Picture").addComponent<RawImage>();
    image.texture = &eng().assets().createTexture("t/made", 2, 2);
    eng().renderSettings().skybox = eng().assets().material("t/sky");
    auto& speaker = world().createObject("Speaker").addComponent<AudioSource>();
    speaker.clip = eng().assets().clip("sounds/click.wav");
    // Seven in all: three materials, two texture files and "t/made", and one clip.
    const size_t loaded = eng().assets().loadedCount();

    const UnloadReport kept = eng().assets().unloadUnused();
    EXPECT_EQ(kept.materials + kept.textures + kept.clips, 0);
    EXPECT_EQ(kept.kept, static_cast<int>(loaded));

    // Each holder lets go in its own way; then nothing holds anything.
    renderer.materials.clear();
    image.texture = nullptr;
    eng().renderSettings().skybox = nullptr;
    world().destroy(speaker.object());
    // Destruction takes effect at the end of a frame; without this one the speaker would still
    // hold its clip.
    eng().runFrame();
    const UnloadReport freed = eng().assets().unloadUnused();
    EXPECT_EQ(freed.materials, 3);
    EXPECT_EQ(freed.textures, 3);  // two files and the one made in code
    EXPECT_EQ(freed.clips, 1);
    EXPECT_GT(freed.bytes, 1000u);
    EXPECT_EQ(eng().assets().loadedCount(), 0u);

    // Files are read again on their next use; a texture made in code is not a file.
    EXPECT_GT(eng().assets().clip("sounds/click.wav")->samples.size(), 0u);
    EXPECT_EQ(eng().assets().texture("t/made"), nullptr);
}

TEST_F(AssetLifetimeTest, APlayingVoiceKeepsItsClipAfterItsSourceLetsGo) {
    auto& speaker = world().createObject("Speaker").addComponent<AudioSource>();
    speaker.clip = eng().assets().clip("sounds/music_menu.wav");
    speaker.loop = true;
    speaker.play();
    speaker.clip = nullptr;  // the voice plays on with what it started
    // A plain pointer for comparison, which does not keep the clip loaded, as the last check
    // shows.
    const AudioClip* playing = eng().audio().voices().at(0).clip;

    // The source's clip is null by now, so the voice is the one holder left.
    eng().assets().unloadUnused();
    eng().runFrames(3);
    ASSERT_EQ(eng().audio().voices().size(), 1u);
    EXPECT_EQ(eng().audio().voices()[0].clip, playing);
    EXPECT_EQ(eng().assets().clip("sounds/music_menu.wav"), playing) << "not freed, not reloaded";

    speaker.stop();
    // Stopping ends the voice's hold at once, with no frame needed in between.
    EXPECT_EQ(eng().assets().unloadUnused().clips, 1);
}

TEST_F(AssetLifetimeTest, FieldsReadFromSceneDataHoldTheirAssetsUntilTheSceneGoes) {
    ASSERT_TRUE(loadSceneJson(R"({"materials": [{"name": "scene/paint", "color": [1, 0, 0]}],
        "objects": [{"id": "car", "name": "Car", "components": [
            {"type": "MeshRenderer", "materials": ["scene/paint", "t/road"]},
            {"type": "AudioSource", "clip": "sounds/horn.wav"}]}]})"));
    // Already frees "t/sky" and "t/water", which no object in the scene uses, so they are missing
    // from the list checked at the end.
    eng().assets().unloadUnused();
    const auto* car = world().find("Car")->getComponent<MeshRenderer>();
    EXPECT_EQ(car->materials[0]->color, Vec4(1, 0, 0, 1));
    EXPECT_GT(world().find("Car")->getComponent<AudioSource>()->clip->samples.size(), 0u);

    // Replaces the scene and its objects, so car must not be used from here on.
    ASSERT_TRUE(loadSceneJson(R"({"objects": []})"));
    EXPECT_EQ(unloadAndName(), (std::vector<std::string>{"scene/paint", "sounds/horn.wav", "t/road",
                                                         "textures/road.png"}));
    EXPECT_EQ(eng().assets().material("scene/paint")->color, Vec4(1, 0, 0, 1))
        << "a scene's own material is made again from its definition";
}

}  // namespace
