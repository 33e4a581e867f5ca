// DirectionalLight: the scene's one sun or moon, shining along its object's forward. Its strength
// each frame is intensity times the Environment's lightIntensity.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/RenderComponent.h"

#include <glm/vec3.hpp>

namespace engine {

class DirectionalLight : public RenderComponent {
  public:
    DINO_TYPE_NAME(DirectionalLight)

    glm::vec3 color{1.0f, 0.95f, 0.85f};  ///< warm sunlight
    float intensity = 1.0f;

    RenderKind Kind() const override { return RenderKind::DirectionalLight; }
};

}  // namespace engine
