/*
 * Stores only local values and works out world values on demand by recursing up the parent chain,
 * so moving a parent needs no update of its children, and each world query costs one step per
 * ancestor. World setters do the reverse: they turn the given value into the parent's space and
 * store the result as local.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

const Transform* ParentTransform(const GameObject& owner) {
    const GameObject* parent = owner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 in the addition above; this
    // brings it back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

}  // namespace

glm::vec3 Transform::Position() const {
    const Transform* parent = ParentTransform(owner);
    if (!parent) return localPosition;
    return parent->TransformPoint(localPosition);
}

glm::quat Transform::Rotation() const {
    const Transform* parent = ParentTransform(owner);
    if (!parent) return localRotation;
    return parent->Rotation() * localRotation;
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = ParentTransform(owner);
    return parent ? parent->LossyScale() * localScale : localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = ParentTransform(owner);
    // Inverts the parent's whole matrix, so no scale on the chain above may be zero: such a matrix
    // has no inverse.
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = ParentTransform(owner);
    // World is parent times local, hence local is inverse parent times world. Normalizing keeps
    // rounding errors from building up.
    localRotation = parent ? glm::normalize(glm::inverse(parent->Rotation()) * world) : world;
}

glm::vec3 Transform::Forward() const {
    return Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
}
glm::vec3 Transform::Right() const {
    return Rotation() * glm::vec3(1.0f, 0.0f, 0.0f);
}
glm::vec3 Transform::Up() const {
    return Rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::mat4 Transform::LocalMatrix() const {
    // A point is scaled first, then rotated, then moved. With scale 2, no rotation and position
    // (1, 0, 0), the local point (1, 0, 0) lands at (3, 0, 0).
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::toMat4(localRotation);
    m = glm::scale(m, localScale);
    return m;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = ParentTransform(owner);
    if (!parent) return LocalMatrix();
    return parent->LocalToWorldMatrix() * LocalMatrix();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& target) {
    glm::vec3 dir = target - Position();
    // A target closer than a millionth of a unit gives no usable direction, so the rotation stays
    // as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Looking almost straight up or down, within about 0.8 degrees, leaves +Y nearly parallel to
    // dir and useless as a reference, so +Z takes its place.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
    // quatLookAtLH makes +Z face dir, matching Forward.
    SetRotation(glm::quatLookAtLH(dir, up));
}

glm::quat Transform::EulerToQuaternion(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::QuaternionToEuler(const glm::quat& qIn) {
    const glm::quat q = glm::normalize(qIn);
    // Rotation matrix of q = Ry * Rx * Rz; solve for x first from its (1,2) element.
    const glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row].
    const float sinX = -m[2][1];
    float x, y, z;
    // With x at 90 or -90 degrees, y and z turn about the same axis and only their combination can
    // be recovered. All of it goes into y and z becomes 0: (90, 50, 20) comes back as (90, 30, 0),
    // which is the same rotation.
    if (sinX >= 0.99999f || sinX <= -0.99999f) {
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(std::clamp(sinX, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return glm::vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

}  // namespace engine
