// fuzz_support — the engine a fuzz target feeds, made once per process, and a scratch file for
// readers that take a path.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"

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
