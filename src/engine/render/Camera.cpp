/*
 * Builds a camera's view matrix from its object's transform and its projection from the clip
 * settings.
 */
#include "engine/render/Camera.h"

#include "engine/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

glm::mat4 Camera::ViewMatrix() const {
    const Transform& t = Owner().GetTransform();
    const glm::vec3 eye = t.Position();
    return glm::lookAt(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect, float farDistance) const {
    const float nearD = std::max(nearClip, 0.01f);
    // Far stays beyond near: with nearClip 0.3, a farDistance of 0.1 becomes 0.6.
    const float farD = std::max(farDistance, nearD * 2.0f);
    return glm::perspective(glm::radians(fieldOfView), std::max(aspect, 0.01f), nearD, farD);
}

}  // namespace engine
