// gl_texture_cache — GPU copies of the engine's textures, re-uploaded when their pixels change.
//
// The cache keys on the texture's address and compares `Texture::version` to notice new
// pixels. It follows the asset library: when the library frees a texture nobody uses, the GPU
// copy goes with it, before the address can be reused by another texture. Pixels go up as
// they are, top row first; the shaders read v downwards, so no upload copies or flips rows. A
// changed image of the same size is rewritten in place, and mipmaps are built only for
// textures drawn on meshes (UI images are shown near their own size), once per new set of
// pixels.
//
// Depends on: libepoxy, engine/core/asset, engine/core/assets.
#pragma once

#include <epoxy/gl.h>

#include <unordered_map>

namespace engine {

class Assets;
class Texture;

class GlTextureCache {
public:
    // With `assets`, GPU copies are freed as the library unloads their textures.
    explicit GlTextureCache(Assets* assets = nullptr);
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    // The GL texture of `texture`, or a 1 × 1 white one for null or empty textures; with
    // `mipmapped`, sampled with mipmaps from a distance.
    GLuint get(const Texture* texture, bool mipmapped = false);
    // Deletes the GL copy of `texture`, if there is one (the context must be current).
    void release(const Texture& texture);
    // Deletes every GL texture; needed before the context goes away.
    void clear();
    // Whether `texture` has a GL copy, and how many textures have one.
    bool holds(const Texture* texture) const { return entries_.count(texture) != 0; }
    size_t size() const { return entries_.size(); }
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
    Assets* assets_ = nullptr;                           // followed library, if any
    int unloadListener_ = 0;                             // its listener id; 0: none
};

}  // namespace engine
