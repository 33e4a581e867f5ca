// GlProgram: compiles and links one GLSL ES program from its two sources (internal to the
// renderer; needs a current GL context).
#pragma once

#include <string>

namespace engine {

/// The linked program's GL name, or 0 with the compiler's or linker's message in error.
unsigned int LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string* error);

}  // namespace engine
