// Placeholder bodies; the behaviour is being written.
#include "game/creatures/FriendAnimal.h"

namespace game {

FriendAnimal::~FriendAnimal() = default;
void FriendAnimal::SetCurHp(float value) {
    EnemyAnimal::SetCurHp(value);
}
void FriendAnimal::Init(int animalId) {
    EnemyAnimal::Init(animalId);
}
void FriendAnimal::InitLv() {}
void FriendAnimal::SetLvData() {}
void FriendAnimal::Upgrade() {}
void FriendAnimal::RefreshLv() {}
void FriendAnimal::OnLateUpdate(float) {}
void FriendAnimal::SetFSM() {}
void FriendAnimal::RegisterPlayer(Animal*) {}
void FriendAnimal::DoAttackAction() {}
void FriendAnimal::Dead() {}
void FriendAnimal::Reborn() {}
void FriendAnimal::WaitForRebornImmediate() {}
void FriendAnimal::CheckPlayerDistance() {}
void FriendAnimal::SetCurExp(int value) {
    m_exp = value;
}
glm::vec3 FriendAnimal::GetFollowPos() const {
    return glm::vec3(0.0f);
}
FriendDinosaurInfoParam FriendAnimal::MakeFriend(SelfAnimal&, int,
                                                 const std::optional<FriendDinosaurInfoParam>&) {
    return friendInfo.value_or(FriendDinosaurInfoParam{});
}
void FriendAnimal::ChaseTarget(Animal*) {}
void FriendAnimal::SetFollowPosImmediate() {}
void FriendAnimal::SetFriendSkin(int, int) {}
void FriendAnimal::SyncRecord() {}

}  // namespace game
