// gl_program — an OpenGL shader program built from vertex and fragment sources.
//
// Depends on: libepoxy (a current OpenGL 3.3 core context).
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's message in `error`.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource,
               std::string& error);
    // Deletes the program; needed before the context goes away.
    void release();
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;  // linked program, 0 before build
};

}  // namespace engine
