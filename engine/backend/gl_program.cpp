/*
 * Turns a pair of GLSL sources into a linked program, handing the driver's log back as text when a
 * stage or the link fails. The program name stays 0 unless the link succeeds, which is what
 * release and the destructor test before deleting.
 */
#include "engine/backend/gl_program.h"

#include <vector>

namespace engine {

namespace {

GLuint compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so that an empty log still reads as a terminated string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GlProgram::~GlProgram() {
    release();
}

void GlProgram::release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource,
                      std::string& error) {
    std::string stageError;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, stageError);
    // The fragment stage is skipped after a vertex failure, so stageError keeps the first message.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentSource, stageError) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = std::string("shader '") + name + "' does not compile: " + stageError;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // A shader attached to a program is only marked for deletion here and goes away with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    error = std::string("shader '") + name + "' does not link: " + log;
    glDeleteProgram(id_);
    id_ = 0;
    return false;
}

}  // namespace engine
