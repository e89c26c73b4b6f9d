/*
 * Draws meshes from a fixed set of directions into the cells of two atlas textures, and records
 * which part of each cell the drawing covers. init builds the program, textures, framebuffer and
 * card quad, and has to succeed before bake does anything. bake draws the requested blocks, has
 * measureBounds read them back while the framebuffer is still bound, then refreshes the mipmaps.
 * layoutDefines writes the same cell directions and axes into shader source, so cards are oriented
 * by the values the pictures were taken with.
 */
#include "engine/backend/gl_card_atlas.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/backend/gl_shader_sources.h"
#include "engine/render/draw_list.h"

namespace engine {

namespace {

constexpr int kAtlasMipLevels = 4;  // below that a cell is 4 texels: smaller copies fade out

// Cards are small on screen: the nearest mipmap level, filtered within it, looks the same as
// blending two levels and reads half the texels.

GLuint makeAtlasTexture(GLint format, GLenum channels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, format, ImpostorAtlas::kAtlasPixels, ImpostorAtlas::kAtlasPixels,
                 0, channels, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kAtlasMipLevels);
    // The level limit set above stops this at the last level wanted. It gives the texture all its
    // levels before anything is drawn; bake fills them again from real pictures.
    glGenerateMipmap(GL_TEXTURE_2D);
    return t;
}

}  // namespace

std::string GlCardAtlas::layoutDefines() {
    // Each cell's direction and card axes, worked out here once instead of with sines and
    // cosines at every corner of every card.
    std::string towards, right, up;
    for (int cell = 0; cell < ImpostorAtlas::kCellsPerMesh; ++cell) {
        const Vec3 t = ImpostorAtlas::cellDirection(cell);
        Vec3 r, u;
        ImpostorAtlas::cellAxes(t, r, u);
        // GLSL array constructors accept no trailing comma, so the last cell goes without.
        const char* comma = cell + 1 < ImpostorAtlas::kCellsPerMesh ? ", " : "";
        towards += fmt::format("vec3({0:.7f}, {1:.7f}, {2:.7f}){3}", t.x, t.y, t.z, comma);
        right += fmt::format("vec3({0:.7f}, {1:.7f}, {2:.7f}){3}", r.x, r.y, r.z, comma);
        up += fmt::format("vec3({0:.7f}, {1:.7f}, {2:.7f}){3}", u.x, u.y, u.z, comma);
    }
    return fmt::format(
        "#define CELLS_PER_SIDE {0}\n#define CELLS_PER_MESH {1}\n"
        "const vec3 CELL_TOWARDS[{1}] = vec3[{1}]({2});\n"
        "const vec3 CELL_RIGHT[{1}] = vec3[{1}]({3});\n"
        "const vec3 CELL_UP[{1}] = vec3[{1}]({4});\n",
        ImpostorAtlas::kCellsPerSide, ImpostorAtlas::kCellsPerMesh, towards, right, up);
}

bool GlCardAtlas::init(std::string& error) {
    // The program comes first, so a failure returns before any texture or buffer has been made
    // here.
    if (!bake_.build("impostor pictures", shaders::kCardBakeVertex, shaders::kCardBakeFragment,
                     error))
        return false;
    bakeViewProjection_ = bake_.uniform("uViewProjection");
    bakeToCell_ = bake_.uniform("uToCell");
    colors_ = makeAtlasTexture(GL_RGBA8, GL_RGBA);
    normals_ = makeAtlasTexture(GL_RGBA8, GL_RGBA);
    // Until a cell is pictured, its card is the whole quad.
    constexpr int kCells = ImpostorAtlas::kCellsPerSide;
    cellBounds_.assign(static_cast<size_t>(kCells * kCells) * 4u, 0);
    // Bounds are min x, min y, max x, max y as bytes, so 0, 0, 255, 255 spans the cell.
    for (size_t i = 0; i < cellBounds_.size(); i += 4)
        cellBounds_[i + 2] = cellBounds_[i + 3] = 255;
    glGenTextures(1, &bounds_);
    glBindTexture(GL_TEXTURE_2D, bounds_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kCells, kCells, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 cellBounds_.data());
    // Each texel is one cell's own record, so filtering must not blend it with its neighbours. The
    // default minifying filter would also expect mipmaps, which this texture lacks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colors_, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, normals_, 0);
    const GLenum targets[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // Without this list only the first attachment would be written and the normals would stay
    // blank. The setting belongs to the framebuffer, so once is enough.
    glDrawBuffers(2, targets);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const DrawInstance none{Mat4(1.0f), Vec4(1.0f), 1.0f};
    glGenBuffers(1, &identity_);
    glBindBuffer(GL_ARRAY_BUFFER, identity_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(none), &none, GL_STATIC_DRAW);

    MeshData quad;
    // Corners from -1 to 1 become texture coordinates from 0 to 1: (-1, 1) gives (0, 1).
    for (const Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)})
        quad.vertices.push_back({Vec3(c, 0.0f), kForward, c * 0.5f + 0.5f});
    quad.indices = {0, 1, 2, 0, 2, 3};
    quad.computeBounds();
    card_ = std::make_unique<GlMesh>(quad);
    return true;
}

void GlCardAtlas::release() {
    bake_.release();
    if (colors_) glDeleteTextures(1, &colors_);
    if (normals_) glDeleteTextures(1, &normals_);
    if (bounds_) glDeleteTextures(1, &bounds_);
    bounds_ = 0;
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (identity_) glDeleteBuffers(1, &identity_);
    // With the framebuffer name back at zero, a later bake returns at once.
    colors_ = normals_ = framebuffer_ = identity_ = 0;
    card_.reset();
}

void GlCardAtlas::bake(const std::vector<MeshId>& meshes, const ImpostorAtlas& layout,
                       const MeshLibrary& library, const UploadedMesh& uploaded) {
    if (meshes.empty() || !framebuffer_) return;
    constexpr int kSize = ImpostorAtlas::kAtlasPixels;
    // The depth buffer is only needed while pictures are taken.
    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Depth is attached only for this bake and covers the whole atlas, so every cell can use its
    // own part of it.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both sides of a surface are pictured, so open or single-sided shapes leave no holes.
    glDisable(GL_CULL_FACE);
    // glClear ignores the viewport; without the scissor, clearing one cell would wipe every
    // picture in the atlas.
    glEnable(GL_SCISSOR_TEST);
    // Zero alpha marks the texels nothing was drawn on, which is what measureBounds tests for.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    bake_.use();
    for (MeshId id : meshes) {
        const int first = layout.firstCell(id);
        const LibraryMesh& source = library.mesh(id);
        // A mesh with a single level of detail falls back to level 0.
        const GlMesh* mesh = uploaded(id, std::min(1, source.lodCount - 1));
        if (first < 0 || !mesh) continue;
        // The floor keeps the projection box from collapsing for a mesh of zero radius.
        const float r = std::max(source.radius, 1e-4f);
        for (int c = 0; c < ImpostorAtlas::kCellsPerMesh; ++c) {
            const int cell = first + c;
            // Cells are numbered along a row, then row by row: cell kCellsPerSide is the first of
            // the second row, at x 0 and y kCellPixels.
            const int x = (cell % ImpostorAtlas::kCellsPerSide) * ImpostorAtlas::kCellPixels;
            const int y = (cell / ImpostorAtlas::kCellsPerSide) * ImpostorAtlas::kCellPixels;
            glViewport(x, y, ImpostorAtlas::kCellPixels, ImpostorAtlas::kCellPixels);
            glScissor(x, y, ImpostorAtlas::kCellPixels, ImpostorAtlas::kCellPixels);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const Vec3 towards = ImpostorAtlas::cellDirection(c);
            Vec3 right, up;
            ImpostorAtlas::cellAxes(towards, right, up);
            // The eye stands two radii from the centre and the depth range is four, so the
            // bounding sphere lies between r and 3r, clear of both planes. Its outline just fills
            // the cell, as the view is 2r wide and high.
            const Mat4 view =
                glm::lookAtLH(source.centre + towards * (2.0f * r), source.centre, kUp);
            const Mat4 viewProjection = glm::orthoLH_NO(-r, r, -r, r, 0.0f, 4.0f * r) * view;
            // Transposing turns the three axes into rows, so multiplying a normal by this gives
            // its components along right, up and towards.
            const glm::mat3 toCell = glm::transpose(glm::mat3(right, up, towards));
            glUniformMatrix4fv(bakeViewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
            glUniformMatrix3fv(bakeToCell_, 1, GL_FALSE, &toCell[0][0]);
            mesh->drawInstanced(identity_, 0, 1);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    // glReadPixels reads the bound framebuffer, so this has to come before the unbinding below.
    measureBounds(meshes, layout);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glDeleteRenderbuffers(1, &depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Drawing changed only the full-size level; the smaller ones still hold the old contents until
    // rebuilt.
    for (GLuint t : {colors_, normals_}) {
        glBindTexture(GL_TEXTURE_2D, t);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    // Culling is switched on whatever it was before. The viewport, depth and blend settings made
    // here are not put back, so later drawing must set its own.
    glEnable(GL_CULL_FACE);
}

void GlCardAtlas::measureBounds(const std::vector<MeshId>& meshes, const ImpostorAtlas& layout) {
    // One read of the rows of cells just pictured: a read waits for the drawing to finish.
    constexpr int kCells = ImpostorAtlas::kCellsPerSide;
    constexpr int kPixels = ImpostorAtlas::kCellPixels;
    constexpr size_t kRowTexels = ImpostorAtlas::kAtlasPixels;
    // The range starts inverted, so if no mesh has a block it stays that way and nothing is read.
    int firstRow = kCells, lastRow = -1;
    for (MeshId id : meshes)
        if (const int first = layout.firstCell(id); first >= 0) {
            firstRow = std::min(firstRow, first / kCells);
            lastRow = std::max(lastRow, (first + ImpostorAtlas::kCellsPerMesh - 1) / kCells);
        }
    if (lastRow < firstRow) return;
    const int rows = lastRow - firstRow + 1;
    std::vector<uint8_t> pixels(kRowTexels * static_cast<size_t>(rows * kPixels) * 4u);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows arrive without padding, as the index arithmetic below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, firstRow * kPixels, ImpostorAtlas::kAtlasPixels, rows * kPixels, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());
    // Maps a texel edge, from 0 to the cell size, onto 0 to 255, rounding down. The clamp keeps
    // the margin from reaching into the next cell.
    auto edge = [](int texel) {
        const int clamped = std::clamp(texel, 0, ImpostorAtlas::kCellPixels);
        return static_cast<uint8_t>(clamped * 255 / ImpostorAtlas::kCellPixels);
    };
    for (MeshId id : meshes) {
        const int first = layout.firstCell(id);
        if (first < 0) continue;
        for (int cell = first; cell < first + ImpostorAtlas::kCellsPerMesh; ++cell) {
            // cy counts from the first row that was read, not from the atlas's edge, because the
            // buffer starts there.
            const int cx = (cell % kCells) * kPixels, cy = (cell / kCells - firstRow) * kPixels;
            // Starting from an inverted box lets the first covered texel set all four sides; x1
            // still at -1 afterwards means there was none.
            int x0 = kPixels, y0 = kPixels, x1 = -1, y1 = -1;
            for (int y = 0; y < kPixels; ++y)
                for (int x = 0; x < kPixels; ++x) {
                    const size_t alpha =
                        (static_cast<size_t>(cy + y) * kRowTexels + static_cast<size_t>(cx + x)) *
                            4u +
                        3u;
                    if (pixels[alpha] == 0) continue;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            // A texel of margin keeps the filtered edge; an empty picture gets no card.
            uint8_t* b = &cellBounds_[static_cast<size_t>(cell) * 4u];
            const bool empty = x1 < 0;
            // The maximum is an exclusive edge, hence 2 for one texel of margin. In a 64-texel
            // cell, covered columns 10 to 20 give edges 9 and 22, stored as 35 and 87. Rounding
            // down costs the upper edge about a quarter of a texel at most, which the margin
            // absorbs.
            b[0] = empty ? 0 : edge(x0 - 1);
            b[1] = empty ? 0 : edge(y0 - 1);
            b[2] = empty ? 0 : edge(x1 + 2);
            b[3] = empty ? 0 : edge(y1 + 2);
        }
    }
    glBindTexture(GL_TEXTURE_2D, bounds_);
    // The whole table is sent, and cells outside this bake keep the bounds held in cellBounds_
    // from before.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kCells, kCells, GL_RGBA, GL_UNSIGNED_BYTE,
                    cellBounds_.data());
}

}  // namespace engine
