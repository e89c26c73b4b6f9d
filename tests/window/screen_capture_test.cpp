// PNG encoding and writing, and what a headless engine says when asked for a capture.
#include "engine/render/screen_capture.h"

#include <stb/stb_image.h>

#include <filesystem>

#include "engine/core/asset.h"
#include "support/engine_fixture.h"

namespace engine {
namespace {

using ScreenCaptureTest = testing_support::EngineTest;

// Red and green grow with x and y in steps of 40, so a swapped axis or a flipped row changes the
// bytes: pixel (2, 1) is {80, 40, 255, 255}. From the seventh step on the cast wraps, 7 * 40 = 280
// becoming 24.
Texture checker(int w, int h) {
    Texture t("checker");
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &t.rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<uint8_t>(x * 40);
            p[1] = static_cast<uint8_t>(y * 40);
            p[2] = (x + y) % 2 ? 255 : 0;
            p[3] = 255;
        }
    return t;
}

TEST_F(ScreenCaptureTest, HeadlessWithoutARendererIsAClearError) {
    Texture out("capture");
    std::string error;
    EXPECT_FALSE(captureScreen(eng(), out, error));
    EXPECT_NE(error.find("no OpenGL context"), std::string::npos) << error;
    const std::string path = dataDir() + "/shot.png";
    EXPECT_FALSE(saveScreenshot(eng(), path, error));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ScreenCaptureTest, PngRoundTripsPixelsTopRowFirst) {
    // Unequal sides, so that a mix-up of width and height cannot pass.
    const Texture t = checker(5, 3);
    std::vector<uint8_t> png;
    ASSERT_TRUE(encodePng(t, png));
    int w = 0, h = 0, n = 0;
    // Asking for four channels makes the decoder return RGBA, the layout of `t.rgba`, so all 5 * 3
    // * 4 = 60 bytes can be compared. The buffer belongs to stb and goes back through
    // stbi_image_free.
    stbi_uc* back = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    EXPECT_TRUE(std::equal(t.rgba.begin(), t.rgba.end(), back));
    stbi_image_free(back);
}

TEST_F(ScreenCaptureTest, BadImagesAndBadPathsFailWithoutLeavingFiles) {
    std::vector<uint8_t> png;
    Texture empty("empty");
    EXPECT_FALSE(encodePng(empty, png));
    Texture torn = checker(4, 4);
    // A 4x4 image needs 64 bytes; with 10 left, the encoder must refuse instead of reading past
    // the end.
    torn.rgba.resize(10);
    EXPECT_FALSE(encodePng(torn, png));

    std::string error;
    const std::string missingFolder = dataDir() + "/no/such/folder/shot.png";
    EXPECT_FALSE(writePng(missingFolder, checker(2, 2), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;

    // A good write replaces the old file whole.
    const std::string path = dataDir() + "/shot.png";
    ASSERT_TRUE(writePng(path, checker(8, 8), error)) << error;
    ASSERT_TRUE(writePng(path, checker(2, 2), error)) << error;
    int w = 0, h = 0, n = 0;
    // Only the header is read here: width 2 shows that the second image took the place of the
    // 8-pixel one.
    EXPECT_TRUE(stbi_info(path.c_str(), &w, &h, &n));
    EXPECT_EQ(w, 2);
    // The trailing dot lets "shot.png" itself through and catches leftovers named after it with a
    // further suffix.
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("shot.png.")) << entry.path();
}

}  // namespace
}  // namespace engine
