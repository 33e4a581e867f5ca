// GlShaders: the GLSL ES 3.00 sources of GlRenderer's programs (internal to the renderer).
#pragma once

namespace engine::glsl {

/// Vertex layout shared by meshes and terrain: 0 position, 1 normal, 2 colour, 3-6 the instance's
/// model matrix columns, 7 the instance's tint (constant attributes when not instanced).
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;

}  // namespace engine::glsl
