// gl_texture_cache — GPU copies of the engine's textures, re-uploaded when their pixels change.
//
// Textures are assets that live for the whole run, so the cache keys on their address and
// compares `Texture::version` to notice new pixels. Pixels go up as they are, top row first;
// the shaders read v downwards, so no upload copies or flips rows. A changed image of the same
// size is rewritten in place, and mipmaps are built only for textures drawn on meshes (UI
// images are shown near their own size), once per new set of pixels.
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

    // The GL texture of `texture`, or a 1 × 1 white one for null or empty textures; with
    // `mipmapped`, sampled with mipmaps from a distance.
    GLuint get(const Texture* texture, bool mipmapped = false);
    // Deletes every GL texture; needed before the context goes away.
    void clear();
    // Pixel uploads since the start, for tests and benchmarks.
    uint64_t uploads() const { return uploads_; }

private:
    struct Entry {
        GLuint id = 0;           // GL name
        uint64_t version = 0;    // Texture::version uploaded
        int width = 0;           // of the storage
        int height = 0;          // of the storage
        bool mipmapped = false;  // mipmaps built for `version`
    };
    GLuint white();

    std::unordered_map<const Texture*, Entry> entries_;  // by asset
    GLuint white_ = 0;                                   // fallback texture
    uint64_t uploads_ = 0;                               // pixel uploads done
};

}  // namespace engine
