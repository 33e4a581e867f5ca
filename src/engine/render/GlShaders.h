// GlShaders: the GLSL ES 3.00 sources of GlRenderer's programs (internal to the renderer).
#pragma once

#include <string>

namespace engine::glsl {

/// The source with lines of #define (each ending in a newline) put right after its #version line.
std::string WithDefines(const char* source, const char* defines);

/// Vertex layout shared by meshes and terrain: 0 position, 1 normal, 2 colour, 3-6 the instance's
/// model matrix columns, 7 the instance's tint (constant attributes when not instanced).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
/// Attribute-less: draw uGrid.x * uGrid.y * 6 vertices; the fragment shader draws stars with STARS.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;

}  // namespace engine::glsl
