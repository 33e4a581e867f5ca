// RenderTexture: a picture the renderer draws a camera into instead of the screen (a 3D model
// preview in a menu), shown by a UiRawImage. Only a description here: the renderer makes the GL
// target when a camera first draws into it and frees it with the renderer.
#pragma once

#include <glm/vec4.hpp>

#include <cstdint>

namespace engine {

struct RenderTexture {
    int width = 256;
    int height = 256;
    /// What the picture holds where the camera sees nothing (transparent by default, so the UI
    /// shows through round the model).
    glm::vec4 clearColor{0.0f};
    /// Frames drawn into it so far (the renderer counts; 0: not drawn yet).
    std::uint64_t framesDrawn = 0;
};

}  // namespace engine
