// gl_card_atlas — the impostor atlas on the GPU: the pictures far copies are drawn from.
//
// Two textures the size of ImpostorAtlas's square: colours with coverage, and normals in
// each cell's own axes (two channels; the third follows, as every pictured face looks at
// the camera) with the depth pictured. A block is pictured when the draw list first asks
// for it: the mesh at its second level of detail, seen straight along each cell's
// direction, into its cells; mipmaps follow, and as cells are powers of two in size and
// place, no level mixes two cells. The pictures are read back once to find the part of
// each cell they cover, kept in a tiny third texture (a texel a cell), so that each card
// is only as large as its picture. Also holds the quad every card draws.
//
// Depends on: libepoxy, gl_mesh, gl_program, engine/render (impostor atlas, mesh library).
#pragma once

#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gl_mesh.h"
#include "engine/backend/gl_program.h"
#include "engine/render/impostor_atlas.h"
#include "engine/render/mesh_library.h"

namespace engine {

class GlCardAtlas {
public:
    // The GPU mesh of a library mesh at a level of detail, uploaded on demand.
    using UploadedMesh = std::function<const GlMesh*(MeshId, int)>;

    // Needs a current context; false with `error` set when the picture program fails.
    bool init(std::string& error);
    // Deletes every GL object while the context is still current.
    void release();
    // Pictures the blocks of `meshes` into their cells. Leaves the framebuffer unbound.
    void bake(const std::vector<MeshId>& meshes, const ImpostorAtlas& layout,
              const MeshLibrary& library, const UploadedMesh& uploaded);

    const GlMesh& card() const { return *card_; }
    GLuint colors() const { return colors_; }
    GLuint normals() const { return normals_; }
    GLuint bounds() const { return bounds_; }
    // The atlas layout for the card program (after its #version line): #defines, and each
    // cell's direction and card axes as constant tables.
    static std::string layoutDefines();

private:
    // Reads back the cells of `meshes` and keeps the part of each that its picture covers.
    void measureBounds(const std::vector<MeshId>& meshes, const ImpostorAtlas& layout);

    GlProgram bake_;                 // pictures a mesh into a cell
    GLint bakeViewProjection_ = -1;  // its uniforms
    GLint bakeToCell_ = -1;
    GLuint colors_ = 0, normals_ = 0;  // the atlas textures
    GLuint bounds_ = 0;                // covered part of each cell: min x, min y, max x, max y
    std::vector<uint8_t> cellBounds_;  // the same on the CPU, four bytes a cell
    GLuint framebuffer_ = 0;           // draws into both
    GLuint identity_ = 0;              // one instance record: no placement, white
    std::unique_ptr<GlMesh> card_;     // the quad (−1..1, −1..1) of every card
};

}  // namespace engine
