// bench_render — frame time of the windowed game at 1280×720: the main menu, a level (also at
// 1920×1080), and the level filled the way coming content will fill it.
//
// Each iteration is one whole frame through the window (events, game logic, physics, drawing)
// with glFinish, so software renderers are timed for the pixels they really produce. Run
// under Xvfb with Mesa for the figures in the README. The crowded levels add 300 cars and
// 1,000 props in front of the camera, or the cars and 3,000 props over the whole terrain; the
// ad level changes four ad-sized images every frame; the traffic level looks down on the town
// with all its traffic and pedestrians in view. `--screenshots DIR` also writes DIR/menu.png,
// DIR/level.png, DIR/crowd.png (the level with cars and props in view) and DIR/traffic.png.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game_setup.h"
#include "engine/backend/gl_renderer.h"
#include "engine/backend/windowed_runner.h"
#include "engine/core/asset.h"
#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"
#include "game/level/CamScript.h"
#include "game/level/LevelChaseCamera.h"
#include "game/state/settings_keys.h"

namespace {

struct Session {
    std::filesystem::path dataDir;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::WindowedRunner> runner;
};

std::string& screenshotDir() {
    static std::string dir;  // set once from the command line
    return dir;
}

struct FrameSize {
    int width = 1280, height = 720;  // pixels
};

// Opens the game in a hidden window on a scratch data folder and goes to `scene`.
std::unique_ptr<Session> open(const char* scene, int levelNumber, FrameSize size,
                              std::string& error) {
    auto s = std::make_unique<Session>();
    s->dataDir =
        std::filesystem::temp_directory_path() / ("curbside-bench-" + std::to_string(::getpid()));
    engine::EngineConfig config;
    config.dataDir = s->dataDir.string();
    config.echoLogToStderr = false;
    s->engine = std::make_unique<engine::Engine>(config);
    if (!curbside::setUpGame(*s->engine)) {
        error = "the game could not be set up";
        return nullptr;
    }
    engine::WindowOptions o;
    o.width = size.width;
    o.height = size.height;
    o.hidden = true;
    o.vsync = false;
    o.audio = false;
    o.fixedFrameTime = 1.0 / 60.0;
    s->runner = std::make_unique<engine::WindowedRunner>(*s->engine);
    if (!s->runner->open(o, error)) return nullptr;
    s->engine->settings().setInt(game::keys::kGameFirstTime, 1);
    s->engine->settings().setInt(game::keys::kLevelNumber, levelNumber);
    if (!s->engine->scenes().loadNow(scene)) {
        error = std::string("scene '") + scene + "' did not load";
        return nullptr;
    }
    for (int i = 0; i < 180; ++i)
        s->runner->step();  // past fade-ins and intro
    // A hidden window never swaps, so the warm-up frames may still be queued in the driver;
    // finish them here, or the first timed frame pays for all of them.
    glFinish();
    return s;
}

void close(Session& s) {
    std::string error;
    s.runner->close(error);
    s.runner.reset();
    s.engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(s.dataDir, ec);
}

enum class Extra { None, CrowdInView, CrowdSpread, Ads, TrafficInView };

// The camera lifted high over the town centre, looking down, so that every traffic vehicle
// driving on the level and every pedestrian is in view at once.
void overlookTraffic(engine::Engine& engine) {
    engine::World& world = engine.world();
    engine::SceneObject* camera = world.find("Main Camera");
    if (!camera) return;
    if (auto* chase = camera->getComponent<game::LevelChaseCamera>()) chase->setEnabled(false);
    if (auto* intro = camera->getComponent<game::CamScript>()) intro->setEnabled(false);
    const engine::Vec3 centre(380.0f, 20.0f, 440.0f);  // the town centre (tools/levelgen)
    camera->setPosition(centre + engine::Vec3(0.0f, 380.0f, -260.0f));
    camera->lookAt(centre);
}

// Ground height under (x, z) from the level's terrain collider.
float groundAt(const engine::TerrainCollider& t, float x, float z) {
    const engine::Vec3 origin = t.object().position();
    const int n = t.samples();
    const float fx = (x - origin.x) / t.size.x * static_cast<float>(n - 1);
    const float fz = (z - origin.z) / t.size.z * static_cast<float>(n - 1);
    return origin.y + t.sampleHeight(static_cast<int>(fx + 0.5f), static_cast<int>(fz + 0.5f));
}

// A little random generator of our own, so every run places the same crowd.
struct Scatter {
    uint32_t state = 12345u;
    float next() {  // 0..1
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

void addProp(engine::World& world, const char* mesh, engine::Vec3 at, float yaw, float scale,
             engine::Vec4 tint) {
    engine::SceneObject& o = world.createObject(mesh);
    o.setLocalPosition(at);
    o.setLocalEulerAngles({0.0f, yaw, 0.0f});
    o.setLocalScale(engine::Vec3(scale));
    auto& r = o.addComponent<engine::MeshRenderer>();
    r.mesh = mesh;
    r.tint = tint;
}

// 300 cars, and 1,000 props in the camera's view or 3,000 over the whole terrain.
void addCrowd(engine::Engine& engine, bool spread) {
    engine::World& world = engine.world();
    std::vector<engine::TerrainCollider*> terrains;
    world.findComponents<engine::TerrainCollider>(terrains);
    std::vector<engine::Camera*> cameras;
    world.findComponents<engine::Camera>(cameras);
    if (terrains.empty() || cameras.empty()) return;
    const engine::TerrainCollider& terrain = *terrains.front();
    const engine::SceneObject& eye = cameras.front()->object();
    engine::Vec3 ahead = eye.forward();
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    const engine::Vec3 side = glm::cross(engine::kUp, ahead);
    Scatter rng;
    // Somewhere in a wedge in front of the camera, between `near` and `far` metres, off a
    // clear lane ahead as a road would leave it, so the view is not one wall up close.
    auto inView = [&](float near, float far) {
        const float d = near + (far - near) * rng.next();
        float across = (rng.next() * 2.0f - 1.0f) * d * 0.5f;
        if (std::abs(across) < 8.0f) across = across < 0.0f ? across - 8.0f : across + 8.0f;
        engine::Vec3 p = eye.position() + ahead * d + side * across;
        p.y = groundAt(terrain, p.x, p.z);
        return p;
    };
    const char* cars[] = {"car_jeep", "car_suv", "car_prado", "car_rangerover"};
    const engine::Vec4 palette[] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, {0.9f, 0.5f, 0.5f, 1.0f}, {0.6f, 0.8f, 1.0f, 1.0f}};
    for (int i = 0; i < 300; ++i)
        addProp(world, cars[i % 4], inView(12.0f, 220.0f), rng.next() * 360.0f, 1.0f,
                palette[i % 3]);
    const char* props[] = {"tree", "box", "cylinder", "sphere", "house"};
    const engine::Vec3 origin = terrain.object().position();
    const int count = spread ? 3000 : 1000;
    for (int i = 0; i < count; ++i) {
        engine::Vec3 p;
        if (spread) {
            p = {origin.x + terrain.size.x * rng.next(), 0.0f,
                 origin.z + terrain.size.z * rng.next()};
            p.y = groundAt(terrain, p.x, p.z);
        } else {
            p = inView(std::string_view(props[i % 5]) == "house" ? 50.0f : 20.0f, 200.0f);
        }
        const char* mesh = props[i % 5];
        const float scale = 0.85f + 0.3f * rng.next();
        addProp(world, mesh,
                p + engine::Vec3(0.0f, std::string_view(mesh) == "tree" ? 0.0f : 0.5f, 0.0f),
                rng.next() * 360.0f, scale, palette[i % 3]);
    }
}

// Four images the size of ads (two banners, two squares) over the level, as an ad layer
// would draw them, with pixels that change every frame.
struct AdImages {
    std::vector<engine::Texture*> textures;
    uint8_t shade = 0;

    void add(engine::Engine& engine) {
        engine::World& world = engine.world();
        engine::SceneObject& canvas = world.createObject("Ad canvas");
        canvas.addComponent<engine::RectTransform>();
        canvas.addComponent<engine::Canvas>().sortOrder = 100;
        const engine::Vec2 sizes[] = {{320, 50}, {320, 50}, {512, 512}, {512, 512}};
        const engine::Vec2 places[] = {{-400, -300}, {400, -300}, {-300, 60}, {300, 60}};
        for (int i = 0; i < 4; ++i) {
            engine::Texture* t = &engine.assets().createTexture("bench/ad" + std::to_string(i),
                                                                static_cast<int>(sizes[i].x),
                                                                static_cast<int>(sizes[i].y));
            engine::SceneObject& o = world.createObject("Ad", &canvas);
            auto& rt = o.addComponent<engine::RectTransform>();
            rt.sizeDelta = sizes[i] * 0.5f;
            rt.anchoredPosition = places[i];
            o.addComponent<engine::RawImage>().texture = t;
            textures.push_back(t);
        }
    }
    // New pixels in every image, as a playing ad gives.
    void change() {
        ++shade;
        for (engine::Texture* t : textures) {
            for (size_t i = 0; i < t->rgba.size(); i += 4) {
                t->rgba[i] = static_cast<uint8_t>(shade + i / 1024);
                t->rgba[i + 1] = static_cast<uint8_t>(i / 4);
            }
            ++t->version;
        }
    }
};

void benchScene(benchmark::State& state, const char* scene, int level, const char* shotName,
                Extra extra = Extra::None, FrameSize size = {}) {
    std::string error;
    auto s = open(scene, level, size, error);
    if (!s) {
        state.SkipWithError(error.c_str());
        return;
    }
    AdImages ads;
    if (extra == Extra::CrowdInView || extra == Extra::CrowdSpread)
        addCrowd(*s->engine, extra == Extra::CrowdSpread);
    if (extra == Extra::Ads) ads.add(*s->engine);
    if (extra == Extra::TrafficInView) overlookTraffic(*s->engine);
    for (int i = 0; i < 10; ++i) {
        if (extra == Extra::Ads) ads.change();
        s->runner->step();  // the new objects start and their meshes upload
    }
    glFinish();
    engine::GlRenderer& renderer = *s->runner->renderer();
    // Software renderers spread the drawing over threads of their own: the time all the
    // threads spend is the work a frame costs, whatever else the machine is doing.
    auto processSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double cpuBefore = processSeconds();
    for (auto _ : state) {
        if (extra == Extra::Ads) ads.change();
        s->runner->step();
        glFinish();
    }
    state.counters["all_threads_ms"] =
        (processSeconds() - cpuBefore) * 1e3 /
        static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const engine::DrawList& list = renderer.drawList();
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["drawn"] = list.stats.drawn;
    state.counters["culled"] = list.stats.culled;
    state.counters["faded"] = list.stats.faded;
    state.counters["triangles"] = list.stats.triangles;
    state.counters["shadow_triangles"] = list.stats.shadowTriangles;
    state.counters["gl_errors"] = renderer.glErrorCount();
    if (!screenshotDir().empty() && shotName) {
        const std::string path = screenshotDir() + "/" + shotName;
        if (!engine::saveScreenshot(*s->engine, path, error))
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
    }
    close(*s);
}

void BM_MainMenuFrame(benchmark::State& state) {
    benchScene(state, "Menu", 1, "menu.png");
}
void BM_LevelFrame(benchmark::State& state) {
    benchScene(state, "Game", 1, "level.png");
}
void BM_LevelFrame1080p(benchmark::State& state) {
    benchScene(state, "Game", 1, nullptr, Extra::None, {1920, 1080});
}
void BM_LevelCrowdInViewFrame(benchmark::State& state) {
    benchScene(state, "Game", 1, "crowd.png", Extra::CrowdInView);
}
void BM_LevelCrowdSpreadFrame(benchmark::State& state) {
    benchScene(state, "Game", 1, nullptr, Extra::CrowdSpread);
}
void BM_LevelTrafficInViewFrame(benchmark::State& state) {
    benchScene(state, "Game", 1, "traffic.png", Extra::TrafficInView);
}
void BM_LevelAdsFrame(benchmark::State& state) {
    benchScene(state, "Game", 1, nullptr, Extra::Ads);
}

BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_LevelFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_LevelCrowdInViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_LevelCrowdSpreadFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_LevelTrafficInViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_LevelAdsFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--screenshots") == 0) {
            screenshotDir() = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j)
                argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
