// gl_ui_pass — draws the user-interface list over the 3D view.
//
// Quads go into one streaming vertex buffer; a draw call ends only where the raw-image
// texture changes, so a menu costs a handful of calls. Text uses the distance-field font.
// Depends on: libepoxy, engine/render (draw list, font atlas), gl_program, gl_texture_cache.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/backend/gl_program.h"
#include "engine/render/font_atlas.h"
#include "engine/render/ui_draw_list.h"

namespace engine {

class GlTextureCache;

class GlUiPass {
public:
    GlUiPass() = default;
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    // Builds the program and buffers; text is skipped (with `fontError` set) when the font
    // cannot be read, the rest of the UI still draws.
    bool init(const std::string& fontPath, std::string& error, std::string& fontError);
    // Deletes the GL objects; needed before the context goes away.
    void release();
    void draw(const std::vector<UiDrawItem>& items, Vec2 screen, GlTextureCache& textures);
    const FontAtlas& font() const { return font_; }

private:
    struct Vertex {
        Vec2 position;  // pixels
        Vec2 uv;        // texture coordinates
        Vec4 color;     // tint
        float mode;     // 0 solid, 1 image, 2 text
    };
    void addQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Vec4 color, float mode);
    void flush(GLuint image);

    GlProgram program_;
    GLint screenLoc_ = -1, fontLoc_ = -1, imageLoc_ = -1, edgeLoc_ = -1;  // uniforms
    GLuint vao_ = 0, vbo_ = 0;                                            // streaming quads
    GLuint imageSampler_ = 0;        // images end at their edges instead of wrapping
    GLuint fontTexture_ = 0;         // the distance-field atlas
    FontAtlas font_;                 // baked font, empty when it failed to load
    std::vector<Vertex> vertices_;   // pending quads, reused between frames
    std::vector<GlyphQuad> glyphs_;  // scratch for text layout
};

}  // namespace engine
