/*
 * Idles a companion until its formation slot lies too far away, then hands control to the Follow
 * state.
 */
#include "game/creatures/states/WaitState.h"

#include "engine/core/Assert.h"
#include "engine/scene/Transform.h"
#include "game/creatures/FriendAnimal.h"
#include "game/player/AnimatorMgr.h"

#include <glm/geometric.hpp>

namespace game {

void WaitState::EnterState() {
    if (friendAnimal == nullptr) friendAnimal = dynamic_cast<FriendAnimal*>(enemyAnimal);
    DINO_ASSERT(friendAnimal != nullptr && "WaitState belongs to companions");
    if (friendAnimal == nullptr) return;
    if (friendAnimal->animMgr != nullptr) friendAnimal->animMgr->Idle();
    checkCount = 0.0f;
    // Squared to match the squared length in StateLateUpdate: a radius of 3 is kept as 9. A later
    // change to the companion's radius is seen only on the next entry.
    followDis = friendAnimal->followDis * friendAnimal->followDis;
}

void WaitState::StateLateUpdate(float deltaTime) {
    if (friendAnimal == nullptr) return;
    checkCount += deltaTime;
    if (checkCount < kCheckPeriod) return;
    checkCount = 0.0f;
    const glm::vec3 offset = friendAnimal->GetFollowPos() - friendAnimal->GetTransform()->Position();
    if (glm::dot(offset, offset) > followDis) fsm->ChangeState(StateType::Follow);
}

}  // namespace game
