// asset_tool — the game set up headless over an asset folder, for the build tools.
//
// navbake and planbake read the game's scenes as the game does: an engine on a scratch data
// folder with every game type registered and the build settings read from the asset folder.
// Depends on: the app's game set-up and its scratch data folder.
#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "app/game_setup.h"
#include "engine/core/engine.h"

namespace tools {

struct AssetTool {
    curbside::ScratchDataDir scratch;        // the data folder, removed with the tool
    std::unique_ptr<engine::Engine> engine;  // the game, set up
};

// The game over `assetDir`, or null after one line on stderr naming `tool` when its build
// settings cannot be read. `echoLog` copies the engine's log to stderr.
inline std::unique_ptr<AssetTool> openAssets(const char* tool, const std::string& assetDir,
                                             bool echoLog) {
    auto out = std::make_unique<AssetTool>();
    engine::EngineConfig config;
    config.assetDir = assetDir;
    config.dataDir = out->scratch.path();
    config.echoLogToStderr = echoLog;
    out->engine = std::make_unique<engine::Engine>(config);
    if (!curbside::setUpGame(*out->engine)) {
        std::cerr << tool << ": the game's build settings cannot be read from " << assetDir << "\n";
        return nullptr;
    }
    return out;
}

}  // namespace tools
