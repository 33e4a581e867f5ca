// Transform: local position, rotation and scale of a GameObject, with world-space getters and
// setters through the parent chain. Forward is +Z, up is +Y, right is +X; Euler angles are in
// degrees and applied Z, then X, then Y.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner(owner) {}

    const glm::vec3& LocalPosition() const { return localPosition; }
    const glm::quat& LocalRotation() const { return localRotation; }
    const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalPosition(const glm::vec3& p) { localPosition = p; }
    void SetLocalRotation(const glm::quat& q) { localRotation = q; }
    void SetLocalScale(const glm::vec3& s) { localScale = s; }

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    /// World scale: the local scales multiplied up the parent chain (exact while rotations keep
    /// the axes of parent and child aligned, an approximation otherwise).
    glm::vec3 LossyScale() const;

    glm::vec3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuaternion(degrees)); }
    glm::vec3 LocalEulerAngles() const { return QuaternionToEuler(localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = EulerToQuaternion(degrees); }

    glm::vec3 Forward() const;
    glm::vec3 Right() const;
    glm::vec3 Up() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    /// Turns so that Forward points at target (keeping up as +Y where possible).
    void LookAt(const glm::vec3& target);

    GameObject& Owner() const { return owner; }

    static glm::quat EulerToQuaternion(const glm::vec3& degrees);
    /// Each angle in [0, 360).
    static glm::vec3 QuaternionToEuler(const glm::quat& q);

  private:
    GameObject& owner;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
};

}  // namespace engine
