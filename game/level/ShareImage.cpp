// ShareImage — capture and share; see the header.
#include "game/level/ShareImage.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/platform/application.h"
#include "engine/render/screen_capture.h"
#include "game/level/share_settings.h"
#include "sdk/android/share_intent.h"

namespace game {

// Runs a share as two chained sequences: the first turns the overlay on, waits for the frame to be
// drawn, copies the screen and writes it as a PNG; the second hands the file's path to Android's
// send intent. A failed capture, encoding or write logs an error and ends the run before the
// second sequence starts.
void ShareImage::takeScreenShotAndShare() {
    startSequence(takeScreenshotAndSave(), "takeScreenshotAndSave");
}

engine::Sequence ShareImage::takeScreenshotAndSave() {
    if (promos) promos->setActive(true);
    co_await engine::EndOfFrame{};  // the overlay has been drawn
    if (promos) promos->setActive(true);
    engine::Texture picture("GamePromo");
    std::string error;
    const bool captured = engine::captureScreen(engine(), picture, error);
    // Hidden before the result is tested, so a failed capture does not leave the overlay on
    // screen.
    if (promos) promos->setActive(false);
    if (!captured) {
        log().error("share: cannot capture the screen: {}", error);
        co_return;
    }
    std::vector<uint8_t> png;
    if (!engine::encodePng(picture, png)) {
        log().error("share: cannot encode the capture as PNG");
        co_return;
    }
    const std::string folder = app().dataPath() + share::kFolder;
    const std::string destination = folder + share::kFileName;
    std::error_code ec;
    // An existing folder is no error. The error code keeps a failure from throwing; a folder that
    // is still absent then shows up as the failed write below.
    std::filesystem::create_directories(folder, ec);
    {
        // The inner scope closes the file before the share starts, so buffered data is flushed by
        // then.
        std::ofstream file(destination, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        if (!file) {
            log().error("share: cannot write {}", destination);
            co_return;
        }
    }
    startSequence(shareScreenshot(destination), "shareScreenshot");
}

// Taking the path by value keeps a copy in the coroutine frame, which outlives the caller's local
// string.
engine::Sequence ShareImage::shareScreenshot(std::string destination) {
    log().info("{}", destination);
    namespace android = sdk::android;
    android::Intent intent;
    intent.setAction(android::Intent::ACTION_SEND);
    intent.putExtra(android::Intent::EXTRA_STREAM, android::Uri::parse("file://" + destination));
    intent.putExtra(android::Intent::EXTRA_TEXT, share::text());
    intent.putExtra(android::Intent::EXTRA_SUBJECT, share::kTitle);
    intent.setType("image/png");
    android::CurrentActivity(app(), log()).startActivity(intent);
    co_await engine::NextFrame{};
}

void ShareImage::describe(engine::TypeBuilder<ShareImage>& type) {
    type.field("promos", &ShareImage::promos)
        .op("takeScreenShotAndShare", &ShareImage::takeScreenShotAndShare);
}

}  // namespace game
