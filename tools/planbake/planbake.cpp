// planbake — bakes the compiled plan of every scene of the build settings beside its file.
//
//   planbake ASSET_DIR
//
// Compiles each scene the build settings list, with every type of the game registered, and
// writes ASSET_DIR/<scene>.plan (ScenePlanFile), the file the game reads in place of the JSON
// while the scene's text is unchanged. A file already holding the same bytes is left alone.
// The build runs this whenever a scene or the program changes; its output is not committed.
// Exit status 0 when every scene was baked.
#include <iostream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "engine/core/scene_plan_file.h"
#include "engine/platform/file_io.h"
#include "tools/asset_tool.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: planbake ASSET_DIR\n";
        return 2;
    }
    // The log goes to stderr too: it says why a scene did not compile.
    const std::unique_ptr<tools::AssetTool> tool = tools::openAssets("planbake", argv[1], true);
    if (!tool) return 1;
    engine::Engine& eng = *tool->engine;
    engine::FileSystem& fs = engine::FileSystem::os();
    int failures = 0;
    for (int i = 0; i < eng.scenes().sceneCount(); ++i) {
        const std::string& file = eng.scenes().scene(i)->file;
        const std::string planPath = eng.assets().path(engine::ScenePlanFile::pathFor(file));
        engine::SceneLoader loader(eng);
        std::string text;
        std::unique_ptr<engine::ScenePlan> plan;
        if (loader.readText(file, text)) plan = loader.compileText(text, file);
        const std::string bytes =
            plan ? engine::ScenePlanFile::write(*plan, engine::ScenePlanFile::keyOf(text)) : "";
        if (bytes.empty()) {
            // A stale plan would be refused by its key anyway; removing it says so plainly.
            fs.unlink(planPath);
            std::cerr << "planbake: " << file << " not baked\n";
            ++failures;
            continue;
        }
        const engine::FileRead old = engine::readWholeFile(fs, planPath, bytes.size());
        if (old.status == engine::FileRead::Status::Ok && old.bytes == bytes) continue;
        if (std::string error =
                engine::replaceFile(fs, planPath, bytes, engine::Durability::Unsynced, 0644);
            !error.empty()) {
            std::cerr << "planbake: cannot write " << planPath << ": " << error << "\n";
            ++failures;
            continue;
        }
        std::cout << file << ": " << plan->objects().size() << " objects, " << text.size()
                  << " bytes of JSON -> " << bytes.size() << " bytes in " << planPath << "\n";
    }
    return failures == 0 ? 0 : 1;
}
