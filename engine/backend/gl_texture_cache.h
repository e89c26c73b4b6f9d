// gl_texture_cache — GPU copies of the engine's textures, re-uploaded when their pixels change.
//
// Textures are assets that live for the whole run, so the cache keys on their address and
// compares `Texture::version` to notice new pixels.
// Depends on: libepoxy, engine/core/asset.
#pragma once

#include <epoxy/gl.h>

#include <unordered_map>

namespace engine {

class Texture;

class GlTextureCache {
public:
    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL texture of `texture`, or a 1 × 1 white one for null or empty textures.
    GLuint get(const Texture* texture);
    // Deletes every GL texture; needed before the context goes away.
    void clear();

private:
    struct Entry {
        GLuint id = 0;         // GL name
        uint64_t version = 0;  // Texture::version uploaded
    };
    GLuint white();

    std::unordered_map<const Texture*, Entry> entries_;  // by asset
    GLuint white_ = 0;                                   // fallback texture
};

}  // namespace engine
