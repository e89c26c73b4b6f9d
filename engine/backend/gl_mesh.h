// gl_mesh — a triangle mesh uploaded to the GPU (vertex array, vertex and index buffers).
//
// Depends on: libepoxy, engine/render/mesh_data. Attribute 0 position, 1 normal, 2 uv.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/mesh_data.h"

namespace engine {

class GlMesh {
public:
    explicit GlMesh(const MeshData& data);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void draw() const;
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }

private:
    GLuint vao_ = 0;              // vertex layout
    GLuint vertices_ = 0;         // vertex buffer
    GLuint indices_ = 0;          // index buffer
    GLsizei count_ = 0;           // indices
    Vec3 boundsMin_, boundsMax_;  // object-space bounds, for sorting translucent parts
};

}  // namespace engine
