/*
 * Compiles a vertex and a fragment shader and links them into a program, passing on GL's own log
 * when a step fails and leaving no shader or program behind.
 */
#include "engine/render/GlProgram.h"

#include <GLES3/gl3.h>

namespace engine {
namespace {

// Returns 0 on failure, with the log (cut to the 2048-byte buffer) in error, which must not be
// null.
GLuint CompileShader(GLenum type, const char* source, std::string* error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

unsigned int LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (vs == 0) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (fs == 0) {
        // The vertex shader already exists at this point and has no program to own it.
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Only marks them: attached shaders live until their program is deleted, so this is right
    // whether the link worked or not.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        *error = std::string("link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace engine
