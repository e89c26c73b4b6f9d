/*
 * Draws a list of screen-space items as textured triangles in one streamed vertex buffer. For each
 * item draw queues quads tagged with a mode that the fragment shader branches on, so solids,
 * images and text share a program and a batch. A batch ends only when a different image is needed,
 * or at the end of the list. init must succeed before draw, and release needs the context current
 * while GL objects remain.
 */
#include "engine/backend/gl_ui_pass.h"

#include <cstddef>

#include "engine/backend/gl_shader_sources.h"
#include "engine/backend/gl_texture_cache.h"
#include "engine/ui/ui_widgets.h"

namespace engine {

GlUiPass::~GlUiPass() {
    release();
}

void GlUiPass::release() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (imageSampler_) glDeleteSamplers(1, &imageSampler_);
    imageSampler_ = 0;
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    // Zeroed names let the destructor run after an explicit release without deleting anything
    // twice.
    fontTexture_ = vbo_ = vao_ = 0;
    program_.release();
}

// Only a shader failure returns false. A font that does not load is reported through fontError and
// init still succeeds. Call release before a second init, because the stored names are overwritten
// here.
bool GlUiPass::init(const std::string& fontPath, std::string& error, std::string& fontError) {
    if (!program_.build("ui", shaders::kUiVertex, shaders::kUiFragment, error)) return false;
    screenLoc_ = program_.uniform("uScreen");
    fontLoc_ = program_.uniform("uFont");
    imageLoc_ = program_.uniform("uImage");
    edgeLoc_ = program_.uniform("uEdge");

    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call as the attribute's source, so the
    // buffer has to be bound first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glBindVertexArray(0);

    // Mesh textures repeat; a picture on screen must not bleed its far edge into this one.
    glGenSamplers(1, &imageSampler_);
    // While bound to a unit, a sampler overrides the texture's own filter and wrap settings, so
    // the same texture can still repeat on meshes.
    glSamplerParameteri(imageSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(imageSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(imageSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(imageSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The atlas has one byte per pixel. With the default alignment of 4, a row 13 pixels wide
    // would be read as 16 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (font_.load(fontPath, fontError)) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED,
                     GL_UNSIGNED_BYTE, font_.pixels().data());
    } else {
        const uint8_t empty = 0;
        // A single zero texel keeps the font texture complete, so the sampler on unit 0 stays
        // valid.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &empty);
    }
    return true;
}

// Two triangles share the diagonal from min to max. The shader maps pixel 0 to −1, so y grows
// upwards: on a screen 800 wide, x = 200 becomes 200 / 800 × 2 − 1 = −0.5.
void GlUiPass::addQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 color, float mode) {
    const Vertex a{min, uvMin, color, mode};
    const Vertex b{{max.x, min.y}, {uvMax.x, uvMin.y}, color, mode};
    const Vertex c{max, uvMax, color, mode};
    const Vertex d{{min.x, max.y}, {uvMin.x, uvMax.y}, color, mode};
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

// Draws the queued vertices with one image and empties the queue. It relies on the program, vertex
// array and array buffer that draw has bound, and leaves unit 1 active.
void GlUiPass::flush(GLuint image) {
    if (vertices_.empty()) return;
    // Uploading a new image texture may have rebound unit 0, so bind both units here.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, image);
    // Respecifying the whole store lets the driver supply fresh memory instead of waiting for an
    // earlier batch that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
}

// List order is paint order, as there is no depth test: later items cover earlier ones. Solid,
// image A, label, image A, image B takes three draw calls: the solid, then A with the label, then
// B.
void GlUiPass::draw(const std::vector<UiDrawItem>& items, Vec2 screen, GlTextureCache& textures) {
    if (items.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 drawn over an opaque 1 gives 0.5 + 1
    // × 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.use();
    glUniform2f(screenLoc_, screen.x, screen.y);
    glUniform1i(fontLoc_, 0);
    glUniform1i(imageLoc_, 1);
    // The edge is a byte value, while the shader samples the atlas as 0..1.
    glUniform1f(edgeLoc_, static_cast<float>(FontAtlas::kEdgeValue) / 255.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindSampler(1, imageSampler_);

    // Starting with the white texture gives unit 1 something valid when the list holds no images.
    GLuint image = textures.get(nullptr);
    for (const UiDrawItem& item : items) {
        const Vec2 max = item.rect.min + item.rect.size;
        switch (item.kind) {
            case UiDrawItem::Kind::Solid:
                addQuad(item.rect.min, max, Vec2(0.0f), Vec2(1.0f), item.color, 0.0f);
                break;
            case UiDrawItem::Kind::Image: {
                const GLuint id = textures.get(item.texture);
                if (id != image) {
                    // What is queued so far belongs to the previous image, so it is drawn before
                    // the switch. With nothing queued this does nothing.
                    flush(image);
                    image = id;
                }
                // Images keep their top row first: v = 0 is the top of the picture.
                addQuad(item.rect.min, max, {0.0f, 1.0f}, {1.0f, 0.0f}, item.color, 1.0f);
                break;
            }
            case UiDrawItem::Kind::Label:
                glyphs_.clear();
                font_.layout(item.text->text, item.fontPixels, item.text->alignment, item.rect,
                             glyphs_);
                for (const GlyphQuad& g : glyphs_)
                    addQuad(g.min, g.max, g.uvMin, g.uvMax, item.color, 2.0f);
                break;
        }
    }
    // The last batch has no later image change to trigger it.
    flush(image);
    // A sampler left on unit 1 would override the settings of whatever texture is bound there
    // next. Blending stays on and depth testing off.
    glBindSampler(1, 0);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine
