/*
 * Copies a mesh into static GPU buffers once, at construction, then draws it any number of times
 * with per-copy data from a buffer the caller owns. The vertex array remembers the per-vertex
 * layout and the index buffer, while the per-instance attributes are only switched on there. Their
 * pointers are set at each draw, since they depend on which instance buffer is used and where the
 * batch starts in it. Construction, drawing and destruction all need a current OpenGL context.
 */
#include "engine/backend/gl_mesh.h"

#include "engine/render/draw_list.h"

namespace engine {

namespace {

constexpr GLuint kInstanceModel = 4;  // four columns: 4 to 7
constexpr GLuint kInstanceColor = 8;
constexpr GLuint kInstanceFade = 9;
constexpr GLuint kInstanceCell = 10;

void* byteOffset(size_t bytes) {
    return reinterpret_cast<void*>(bytes);
}

}  // namespace

GlMesh::GlMesh(const MeshData& data) : count_(static_cast<GLsizei>(data.indices.size())) {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &indices_);
    // The index buffer binding is stored in the bound vertex array, so vao_ must still be bound
    // here; drawInstanced relies on it when it passes a null index pointer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, byteOffset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offsetof(MeshVertex, color)));
    // A divisor of 1 advances these attributes once per copy instead of once per vertex.
    for (GLuint a = kInstanceModel; a <= kInstanceCell; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
}

GlMesh::~GlMesh() {
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

void GlMesh::drawInstanced(GLuint instances, size_t offset, GLsizei count) const {
    if (count_ == 0 || count <= 0) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    // OpenGL 3.3 has no base instance, so the instance attributes point at this batch.
    const auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
    // A matrix attribute fills four locations, one column each: column 2 goes to location 6, two
    // Vec4 past the start of the model. Each pointer call captures the buffer bound to
    // GL_ARRAY_BUFFER, so the bind above must come first.
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            kInstanceModel + column, 4, GL_FLOAT, GL_FALSE, stride,
            byteOffset(offset + offsetof(DrawInstance, model) + column * sizeof(Vec4)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offset + offsetof(DrawInstance, color)));
    glVertexAttribPointer(kInstanceFade, 1, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offset + offsetof(DrawInstance, fade)));
    glVertexAttribPointer(kInstanceCell, 1, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(offset + offsetof(DrawInstance, cell)));
    glDrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr, count);
}

}  // namespace engine
