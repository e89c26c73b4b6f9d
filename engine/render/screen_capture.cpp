/*
 * Takes the renderer's last frame, encodes it as PNG in memory and writes the bytes to disk. Each
 * stage reports failure by returning false, and saving a screenshot chains capture and write so
 * that the first failure ends the job with its own error text.
 */
#include "engine/render/screen_capture.h"

#include <stb/stb_image_write.h>

#include <string_view>

#include "engine/core/asset.h"
#include "engine/core/engine.h"
#include "engine/platform/file_io.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// Output callback for stb_image_write: the context is the destination vector, and the bytes are
// appended because the encoder may deliver them in several pieces.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool captureScreen(Engine& engine, Texture& out, std::string& error) {
    Renderer* renderer = engine.system<Renderer>();
    if (!renderer) {
        error = "screen capture needs a renderer: this run has no OpenGL context (headless)";
        return false;
    }
    return renderer->captureFrame(out, error);
}

bool encodePng(const Texture& texture, std::vector<uint8_t>& out) {
    out.clear();
    const size_t expected =
        static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4u;
    // The encoder trusts the dimensions it is given, so a short buffer would be read past its end.
    // A 2 by 2 image must hold exactly 16 bytes.
    if (texture.width <= 0 || texture.height <= 0 || texture.rgba.size() != expected) return false;
    return stbi_write_png_to_func(appendBytes, &out, texture.width, texture.height, 4,
                                  texture.rgba.data(), texture.width * 4) != 0 &&
           !out.empty();
}

bool writePng(const std::string& path, const Texture& texture, std::string& error) {
    std::vector<uint8_t> png;
    if (!encodePng(texture, png)) {
        error = "the image is empty or its pixel data does not match its size";
        return false;
    }
    // Written beside the target and renamed over it, so a failed write never leaves half a
    // file. A capture is not worth an fsync: losing it to a power cut loses nothing of value.
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    // An empty string from the replace call means success; any text is the reason for failure.
    if (std::string failure = replaceFile(FileSystem::os(), path, bytes, Durability::Unsynced);
        !failure.empty()) {
        error = "cannot write '" + path + "': " + failure;
        return false;
    }
    return true;
}

bool saveScreenshot(Engine& engine, const std::string& path, std::string& error) {
    Texture frame("screen capture");
    // The short circuit keeps a failed capture from touching the file at the path.
    return captureScreen(engine, frame, error) && writePng(path, frame, error);
}

}  // namespace engine
