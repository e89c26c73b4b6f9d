// assets — the engine's library of shared assets, by name.
//
// Audio clips and textures are files under the asset folder, loaded on first use (WAV through
// our own reader, PNG through stb_image); materials are defined in JSON (assets/materials.json
// and each scene's "materials" list), and the library keeps each definition as applied.
//
// Lifetime: an asset stays loaded while any AssetRef points at it, and otherwise until
// `unloadUnused` (called on the platform's low-memory notification) frees it. Scene changes
// unload nothing, so a level loaded again finds its assets in memory. After an unload a file
// asset is read again on its next `clip()` or `texture()`, and a material defined in JSON is
// made again from its definition on its next `material()`; an asset made in code
// (`createTexture`, or `createMaterial` outside a definition) is gone, and its maker makes it
// again when it needs it. Listeners hear of each asset just before it is freed (the renderer
// drops its GPU copy of a texture).
// Depends on: engine/core/asset, log, nlohmann/json, stb_image. Main thread only.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

class Log;

// What one `unloadUnused` freed.
struct UnloadReport {
    int clips = 0;      // audio clips freed
    int textures = 0;   // textures freed
    int materials = 0;  // materials freed
    size_t bytes = 0;   // their memory, roughly
    int kept = 0;       // assets left loaded because something uses them
};

class Assets {
public:
    Assets(std::string assetDir, Log& log);
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    const std::string& assetDir() const { return assetDir_; }
    std::string path(const std::string& relative) const { return assetDir_ + "/" + relative; }

    // Null when the name is unknown or the type does not match. A holder that keeps the result
    // beyond the call keeps it in an AssetRef.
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

    // Frees every loaded asset that no AssetRef points at (materials first, so the textures
    // only they used go too) and logs one line of what went. Safe at any time on the main
    // thread, outside the renderer's draw.
    UnloadReport unloadUnused();
    // Assets in memory now.
    size_t loadedCount() const { return clips_.size() + textures_.size() + materials_.size(); }

    // Called with each asset just before the library frees it.
    using ListenerId = int;
    ListenerId addUnloadListener(std::function<void(const Asset&)> listener);
    void removeUnloadListener(ListenerId id);

private:
    // A material's definition as last applied, to make it again after an unload.
    struct MaterialRecipe {
        Vec4 color{1.0f};       // base colour
        Vec4 skyHorizon{1.0f};  // sky colour at the horizon
        Vec4 skyZenith{1.0f};   // sky colour overhead
        bool unlit = false;     // ignores the sun
        std::string texture;    // main texture's name; empty for none
        Vec2 tiling{1.0f};      // main texture scale
    };

    Material& remake(const std::string& name, const MaterialRecipe& recipe);
    template <typename A>
    void unloadFrom(std::unordered_map<std::string, std::unique_ptr<A>>& library, int& count,
                    UnloadReport& report);

    std::string assetDir_;  // root of the asset folder
    Log& log_;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
    std::unordered_map<std::string, std::unique_ptr<Material>> materials_;
    std::unordered_map<std::string, MaterialRecipe> recipes_;  // materials defined in JSON
    std::vector<std::pair<ListenerId, std::function<void(const Asset&)>>> unloadListeners_;
    ListenerId nextListener_ = 1;  // id of the next listener added
};

inline constexpr size_t kMaxWavBytes = 64u << 20;      // one WAV file
inline constexpr uint32_t kMaxWavSampleRate = 384000;  // Hz

// Reads a 16-bit PCM WAV file; false (and `error` set) when the file is missing or malformed.
bool readWav(const std::string& path, AudioClip& clip, std::string& error);

}  // namespace engine
