// image_decode — pictures that arrive as bytes (downloads) turned into textures.
//
// Owns: decoding PNG, JPEG and the other formats stb_image reads into RGBA pixels, and the
// size check that comes before it. The header of the picture is read first (stbi_info), so a
// picture that declares more pixels than the caller allows is refused before any pixel memory
// is taken: a small hostile file cannot make the decoder allocate gigabytes.
// Depends on: stb_image; asset.h for the texture.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class Texture;

struct ImageBounds {
    int maxWidth = 4096;   // pixels
    int maxHeight = 4096;  // pixels
};

// Decodes `bytes` into `out` (RGBA, top row first; its version is bumped so renderers upload
// it again). False with `error` set, and `out` untouched, when the data is not a picture stb
// can read or declares a size beyond `bounds`.
bool decodeImage(std::span<const std::uint8_t> bytes, Texture& out, std::string& error,
                 ImageBounds bounds = {});

}  // namespace engine
