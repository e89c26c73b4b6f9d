/*
 * Bakes a font's glyphs as distance fields into one atlas, one byte per texel, and lays out
 * wrapped, aligned text as textured quads. Loading comes first: it fills the glyph table, pixels
 * and metrics that the const methods read. Layout decodes UTF-8, splits at newlines, wraps each
 * paragraph, then walks the lines emitting quads. Measuring and drawing apply the same kerning and
 * advances, so alignment matches what is drawn. Metrics stay at the bake size and are scaled by
 * pixelSize / kBakeSize on use.
 */
#include "engine/render/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr float kBakeSize = 40.0f;  // em size the distance fields are rendered at
constexpr int kPadding = 5;         // distance-field margin around each glyph, texels
constexpr int kAtlasWidth = 1024;

std::vector<char32_t> bakedCodePoints() {
    std::vector<char32_t> cps;
    for (char32_t c = 32; c < 127; ++c)
        cps.push_back(c);
    for (char32_t c = 160; c < 384; ++c)
        cps.push_back(c);  // Latin-1 and Latin Extended-A
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                       0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x25B6, 0xFFFD})
        cps.push_back(c);
    return cps;
}

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The leading byte tells how many continuation bytes follow; −1 marks a byte that cannot
        // start a sequence. For E2 82 AC, extra is 2, the mask 0x0F keeps 2, and two six-bit steps
        // give 0x82, then 0x20AC.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the string is rejected here, so the loop below never
        // reads past it.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence gives up only its first byte, so a valid character right after it is
        // still decoded.
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

bool FontAtlas::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "font '" + path + "' not found";
        return false;
    }
    // stb_truetype keeps pointing into these bytes, and kerning is read from them during layout,
    // so they must stay in place as long as info_ is used.
    fontData_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // stb_truetype trusts its input, so check the header before handing the bytes over.
    const bool tagged = fontData_.size() >= 12 &&
                        (std::equal(fontData_.begin(), fontData_.begin() + 4, "\0\1\0\0") ||
                         std::equal(fontData_.begin(), fontData_.begin() + 4, "true") ||
                         std::equal(fontData_.begin(), fontData_.begin() + 4, "OTTO"));
    if (!tagged || stbtt_InitFont(&info_, fontData_.data(),
                                  stbtt_GetFontOffsetForIndex(fontData_.data(), 0)) == 0) {
        error = "font '" + path + "' is not a TrueType font";
        fontData_.clear();
        return false;
    }
    bakeScale_ = stbtt_ScaleForMappingEmToPixels(&info_, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * bakeScale_;
    descent_ = static_cast<float>(descent) * bakeScale_;
    lineGap_ = static_cast<float>(gap) * bakeScale_;

    // Render each glyph's distance field, then shelf-pack them into one atlas.
    struct Bitmap {
        char32_t cp;
        int w, h, xoff, yoff;
        unsigned char* data;
    };
    std::vector<Bitmap> bitmaps;
    // The field drops from kEdgeValue on the outline to 0 exactly kPadding texels outside it, so
    // it fades out within the margin.
    const float distanceScale = static_cast<float>(kEdgeValue) / kPadding;
    for (char32_t cp : bakedCodePoints()) {
        const int index = stbtt_FindGlyphIndex(&info_, static_cast<int>(cp));
        // Index 0 means the font lacks the character. Such characters are left out so that
        // glyphFor substitutes another, but U+FFFD is kept even then, as the substitute itself.
        if (index == 0 && cp != 0xFFFD) continue;
        // A glyph with no outline, such as a space, returns no bitmap and leaves these zero sizes
        // as they are; its advance still counts.
        Bitmap b{cp, 0, 0, 0, 0, nullptr};
        b.data = stbtt_GetGlyphSDF(&info_, bakeScale_, index, kPadding, kEdgeValue, distanceScale,
                                   &b.w, &b.h, &b.xoff, &b.yoff);
        bitmaps.push_back(b);
    }
    int x = 1, y = 1, rowHeight = 0;
    std::vector<Vec2> places;
    for (const Bitmap& b : bitmaps) {
        // One empty texel separates neighbours and rows. With widths 500, 500 and 30, x goes 1,
        // 502, 1003; the third would need 1034 texels, so it opens a new row below the tallest
        // glyph of this one.
        if (x + b.w + 1 > kAtlasWidth) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        places.emplace_back(static_cast<float>(x), static_cast<float>(y));
        x += b.w + 1;
        rowHeight = std::max(rowHeight, b.h);
    }
    width_ = kAtlasWidth;
    height_ = 1;
    // The height is the first power of two that holds the last row and its border: y = 300 with a
    // row of 50 needs 351 and gets 512.
    while (height_ < y + rowHeight + 1)
        height_ *= 2;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    glyphs_.clear();
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        const int px = static_cast<int>(places[i].x), py = static_cast<int>(places[i].y);
        for (int row = 0; row < b.h; ++row)
            std::copy_n(b.data + row * b.w, b.w,
                        pixels_.begin() + static_cast<std::ptrdiff_t>((py + row) * width_ + px));
        if (b.data) stbtt_FreeSDF(b.data, nullptr);
        int advance = 0, bearing = 0;
        const int index = stbtt_FindGlyphIndex(&info_, static_cast<int>(b.cp));
        stbtt_GetGlyphHMetrics(&info_, index, &advance, &bearing);
        const Vec2 atlas{static_cast<float>(width_), static_cast<float>(height_)};
        // Offsets and sizes stay in bake texels with y pointing down, and uvMin is the glyph's top
        // left; layout scales and flips them.
        glyphs_[b.cp] = Glyph{{static_cast<float>(b.xoff), static_cast<float>(b.yoff)},
                              {static_cast<float>(b.w), static_cast<float>(b.h)},
                              places[i] / atlas,
                              (places[i] + Vec2(b.w, b.h)) / atlas,
                              static_cast<float>(advance) * bakeScale_,
                              index};
    }
    if (glyphs_.empty()) {
        error = "font '" + path + "' has no usable glyphs";
        return false;
    }
    return true;
}

const FontAtlas::Glyph* FontAtlas::glyphFor(char32_t c) const {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find(0xFFFD); it != glyphs_.end()) return &it->second;
    if (auto it = glyphs_.find(U'?'); it != glyphs_.end()) return &it->second;
    return nullptr;
}

float FontAtlas::lineHeight(float pixelSize) const {
    // Descent is normally negative, hence the subtraction: 36, −10 and a gap of 4 make 50 at bake
    // size, or 25 for pixelSize 20.
    return (ascent_ - descent_ + lineGap_) * pixelSize / kBakeSize;
}

float FontAtlas::lineWidth(std::u32string_view line, float pixelSize) const {
    float w = 0.0f;
    const Glyph* previous = nullptr;
    for (char32_t c : line) {
        const Glyph* g = glyphFor(c);
        if (!g) continue;
        if (previous)
            w += static_cast<float>(stbtt_GetGlyphKernAdvance(&info_, previous->index, g->index)) *
                 bakeScale_;
        w += g->advance;
        previous = g;
    }
    return w * pixelSize / kBakeSize;
}

// Fills lines greedily, breaking only at spaces. A maxWidth of zero or less turns wrapping off,
// and an empty paragraph still adds one empty line, so blank lines keep their height.
void FontAtlas::wrapParagraph(std::u32string_view paragraph, float pixelSize, float maxWidth,
                              std::vector<std::u32string>& lines) const {
    std::u32string line;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t end = paragraph.find(U' ', i);
        if (end == std::u32string_view::npos) end = paragraph.size();
        const std::u32string_view word = paragraph.substr(i, end - i);
        std::u32string candidate =
            line.empty() ? std::u32string(word) : line + U" " + std::u32string(word);
        // A word wider than maxWidth gets a line to itself and overflows; testing for an empty
        // line avoids pushing a blank one before it.
        if (!line.empty() && maxWidth > 0.0f && lineWidth(candidate, pixelSize) > maxWidth) {
            lines.push_back(std::move(line));
            line = std::u32string(word);
        } else {
            line = std::move(candidate);
        }
        i = end + 1;
    }
    lines.push_back(std::move(line));
}

void FontAtlas::layout(std::string_view text, float pixelSize, TextAnchor alignment,
                       const Rect& rect, std::vector<GlyphQuad>& out) const {
    if (!loaded() || pixelSize <= 0.0f) return;
    const std::u32string all = decodeUtf8(text);
    std::vector<std::u32string> lines;
    size_t start = 0;
    // Including the end position gives text that ends in a newline, or is empty, a last empty
    // line; start then passes the size and the loop stops.
    while (start <= all.size()) {
        size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view paragraph(all.data() + start, end - start);
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.remove_suffix(1);
        wrapParagraph(paragraph, pixelSize, rect.size.x, lines);
        start = end + 1;
    }

    // Anchors count row by row: value 5 gives column 2 and row 1, the middle right.
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const float f = pixelSize / kBakeSize;
    const float lh = lineHeight(pixelSize);
    const float block = lh * static_cast<float>(lines.size());
    // Here y grows upwards and lines hang down from top. For a rect from y = 100 to 300 and a
    // block of 50, top is 300, 225 or 150.
    const float top = row == 0   ? rect.min.y + rect.size.y
                      : row == 1 ? rect.center().y + block * 0.5f
                                 : rect.min.y + block;
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::u32string& line = lines[li];
        const float w = lineWidth(line, pixelSize);
        float pen = column == 0   ? rect.min.x
                    : column == 1 ? rect.center().x - w * 0.5f
                                  : rect.min.x + rect.size.x - w;
        // Only the line's start and baseline snap to whole pixels; rounding each advance would
        // make the line drift from its measured width.
        pen = std::round(pen);
        // Half the line gap goes above the ascent and the other half falls below the descent,
        // centring the glyphs within the line height.
        const float baseline =
            std::round(top - (ascent_ + lineGap_ * 0.5f) * f - lh * static_cast<float>(li));
        const Glyph* previous = nullptr;
        for (char32_t c : line) {
            const Glyph* g = glyphFor(c);
            if (!g) continue;
            if (previous)
                pen += static_cast<float>(
                           stbtt_GetGlyphKernAdvance(&info_, previous->index, g->index)) *
                       bakeScale_ * f;
            if (g->size.x > 0.0f && c != U' ') {
                const Vec2 topLeft{pen + g->offset.x * f, baseline - g->offset.y * f};
                // The quad's lower corner takes uvMax.y because atlas rows run downwards while
                // screen y runs up.
                out.push_back({{topLeft.x, topLeft.y - g->size.y * f},
                               {topLeft.x + g->size.x * f, topLeft.y},
                               {g->uvMin.x, g->uvMax.y},
                               {g->uvMax.x, g->uvMin.y}});
            }
            pen += g->advance * f;
            previous = g;
        }
    }
}

}  // namespace engine
