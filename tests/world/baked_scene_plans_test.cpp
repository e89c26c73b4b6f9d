// The scene plans baked beside the game's scenes are current: each is exactly what compiling
// its scene gives now, so the first load of every scene skips its JSON.
#include "engine/core/scene_loader.h"
#include "engine/core/scene_plan.h"
#include "engine/core/scene_plan_file.h"
#include "engine/platform/file_io.h"
#include "world_test.h"

namespace world_tests {
namespace {

using BakedScenePlans = WorldTest;

TEST_F(BakedScenePlans, EverySceneOfTheBuildHasACurrentBakedPlan) {
    engine::FileSystem& fs = engine::FileSystem::os();
    for (int i = 0; i < eng().scenes().sceneCount(); ++i) {
        const std::string& file = eng().scenes().scene(i)->file;
        engine::SceneLoader loader(eng());
        std::string text;
        ASSERT_TRUE(loader.readText(file, text)) << file;
        const std::unique_ptr<engine::ScenePlan> compiled = loader.compileText(text, file);
        ASSERT_TRUE(compiled) << file << ": " << logText();
        const engine::FileRead baked =
            engine::readWholeFile(fs, eng().assets().path(engine::ScenePlanFile::pathFor(file)),
                                  engine::ScenePlanFile::kMaxFileBytes);
        ASSERT_EQ(baked.status, engine::FileRead::Status::Ok)
            << file << ": no baked plan; run a full build (its scene_plans step bakes it)";
        EXPECT_TRUE(baked.bytes ==
                    engine::ScenePlanFile::write(*compiled, engine::ScenePlanFile::keyOf(text)))
            << file
            << ": the baked plan is out of date; run a full build (its scene_plans step bakes it)";
        logs_->clear();
        EXPECT_TRUE(loader.compileFile(file)) << file;
        EXPECT_EQ(logs_->count("baked scene plan"), 0) << file << ": " << logText();
    }
}

}  // namespace
}  // namespace world_tests
