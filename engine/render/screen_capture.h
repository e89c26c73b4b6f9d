// screen_capture — the last frame as pixels and as a PNG file.
//
// Reads through the engine's Renderer, so it works in a window and in an offscreen OpenGL
// run alike; a headless engine with no renderer gets a clear error instead of a picture.
// PNG encoding is stb_image_write's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Texture;

// The last frame into `out`; false with `error` set when nothing draws frames.
bool captureScreen(Engine& engine, Texture& out, std::string& error);
// PNG bytes of an RGBA texture (top row first); false for an empty or inconsistent texture.
bool encodePng(const Texture& texture, std::vector<uint8_t>& out);
// Writes the texture as a PNG file, replacing any earlier one.
bool writePng(const std::string& path, const Texture& texture, std::string& error);
// Captures the last frame and writes it to `path`.
bool saveScreenshot(Engine& engine, const std::string& path, std::string& error);

}  // namespace engine
