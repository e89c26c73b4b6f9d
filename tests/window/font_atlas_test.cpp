// Text layout with the system's DejaVu font: alignment, wrapping, line breaks, bad input.
#include "engine/render/font_atlas.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Checks font loading, the distance-field atlas and text layout against the default font. One
// atlas is loaded before the first fixture test, shared through a static pointer and deleted after
// the last, so the tests must leave it unchanged. Most of them pass text, anchor and rectangle to
// the layout helper, which reduces the glyph quads to a bounding box and a count. The failure test
// at the end uses an atlas of its own, since it needs one that never loaded.
class FontAtlasTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new FontAtlas();
        std::string error;
        ASSERT_TRUE(font_->load(FontAtlas::kDefaultFont, error)) << error;
    }
    static void TearDownTestSuite() { delete font_; }

    struct Extent {
        // Starts inside out, so the first quad replaces both corners. Text without quads leaves it
        // that way, so the corners mean something only when glyphs is above zero.
        Vec2 min{1e9f}, max{-1e9f};
        size_t glyphs = 0;
    };
    static Extent layout(const std::string& text, TextAnchor a, Rect r, float px = 20.0f) {
        std::vector<GlyphQuad> quads;
        font_->layout(text, px, a, r, quads);
        Extent e;
        e.glyphs = quads.size();
        for (const GlyphQuad& q : quads) {
            e.min = glm::min(e.min, q.min);
            e.max = glm::max(e.max, q.max);
        }
        return e;
    }
    static FontAtlas* font_;
};

FontAtlas* FontAtlasTest::font_ = nullptr;

TEST_F(FontAtlasTest, BakesADistanceFieldAtlas) {
    EXPECT_GT(font_->width(), 0);
    EXPECT_GT(font_->height(), 0);
    // Counts the atlas bytes at or above the edge value. The two bounds rule out an atlas that is
    // nearly empty and one that is mostly filled.
    size_t inside = 0;
    for (uint8_t v : font_->pixels())
        inside += v >= FontAtlas::kEdgeValue;
    EXPECT_GT(inside, 1000u);
    EXPECT_LT(inside, font_->pixels().size() / 2);
}

TEST_F(FontAtlasTest, AlignsInsideTheRectangle) {
    // A rectangle is a corner and a size, so this one spans 100 to 500 across and 100 to 300 up,
    // with its centre at (300, 200).
    const Rect r{{100.0f, 100.0f}, {400.0f, 200.0f}};
    struct Case {
        TextAnchor anchor;
        int column, row;  // 0 left/upper, 1 centre, 2 right/lower
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},  {TextAnchor::MiddleCenter, 1, 1},
                          {TextAnchor::LowerRight, 2, 2}, {TextAnchor::UpperCenter, 1, 0},
                          {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::LowerCenter, 1, 2}};
    for (const Case& c : cases) {
        const Extent e = layout("Hello", c.anchor, r);
        ASSERT_EQ(e.glyphs, 5u);
        const float cx = (e.min.x + e.max.x) * 0.5f, cy = (e.min.y + e.max.y) * 0.5f;
        // These are the gaps between the text and each side, negative where a glyph sticks out. Y
        // grows upwards, so the top gap is measured from the largest y.
        const float left = e.min.x - r.min.x, right = r.min.x + r.size.x - e.max.x;
        const float bottom = e.min.y - r.min.y, top = r.min.y + r.size.y - e.max.y;
        const int column = c.column;
        if (column == 0) {
            EXPECT_LT(left, 10.0f);
        }
        if (column == 1) {
            EXPECT_NEAR(cx, r.center().x, 6.0f);
        }
        if (column == 2) {
            EXPECT_LT(right, 10.0f);
        }
        if (c.row == 0) {
            EXPECT_LT(top, 12.0f);
        }
        if (c.row == 1) {
            EXPECT_NEAR(cy, r.center().y, 8.0f);
        }
        if (c.row == 2) {
            EXPECT_LT(bottom, 12.0f);
        }
        // Holds for all the anchors: a quad may overhang the left or right side by at most three
        // pixels.
        EXPECT_GE(left, -3.0f);
        EXPECT_GE(right, -3.0f);
    }
}

TEST_F(FontAtlasTest, WrapsWordsAndKeepsLineBreaks) {
    const Rect narrow{{0.0f, 0.0f}, {120.0f, 300.0f}};
    // The 120-pixel width forces wrapping, and the check below allows one pixel of overhang.
    const Extent wrapped = layout("drive to the next checkpoint", TextAnchor::UpperLeft, narrow);
    EXPECT_LE(wrapped.max.x, 121.0f);
    const float line = font_->lineHeight(20.0f);
    EXPECT_GT(wrapped.max.y - wrapped.min.y, 2.5f * line);  // several lines
    const Extent broken = layout("one\ntwo", TextAnchor::UpperLeft, {{0, 0}, {500, 300}});
    EXPECT_GT(broken.max.y - broken.min.y, line);
    // Three letters and three letters: the line break moves the pen but adds no quad.
    EXPECT_EQ(broken.glyphs, 6u);
    // A word longer than the line stays whole rather than vanishing.
    EXPECT_EQ(layout("Checkpoints", TextAnchor::UpperLeft, {{0, 0}, {20, 100}}).glyphs, 11u);
}

TEST_F(FontAtlasTest, OddTextStillLaysOut) {
    // Niveau gives 6, the digit 1, the dash 1, Café 4 and the tick 1, so a character of several
    // bytes must count once.
    EXPECT_EQ(layout("Niveau 3 — Café ✓", TextAnchor::MiddleCenter, {{0, 0}, {600, 100}}).glyphs,
              13u);  // spaces take room but draw nothing
    // Broken UTF-8 and unknown characters draw a replacement glyph instead of failing.
    EXPECT_EQ(layout("a\xff"
                     "b\xe2\x82",
                     TextAnchor::MiddleCenter, {{0, 0}, {600, 100}})
                  .glyphs,
              5u);
    // Four bytes forming one valid sequence give one glyph, while in the broken text above each
    // stray byte gets its own.
    EXPECT_EQ(layout("\xF0\x9F\x9A\x97", TextAnchor::MiddleCenter, {{0, 0}, {600, 100}}).glyphs,
              1u);
    EXPECT_EQ(layout("", TextAnchor::MiddleCenter, {{0, 0}, {600, 100}}).glyphs, 0u);
    // A text size of zero yields no quads, just as empty text does.
    EXPECT_EQ(layout("x", TextAnchor::MiddleCenter, {{0, 0}, {600, 100}}, 0.0f).glyphs, 0u);
}

TEST(FontAtlasLoad, AMissingOrBrokenFontIsAClearError) {
    FontAtlas f;
    std::string error;
    EXPECT_FALSE(f.load("/nonexistent/font.ttf", error));
    EXPECT_NE(error.find("not found"), std::string::npos);
    // A file that exists but holds no font must fail with a different message from a missing one.
    EXPECT_FALSE(f.load("/etc/hostname", error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
    std::vector<GlyphQuad> quads;
    // Layout on an atlas that failed to load must return normally and add nothing.
    f.layout("text", 20.0f, TextAnchor::MiddleCenter, {{0, 0}, {100, 100}}, quads);
    EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace engine
