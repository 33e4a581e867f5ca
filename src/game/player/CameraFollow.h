// CameraFollow: keeps the camera behind and above the player root, eases toward that spot each
// physics step and aims ahead of it. Swipes turn the character (unless the camera mode is Lock)
// and change the height; pinches change the distance.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/data/SingletonBase.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace game {

class CameraFollow : public engine::Component {
  public:
    DINO_TYPE_NAME(CameraFollow)

    static CameraFollow* Instance() { return SceneInstance<CameraFollow>::Get(); }

    CameraFollow() = default;
    ~CameraFollow() override;

    /// Reads the tuning values and places the camera exactly behind the target.
    void Init();
    void FixedUpdateFrame(float fixdt);

    /// delta: the gesture's per-event screen delta.
    void OnSwipe(glm::vec2 delta);
    void OnSwipeEnd();
    void OnPinch(float pinchDelta);

    void SetTarget(engine::Transform* value) { target = value; }
    engine::Transform* Target() const { return target; }
    glm::vec3 CurDistance() const { return curDistance; }
    glm::vec3 CurLookAtDelta() const { return curLookAtDelta; }
    float DragX() const { return dragX; }
    /// Where the camera wants to be (P) and what it aims at (A) for the target's current pose.
    glm::vec3 DesiredPosition() const;
    glm::vec3 LookAtPoint() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool IsLocked() const;
    void AimAt(const glm::vec3& point);

    engine::Transform* target = nullptr;
    engine::Transform* m_transform = nullptr;
    float followSpeed = 0.0f;
    glm::vec3 curDistance{0.0f};
    glm::vec3 curLookAtDelta{0.0f};
    glm::vec3 configMinDistance{0.0f};
    glm::vec3 configMaxDistance{0.0f};
    float dragX = 0.0f;
    engine::EventHandle swipeHandle = 0;
    engine::EventHandle swipeEndHandle = 0;
    engine::EventHandle pinchHandle = 0;
};

}  // namespace game
