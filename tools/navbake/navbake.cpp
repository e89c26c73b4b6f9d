// navbake — bakes the navigation mesh of every level and agent size into the assets.
//
//   navbake ASSET_DIR
//
// Loads each numbered level as the game does, builds the mesh of each agent size for the
// level's static geometry and writes it to ASSET_DIR/navigation/<key>.navmesh, the name the
// game looks for at run time. Levels that share their ground share one file. Baked files no
// level uses any more are removed. Exit status 0 when every mesh was written.
#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "engine/core/engine.h"
#include "engine/nav/navigation_system.h"
#include "game/level/level_starts.h"
#include "game/state/settings_keys.h"
#include "tools/asset_tool.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: navbake ASSET_DIR\n";
        return 2;
    }
    const std::unique_ptr<tools::AssetTool> tool = tools::openAssets("navbake", argv[1], false);
    if (!tool) return 1;
    engine::Engine& eng = *tool->engine;
    engine::NavigationSystem& nav = *engine::navigationOf(eng);
    const engine::NavMeshCache out(nav.baked().folder(), eng.log());
    std::set<std::string> written;
    int failures = 0;
    for (int level = 1; level <= game::kNumberedLevelCount; ++level) {
        eng.settings().setInt(game::keys::kLevelNumber, level);
        if (!eng.scenes().loadNow("Game")) {
            std::cerr << "navbake: level " << level << " did not load\n";
            ++failures;
            continue;
        }
        for (int agent = 0; agent < nav.agentCount(); ++agent) {
            const uint64_t key = nav.geometryKey(agent);
            const std::string path = out.pathFor(key);
            if (written.count(path)) continue;
            if (!nav.build(agent)) {
                std::cerr << "navbake: level " << level << ", " << nav.agentName(agent)
                          << ": no mesh\n";
                ++failures;
                continue;
            }
            out.store(key, nav.mesh(agent));
            std::error_code ec;  // an asset, readable like the rest
            std::filesystem::permissions(path, std::filesystem::perms(0644), ec);
            written.insert(path);
            std::cout << "level " << level << ", " << nav.agentName(agent) << ": "
                      << nav.mesh(agent).polygonCount() << " polygons in "
                      << nav.mesh(agent).tileCount() << " tiles -> " << path << "\n";
        }
    }
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(out.folder(), ec))
        if (e.path().extension() == ".navmesh" && !written.count(e.path().string())) {
            std::filesystem::remove(e.path(), ec);
            std::cout << "removed " << e.path().string() << "\n";
        }
    return failures == 0 ? 0 : 1;
}
