// fuzz_support — the engine a fuzz target feeds, made once per process, and a scratch file for
// readers that take a path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_loader.h"

namespace fuzz_support {

inline engine::Engine& sharedEngine() {
    static engine::Engine* engine = [] {
        engine::EngineConfig config;
        config.dataDir = "/tmp/curbside-fuzz";
        config.echoLogToStderr = false;
        return new engine::Engine(config);
    }();
    return *engine;
}

// Parses the input as a scene file and loads it into `eng` as the active scene; false when it
// does not parse or is refused.
inline bool loadSceneBytes(engine::Engine& eng, const uint8_t* data, size_t size) {
    std::string error;
    const auto scene = engine::SceneLoader::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", error);
    if (scene.is_discarded()) return false;
    engine::SceneLoader loader(eng);
    if (!loader.readJson(scene, "fuzz")) return false;
    loader.commit();
    return true;
}

// Writes the input to a file of this process; returns its path.
inline std::string scratchFile(const uint8_t* data, size_t size, const char* name) {
    const std::string dir = "/tmp/curbside-fuzz/scratch-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

// `path` as the asset library would name it.
inline std::string assetRelative(engine::Engine& eng, const std::string& path) {
    return std::filesystem::relative(path, eng.assets().assetDir()).string();
}

}  // namespace fuzz_support
