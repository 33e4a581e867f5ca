#include "game/player/AnimatorEventMgr.h"

#include "game/player/Animal.h"

namespace game {

AnimatorEventMgr::AnimatorEventMgr() {
    // Virtual dispatch at event time, so a derived receiver's AttackStart/AttackEnd take over.
    RegisterHandler("AttackStart", [this](const engine::AnimationEvent&) { AttackStart(); });
    RegisterHandler("Attack", [this](const engine::AnimationEvent&) { Attack(); });
    RegisterHandler("AttackEnd", [this](const engine::AnimationEvent&) { AttackEnd(); });
}

void AnimatorEventMgr::Attack() {
    if (animal != nullptr) animal->Attack();
}

}  // namespace game
