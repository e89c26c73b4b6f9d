// Sharing a picture: the overlay is in the saved capture and on screen for one frame only; the
// file lands in the data folder; the send intent carries the fixed text and the file.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/application.h"
#include "game/level/ShareImage.h"
#include "game/level/share_settings.h"
#include "sdk/android/share_intent.h"
#include "window_fixture.h"

namespace testing_support {
namespace {

// A dark screen; the overlay is a full-screen red image, off until a share shows it.
const char* kShareScene = R"({
  "objects": [
    {"id": "cam", "name": "Camera", "components": [{"type": "Camera"}]},
    {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}],
     "children": [
       {"id": "promos", "name": "Promos", "active": false,
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image", "color": [1, 0, 0, 1]}]}]},
    {"id": "share", "name": "Share", "components": [{"type": "ShareImage", "promos": "promos"}]}
  ]
})";

bool reddish(const engine::Vec4& p) {
    return p.r > 0.8f && p.g < 0.2f && p.b < 0.2f;
}

TEST_F(GameWindowTest, ShareSavesTheCaptureWithTheOverlayAndSendsItWithTheText) {
    ASSERT_TRUE(loadSceneJson(kShareScene));
    eng().app().setWindowed(false);  // record the hand-over, open no viewer in the test
    step(2);
    const std::string file = dataDir() + "/MOLBIX/GamePromo.png";
    ASSERT_FALSE(std::filesystem::exists(dataDir() + "/MOLBIX"));

    world().find("Share")->getComponent<game::ShareImage>()->takeScreenShotAndShare();
    step();  // the frame that draws the overlay and captures it
    EXPECT_TRUE(reddish(pixel(capture(), kWidth / 2, kHeight / 2)));
    step();
    EXPECT_FALSE(world().findIncludingInactive("Promos")->activeSelf());
    EXPECT_FALSE(reddish(pixel(capture(), kWidth / 2, kHeight / 2)));  // gone the next frame

    ASSERT_TRUE(std::filesystem::exists(file));
    int w = 0, h = 0, n = 0;
    stbi_uc* png = stbi_load(file.c_str(), &w, &h, &n, 4);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const size_t mid = (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + w / 2) * 4;
    EXPECT_GT(png[mid], 200);
    EXPECT_LT(png[mid + 1], 50);
    stbi_image_free(png);

    EXPECT_TRUE(logs().contains(file));
    EXPECT_TRUE(
        logs().contains("android: startActivity action=android.intent.action.SEND "
                        "type=image/png android.intent.extra.STREAM=\"file://" +
                        file + "\""));
    EXPECT_TRUE(logs().contains("android.intent.extra.SUBJECT=\"Curbside\""));
    ASSERT_EQ(eng().app().openedFiles().size(), 1u);
    EXPECT_EQ(eng().app().openedFiles()[0], file);

    // A second share overwrites the file.
    const auto firstWrite = std::filesystem::last_write_time(file);
    world().find("Share")->getComponent<game::ShareImage>()->takeScreenShotAndShare();
    step(3);
    EXPECT_GE(std::filesystem::last_write_time(file), firstWrite);
    EXPECT_EQ(eng().app().openedFiles().size(), 2u);
}

TEST(ShareText, IsTheSentenceThenLinkThenALineBreakThenTheStorePage) {
    EXPECT_EQ(game::share::text(),
              std::string("Download and play top game from PlayStore.Link: \n") +
                  game::addresses::kGameStorePage);
}

TEST_F(EngineTest, TheDesktopActivityOpensOnlySentFilesThatExist) {
    sdk::android::CurrentActivity activity(eng().app(), eng().log());
    const std::string file = dataDir() + "/shot.png";
    { std::ofstream(file) << "png"; }
    struct Case {
        const char* action;
        std::string stream;
        size_t opened;
    };
    const Case cases[] = {
        {sdk::android::Intent::ACTION_SEND, "file://" + file, 1},
        {"android.intent.action.VIEW", "file://" + file, 1},  // not a send: nothing opened
        {sdk::android::Intent::ACTION_SEND, "https://example.com/x.png", 1},
        {sdk::android::Intent::ACTION_SEND, "file://" + dataDir() + "/missing.png", 1},
        {sdk::android::Intent::ACTION_SEND, "file://relative.png", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stream);
        sdk::android::Intent intent;
        intent.setAction(c.action).putExtra(sdk::android::Intent::EXTRA_STREAM,
                                            sdk::android::Uri::parse(c.stream));
        activity.startActivity(intent);
        EXPECT_EQ(eng().app().openedFiles().size(), c.opened);
    }
    EXPECT_TRUE(logs().contains("open file refused"));
}

}  // namespace
}  // namespace testing_support
