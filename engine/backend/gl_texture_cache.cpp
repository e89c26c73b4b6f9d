/*
 * Hands out the GL texture name for an engine texture, uploading its pixels only when the stored
 * entry is missing or outdated. Entries are made in get and leave through release, which the
 * library's unload listener also calls, or through clear. Work that touches GL needs the context
 * current, and an upload leaves the texture bound on whichever unit was active.
 */
#include "engine/backend/gl_texture_cache.h"

#include "engine/core/asset.h"
#include "engine/core/assets.h"

namespace engine {

GlTextureCache::GlTextureCache(Assets* assets) : assets_(assets) {
    if (!assets_) return;
    // The listener captures this object, so it must be removed before the object dies. It hears of
    // every kind of asset, hence the cast.
    unloadListener_ = assets_->addUnloadListener([this](const Asset& asset) {
        if (const auto* texture = dynamic_cast<const Texture*>(&asset)) release(*texture);
    });
}

GlTextureCache::~GlTextureCache() {
    if (assets_) assets_->removeUnloadListener(unloadListener_);
    clear();
}

void GlTextureCache::release(const Texture& texture) {
    auto it = entries_.find(&texture);
    if (it == entries_.end()) return;
    glDeleteTextures(1, &it->second.id);
    entries_.erase(it);
}

void GlTextureCache::clear() {
    for (auto& [texture, entry] : entries_)
        glDeleteTextures(1, &entry.id);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
    // Zero lets a second clear pass harmlessly and makes white() build the texture again on
    // demand.
    white_ = 0;
}

GLuint GlTextureCache::white() {
    if (!white_) {
        const uint8_t pixel[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

GLuint GlTextureCache::get(const Texture* texture, bool mipmapped) {
    // The byte count must match exactly, since GL reads width × height × 4 bytes from the pointer:
    // a 2 × 2 image needs 16.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() !=
            static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4u)
        return white();
    Entry& e = entries_[texture];
    const bool fresh = e.id && e.version == texture->version;
    // A copy with mipmaps also serves a plain request. The reverse case falls through, skips the
    // upload and only builds the smaller levels.
    if (fresh && (e.mipmapped || !mipmapped)) return e.id;
    if (!e.id) {
        glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    } else {
        glBindTexture(GL_TEXTURE_2D, e.id);
    }
    if (!fresh) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // A new entry is 0 × 0, which no accepted texture matches, so its first upload allocates
        // storage.
        if (e.width == texture->width && e.height == texture->height) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture->width, texture->height, GL_RGBA,
                            GL_UNSIGNED_BYTE, texture->rgba.data());
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->rgba.data());
            e.width = texture->width;
            e.height = texture->height;
        }
        e.version = texture->version;
        // Only level 0 was replaced, so the smaller levels still show the old pixels until they
        // are regenerated.
        e.mipmapped = false;
        ++uploads_;
    }
    if (mipmapped) {
        glGenerateMipmap(GL_TEXTURE_2D);
        e.mipmapped = true;
    }
    // Without mipmaps a mipmapping filter would sample an incomplete texture (black).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    e.mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    return e.id;
}

}  // namespace engine
