#include "engine/backend/gl_texture_cache.h"

#include <algorithm>
#include <vector>

#include "engine/core/asset.h"

namespace engine {

GlTextureCache::~GlTextureCache() {
    clear();
}

void GlTextureCache::clear() {
    for (auto& [texture, entry] : entries_)
        glDeleteTextures(1, &entry.id);
    entries_.clear();
    if (white_) glDeleteTextures(1, &white_);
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

GLuint GlTextureCache::get(const Texture* texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() !=
            static_cast<size_t>(texture->width) * static_cast<size_t>(texture->height) * 4u)
        return white();
    Entry& e = entries_[texture];
    if (e.id && e.version == texture->version) return e.id;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows arrive top first; texture coordinate v = 1 is the top, as the meshes and UI expect,
    // so upload bottom row first by flipping once here.
    std::vector<uint8_t> flipped(texture->rgba.size());
    const size_t row = static_cast<size_t>(texture->width) * 4u;
    for (int y = 0; y < texture->height; ++y)
        std::copy_n(
            texture->rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)), row,
            flipped.begin() +
                static_cast<std::ptrdiff_t>(row * static_cast<size_t>(texture->height - 1 - y)));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    e.version = texture->version;
    return e.id;
}

}  // namespace engine
