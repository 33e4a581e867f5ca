// Environment: the scene-wide look the renderer reads each frame — main light, reflections, fog,
// sky exposure, the camera's far clip and depth texture, shadows. The game writes it (day and night,
// graphics quality); nothing here touches GL, so headless runs and tests read the same values.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

#include <glm/vec4.hpp>

namespace engine {

enum class ShadowMode { None, Hard };

/// One per scene, on any object (the game puts it on its light object); found by type.
class Environment : public Component {
  public:
    DINO_TYPE_NAME(Environment)

    float lightIntensity = 1.0f;       ///< main directional light, 0..1
    float reflectionIntensity = 1.0f;  ///< scene reflections, 0..1
    glm::vec4 fogColor{0.28f, 0.64f, 0.74f, 1.0f};
    /// Distance fog on; off, the scene is drawn clear to the far clip (menus over the scene).
    bool fog = true;
    float skyExposure = 1.0f;  ///< the sky material's exposure, 0..1
    float farClip = 130.0f;    ///< main camera's far clip distance
    ShadowMode shadows = ShadowMode::Hard;
    /// Scales the distances at which bodies and ground switch to coarser detail and small scenery
    /// stops being drawn: below 1 on weaker quality levels.
    float detailDistanceScale = 1.0f;
    /// The 3D scene is drawn at this fraction of the window's width and height and scaled up to
    /// it (0.25..1); the interface is always drawn at the window's own size.
    float resolutionScale = 1.0f;
    /// Set by the renderer: whether the device can render depth textures.
    bool depthTextureSupported = true;
    /// The main camera renders a depth texture (the water's look needs it).
    bool cameraDepthTexture = false;
};

}  // namespace engine
