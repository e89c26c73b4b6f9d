// font_atlas — a TrueType font baked into a signed-distance atlas, and text laid out with it.
//
// stb_truetype reads the font (DejaVu Sans from the system by default) and renders each glyph
// as a distance field once, so one atlas stays sharp from small labels to titles. Layout wraps
// words inside the label's rectangle, keeps explicit line breaks and places the block by the
// label's alignment. Coordinates are pixels with y up, as the UI uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <stb/stb_truetype.h>

#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_widgets.h"

namespace engine {

struct GlyphQuad {
    Vec2 min;    // bottom left, pixels
    Vec2 max;    // top right, pixels
    Vec2 uvMin;  // atlas coordinates of the bottom left corner
    Vec2 uvMax;  // atlas coordinates of the top right corner
};

class FontAtlas {
public:
    // The font the renderer uses when nobody names another.
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Distance value (0–255) that marks a glyph's outline in the atlas.
    static constexpr int kEdgeValue = 180;

    // Reads and bakes the font; false with `error` set when the file is missing or broken.
    bool load(const std::string& path, std::string& error);
    bool loaded() const { return !glyphs_.empty(); }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }  // one byte per texel

    // Appends the quads of `text` set at `pixelSize` inside `rect`.
    void layout(std::string_view text, float pixelSize, TextAnchor alignment, const Rect& rect,
                std::vector<GlyphQuad>& out) const;
    float lineHeight(float pixelSize) const;
    float lineWidth(std::u32string_view line, float pixelSize) const;

private:
    struct Glyph {
        Vec2 offset;    // of the bitmap's top left from the pen, baked pixels, y down
        Vec2 size;      // bitmap size, baked pixels
        Vec2 uvMin;     // top left in the atlas
        Vec2 uvMax;     // bottom right in the atlas
        float advance;  // pen movement, baked pixels
        int index;      // glyph index, for kerning
    };

    const Glyph* glyphFor(char32_t c) const;
    void wrapParagraph(std::u32string_view paragraph, float pixelSize, float maxWidth,
                       std::vector<std::u32string>& lines) const;

    std::vector<unsigned char> fontData_;  // the TTF file, which `info_` points into
    stbtt_fontinfo info_{};                // parsed font
    float bakeScale_ = 1.0f;               // font units to baked pixels
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;  // baked pixels
    std::unordered_map<char32_t, Glyph> glyphs_;             // baked glyphs by code point
    int width_ = 0, height_ = 0;                             // atlas size
    std::vector<uint8_t> pixels_;                            // atlas texels
};

// Code points of a UTF-8 text; malformed bytes become U+FFFD.
std::u32string decodeUtf8(std::string_view text);

}  // namespace engine
