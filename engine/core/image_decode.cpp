/*
 * Turns picture bytes into RGBA pixels in stages: the byte count, then the declared size, then the
 * full decode, with `out` written only once all of them have passed.
 */
#include "engine/core/image_decode.h"

#include <stb/stb_image.h>

#include <fmt/format.h>

#include <climits>

#include "engine/core/asset.h"

namespace engine {

bool decodeImage(std::span<const std::uint8_t> bytes, Texture& out, std::string& error,
                 ImageBounds bounds) {
    // stb takes the length as an int, so a longer span has to stop here, before the cast below
    // could change its value.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = bytes.empty() ? "no data" : "data too large";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        error = fmt::format("not a picture: {}", stbi_failure_reason());
        return false;
    }
    if (w <= 0 || h <= 0 || w > bounds.maxWidth || h > bounds.maxHeight) {
        error = fmt::format("picture of {}x{} exceeds the bound of {}x{}", w, h, bounds.maxWidth,
                            bounds.maxHeight);
        return false;
    }
    // The final 4 asks for four channels whatever the source holds; the w * h * 4 copy below
    // relies on it.
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        error = fmt::format("picture could not be decoded: {}", stbi_failure_reason());
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    ++out.version;
    stbi_image_free(pixels);
    return true;
}

}  // namespace engine
