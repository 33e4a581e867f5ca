/*
 * Runs a companion toward its slot, steering each physics step by a heading that Aim refreshes on
 * entry and at each periodic check. The slot may move in between, so the heading can be out of
 * date until the next check.
 */
#include "game/creatures/states/FollowState.h"

#include "engine/core/Assert.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Transform.h"
#include "game/creatures/FriendAnimal.h"
#include "game/creatures/states/Steering.h"
#include "game/player/AnimatorMgr.h"

#include <glm/geometric.hpp>

namespace game {

void FollowState::EnterState() {
    // The machine's link is typed as the base creature; the cast is kept for later entries, and
    // the other hooks do nothing while it is null.
    if (friendAnimal == nullptr) friendAnimal = dynamic_cast<FriendAnimal*>(enemyAnimal);
    DINO_ASSERT(friendAnimal != nullptr && "FollowState belongs to companions");
    if (friendAnimal == nullptr) return;
    if (friendAnimal->animMgr != nullptr) friendAnimal->animMgr->Run();
    maxV = friendAnimal->runSpeed;
    checkCount = 0.0f;
    // Squared to match the dot product in the arrival check: a radius of 3 is stored as 9.
    followDis = friendAnimal->followDis * friendAnimal->followDis;
    Aim();
}

void FollowState::StateFixedUpdate(float deltaTime) {
    if (friendAnimal == nullptr) return;
    engine::Transform& transform = *friendAnimal->GetTransform();
    steering::Step(friendAnimal->rigidBody, transform, maxV, maxV, targetRotation, friendAnimal->rotateSpeed);
    checkCount += deltaTime;
    if (checkCount < kCheckPeriod) return;
    checkCount = 0.0f;
    Aim();
    // Height counts too, so a slot well above or below delays the arrival.
    const glm::vec3 offset = friendAnimal->GetFollowPos() - transform.Position();
    if (glm::dot(offset, offset) <= followDis) fsm->ChangeState(StateType::Wait);
}

void FollowState::ExitState() {
    if (friendAnimal != nullptr && friendAnimal->rigidBody != nullptr)
        friendAnimal->rigidBody->SetVelocityZero();
}

void FollowState::Aim() {
    targetRotation =
        steering::YawToward(friendAnimal->GetTransform()->Position(), friendAnimal->GetFollowPos());
}

}  // namespace game
