// CameraFollow: keeps the camera behind and above the player root, eases toward that spot each
// physics step and aims ahead of it. Swipes turn the character (unless the camera mode is Lock)
// and change the height; pinches change the distance.
// Beyond that: the camera never goes under the ground or the water (it rises smoothly over
// both), frames a fight from higher up so the prey in front shows over the player's body, and
// swings to a side view of the body when the player dies.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/data/SingletonBase.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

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

    /// Height of the ground or the water surface, whichever is higher, under (x, z); none off
    /// the island.
    static std::optional<float> SurfaceHeightAt(float x, float z);
    /// The eased camera keeps this far above the surface; it is never closer than kMinClearance.
    static constexpr float kGroundClearance = 0.9f;
    static constexpr float kMinClearance = 0.4f;
    /// A fight in front: the camera rises by this much, moves this far over the right shoulder and
    /// aims toward the prey, so the prey shows beside and over the player's body.
    static constexpr float kFightRaise = 2.0f;
    static constexpr float kFightShoulder = 2.2f;
    static constexpr float kFightAimShare = 0.6f;
    /// How long a fight framing lasts after the last bite or the last prey in front.
    static constexpr float kFightHold = 1.5f;
    /// The death view: beside the body at this distance and height.
    static constexpr float kDeathSide = 6.0f;
    static constexpr float kDeathHeight = 2.2f;

    /// 0 for the plain follow view, 1 for the full fight framing (eased in between).
    float FightBlend() const { return fightBlend; }
    /// 0 alive, 1 the full side view of a death.
    float DeathBlend() const { return deathBlend; }
    /// The bite was pressed: frame the fight.
    void NoteAttack() { fightHold = kFightHold; }
    /// A fight target in front of the player (its position), or none; the character sets it.
    void SetFightTarget(std::optional<glm::vec3> position);
    /// The player is dead (the side view) or alive again.
    void SetDead(bool dead);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool IsLocked() const;
    void AimAt(const glm::vec3& point);
    void UpdateBlends(float fixdt);
    /// P with the fight and death views blended in and lifted above the surface.
    glm::vec3 FramedPosition() const;
    glm::vec3 FramedLookAt() const;

    engine::Transform* target = nullptr;
    engine::Transform* m_transform = nullptr;
    float followSpeed = 0.0f;
    glm::vec3 curDistance{0.0f};
    glm::vec3 curLookAtDelta{0.0f};
    glm::vec3 configMinDistance{0.0f};
    glm::vec3 configMaxDistance{0.0f};
    float dragX = 0.0f;
    float fightBlend = 0.0f;
    float fightHold = 0.0f;
    float deathBlend = 0.0f;
    bool dead = false;
    /// A swipe or pinch during a fight: the player's own framing rules until the fight ends.
    bool playerFramed = false;
    std::optional<glm::vec3> fightTarget;
    glm::vec3 lastFightTarget{0.0f};
    glm::vec3 deathSide{1.0f, 0.0f, 0.0f};
    engine::EventHandle swipeHandle = 0;
    engine::EventHandle swipeEndHandle = 0;
    engine::EventHandle pinchHandle = 0;
};

}  // namespace game
