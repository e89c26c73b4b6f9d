// assets — the engine's library of shared assets, by name.
//
// Audio clips and textures are files under the asset folder, loaded on first use (WAV through
// our own reader, PNG through stb_image); materials are defined in JSON (assets/materials.json
// and each scene's "materials" list). Assets live for the whole run.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/asset.h"

namespace engine {

class Log;

class Assets {
public:
    Assets(std::string assetDir, Log& log);

    const std::string& assetDir() const { return assetDir_; }
    std::string path(const std::string& relative) const { return assetDir_ + "/" + relative; }

    // Null when the name is unknown or the type does not match.
    Asset* find(const std::string& name, const std::type_info& type);
    AudioClip* clip(const std::string& name);
    Texture* texture(const std::string& name);
    Material* material(const std::string& name);

    // Adds or replaces materials from a JSON list of {"name", "color", "texture", ...}.
    void defineMaterials(const nlohmann::json& list);
    Material& createMaterial(const std::string& name);
    Texture& createTexture(const std::string& name, int width, int height);
    // Loads the global material file, if there is one.
    void loadMaterialFile(const std::string& relative);

private:
    std::string assetDir_;  // root of the asset folder
    Log& log_;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::unique_ptr<Material>> materials_;
};

inline constexpr size_t kMaxWavBytes = 64u << 20;      // one WAV file
inline constexpr uint32_t kMaxWavSampleRate = 384000;  // Hz

// Reads a 16-bit PCM WAV file; false (and `error` set) when the file is missing or malformed.
bool readWav(const std::string& path, AudioClip& clip, std::string& error);

}  // namespace engine
