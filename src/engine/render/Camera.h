// Camera: a view into the scene from its object's transform, looking along the object's forward
// (+Z). The far clip comes from the scene's Environment when useEnvironmentFarClip is set, so the
// graphics quality reaches the view.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RenderComponent.h"
#include "engine/scene/RenderTexture.h"

#include <glm/mat4x4.hpp>

#include <memory>

namespace engine {

class Camera : public RenderComponent {
  public:
    DINO_TYPE_NAME(Camera)

    float fieldOfView = 55.0f;  ///< vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;  ///< used when there is no Environment or useEnvironmentFarClip is off
    bool useEnvironmentFarClip = true;
    /// Lower depth draws first; the first enabled camera by depth is the main camera.
    int depth = 0;
    /// The object the view is about (a followed character), or none. Bodies and scenery that
    /// stand between the camera and it are drawn see-through, so a tree crown the camera has
    /// swung into, or a creature passing in front, never hides it. Its own renderers stay solid.
    WeakRef<GameObject> focus;
    /// Draws into this picture instead of the screen (before the main camera), and then only
    /// the mesh renderers below renderRoot, lit by the scene's light, with no ground, sky, water
    /// or shadows: a model preview. Such a camera is never the main camera.
    std::shared_ptr<RenderTexture> targetTexture;
    WeakRef<GameObject> renderRoot;

    RenderKind Kind() const override { return RenderKind::Camera; }

    /// World to view; view space looks down -Z as GL expects.
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix(float aspect, float farDistance) const;
};

}  // namespace engine
