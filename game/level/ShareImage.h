// ShareImage — shares a picture of the game: shows the promotional overlay for one frame,
// captures the screen with it, saves the capture as <data-dir>/MOLBIX/GamePromo.png and hands
// it to the platform's send intent with the game's title and the share text.
//
// Each press runs one capture and one share; a later press overwrites the file. When nothing
// draws frames (a headless run without a renderer) the capture fails with a log line and no
// share follows.
// Depends on: engine screen capture and application data folder, sdk/android share intent.
#pragma once

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/core/sequence.h"

namespace game {

class ShareImage : public engine::Behaviour {
public:
    // Starts a capture and share; bound to the share buttons.
    void takeScreenShotAndShare();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<ShareImage>& type);

    engine::SceneObject* promos = nullptr;  // overlay shown only while capturing

private:
    engine::Sequence takeScreenshotAndSave();
    engine::Sequence shareScreenshot(std::string destination);
};

}  // namespace game
