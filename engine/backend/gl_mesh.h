// gl_mesh — a triangle mesh uploaded to the GPU (vertex array, vertex and index buffers),
// drawn once per instance found in a shared instance buffer.
//
// Depends on: libepoxy, engine/render (mesh data, draw list instances). Attributes: 0 position,
// 1 normal, 2 uv, 3 vertex colour; per instance 4–7 the model matrix, 8 colour, 9 fade, 10 the
// impostor cell.
#pragma once

#include <epoxy/gl.h>

#include <cstddef>

#include "engine/render/mesh_data.h"

namespace engine {

class GlMesh {
public:
    explicit GlMesh(const MeshData& data);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    // Draws `count` copies whose DrawInstance records start `byteOffset` into `instances`.
    void drawInstanced(GLuint instances, size_t byteOffset, GLsizei count) const;

private:
    GLuint vao_ = 0;       // vertex layout
    GLuint vertices_ = 0;  // vertex buffer
    GLuint indices_ = 0;   // index buffer
    GLsizei count_ = 0;    // indices
};

}  // namespace engine
