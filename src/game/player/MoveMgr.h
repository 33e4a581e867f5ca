// MoveMgr: turns the virtual joystick into tank-style motion on the character controller. The
// vertical axis drives along the root's facing, the horizontal axis turns it (degrees per step).
#pragma once

#include "engine/scene/Component.h"
#include "game/data/SingletonBase.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {
class CharacterController;
class Transform;
}  // namespace engine

namespace game {

class AnimatorMgr;
class CharacterMgr;
class SelfAnimal;

class MoveMgr : public engine::Component {
  public:
    DINO_TYPE_NAME(MoveMgr)

    /// The first MoveMgr initialised.
    static MoveMgr* Instance() { return SceneInstance<MoveMgr>::Get(); }

    /// Constant fall, units per second (not an accumulating velocity).
    static constexpr float kGravity = 20.0f;

    MoveMgr() = default;
    ~MoveMgr() override;

    void Init(CharacterMgr* c, AnimatorMgr* anim, SelfAnimal* a);

    void OnMoveStart();
    /// Joystick value, each axis -1..1.
    void OnMove(glm::vec2 vec);
    /// Ends joystick movement; also called when the game pauses.
    void OnMoveEnd();

    void FixedUpdateFrame(float fixdt);

    bool IsMoving() const { return isMoving; }
    glm::vec2 InputVec() const { return inputVec; }
    /// Displacement requested in the last physics step.
    glm::vec3 MoveDire() const { return moveDire; }

  protected:
    void OnDestroy() override;

  private:
    glm::vec2 inputVec{0.0f};
    CharacterMgr* characterMgr = nullptr;
    AnimatorMgr* animMrg = nullptr;
    engine::CharacterController* mCharacter = nullptr;
    SelfAnimal* selfAnimal = nullptr;
    engine::Transform* mTransform = nullptr;
    bool isMoving = false;
    int calFrameCount = 0;
    glm::vec3 prePosition{0.0f};
    glm::vec3 moveDire{0.0f};
    float gravity = kGravity;
};

}  // namespace game
