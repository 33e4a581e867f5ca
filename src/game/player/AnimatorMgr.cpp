/*
 * Turns movement and action requests into parameter writes on one animator. Init looks the
 * parameter indices up by name and has to run first; without an animator the requests do nothing.
 * Requests only write flags, floats and triggers, and UpdateAnimator is what moves time on. Flags
 * and blends stay as the last call left them, so the order of calls within a frame matters.
 */
#include "game/player/AnimatorMgr.h"

#include "engine/anim/Animator.h"

namespace game {

void AnimatorMgr::Init(engine::Animator* animator) {
    anim = animator;
    if (anim == nullptr) return;
    isIdle = anim->FindParameter("IsIdle");
    isRun = anim->FindParameter("IsRun");
    isDie = anim->FindParameter("IsDie");
    turnBlend = anim->FindParameter("TurnBlend");
    moveBlend = anim->FindParameter("MoveBlend");
    actionBlend = anim->FindParameter("ActionBlend");
    idleImmediateTrigger = anim->FindParameter("IsIdleImmediateTrigger");
    attackTrigger = anim->FindParameter("AttackTriggle");
    actionTrigger = anim->FindParameter("ActionTrigger");
}

void AnimatorMgr::UpdateAnimator(float dt) {
    if (anim != nullptr) anim->Update(dt);
}

void AnimatorMgr::Idle() {
    if (anim == nullptr) return;
    anim->SetBool(isIdle, true);
    anim->SetBool(isRun, false);
}

void AnimatorMgr::IdleImmediate() {
    if (anim == nullptr) return;
    Idle();
    anim->SetTrigger(idleImmediateTrigger);
}

void AnimatorMgr::Walk() {
    if (anim == nullptr) return;
    anim->SetBool(isIdle, false);
    anim->SetBool(isRun, false);
    // Walk and Run both zero the turn blend, so a Turn meant for the same frame has to come after
    // them.
    anim->SetFloat(turnBlend, 0.0f);
    anim->SetFloat(moveBlend, 0.0f);
}

// Writes the move blend alone: the idle and run flags keep their values, and a later Walk sets the
// blend back to 0.
void AnimatorMgr::WalkBack() {
    if (anim != nullptr) anim->SetFloat(moveBlend, -1.0f);
}

void AnimatorMgr::Run() {
    if (anim == nullptr) return;
    anim->SetBool(isIdle, false);
    anim->SetBool(isRun, true);
    anim->SetFloat(turnBlend, 0.0f);
    anim->SetFloat(moveBlend, 1.0f);
}

void AnimatorMgr::DoAttack() {
    if (anim != nullptr) anim->SetTrigger(attackTrigger);
}

void AnimatorMgr::Die() {
    if (anim != nullptr) anim->SetBool(isDie, true);
}

void AnimatorMgr::Reborn() {
    if (anim != nullptr) anim->SetBool(isDie, false);
}

// The blend value selects the action, from 0 for eating to 4 for the second skill.
void AnimatorMgr::DoAction(float blend) {
    if (anim == nullptr) return;
    anim->SetTrigger(actionTrigger);
    anim->SetFloat(actionBlend, blend);
}

void AnimatorMgr::DoEat() {
    DoAction(0.0f);
}
void AnimatorMgr::DoDrink() {
    DoAction(1.0f);
}
void AnimatorMgr::DoYell() {
    DoAction(2.0f);
}
void AnimatorMgr::DoSkill1() {
    DoAction(3.0f);
}
void AnimatorMgr::DoSkill2() {
    DoAction(4.0f);
}

void AnimatorMgr::TurnLeft() {
    Turn(-1.0f);
}
void AnimatorMgr::TurnRight() {
    Turn(1.0f);
}

void AnimatorMgr::Turn(float p) {
    if (anim != nullptr) anim->SetFloat(turnBlend, p);
}

void AnimatorMgr::GamePause(bool isPause) {
    if (anim != nullptr) anim->SetSpeed(isPause ? 0.0f : 1.0f);
}

}  // namespace game
