// AnimatorMgr: the thin driver that sets a body's animation parameters (movement blends, idle,
// run and death flags, attack and action triggers). The animator has no frame hook of its own:
// the player's CharacterMgr::LateUpdateFrame calls UpdateAnimator(dt) once per frame, and a
// creature's owner does the same for its body.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Animator;
}

namespace game {

class AnimatorMgr : public engine::Component {
  public:
    AnimatorMgr() = default;

    void Init(engine::Animator* animator);
    engine::Animator* Anim() const { return anim; }
    /// Advances the body's animator (clip time, transitions, clip events).
    void UpdateAnimator(float dt);

    void Idle();
    void IdleImmediate();
    void Walk();
    void WalkBack();
    void Run();
    void DoAttack();
    void Die();
    void Reborn();
    void DoEat();
    void DoDrink();
    void DoYell();
    void DoSkill1();
    void DoSkill2();
    void TurnLeft();
    void TurnRight();
    void Turn(float p);
    /// Playback speed 0 while paused, 1 otherwise.
    void GamePause(bool isPause);

  private:
    void DoAction(float blend);

    engine::Animator* anim = nullptr;
    // Parameter indices, looked up once: the joystick sets them every frame.
    int isIdle = -1;
    int isRun = -1;
    int isDie = -1;
    int turnBlend = -1;
    int moveBlend = -1;
    int actionBlend = -1;
    int idleImmediateTrigger = -1;
    int attackTrigger = -1;
    int actionTrigger = -1;
};

}  // namespace game
