// Placeholder bodies; the behaviour is being written.
#include "game/creatures/EnemyAnimal.h"

namespace game {

EnemyAnimal::~EnemyAnimal() = default;
void EnemyAnimal::Init(const MapAnimalSingleDataParam& animalParam) {
    animalData = animalParam;
    Init(animalParam.animalId);
}
void EnemyAnimal::Init(int animalId) {
    Animal::Init(animalId);
}
void EnemyAnimal::SetLvData() {}
void EnemyAnimal::RefreshLv() {}
void EnemyAnimal::SetFSM() {}
void EnemyAnimal::RegisterPlayer(Animal*) {}
void EnemyAnimal::DoAttackAction() {}
void EnemyAnimal::CheckPlayerDistance() {}
void EnemyAnimal::WaitForRebornImmediate() {}
void EnemyAnimal::Upgrade() {}
bool EnemyAnimal::BeAttack(float, Animal*) {
    return false;
}
void EnemyAnimal::OnUpdate(float) {}
void EnemyAnimal::OnLateUpdate(float) {}
void EnemyAnimal::OnFixedUpdate(float) {}
void EnemyAnimal::GamePause() {}
void EnemyAnimal::GameResume() {}
void EnemyAnimal::Reborn() {}
void EnemyAnimal::Dead() {}
bool EnemyAnimal::CheckChaseDistance() {
    return false;
}
bool EnemyAnimal::CheckAttackTargetDistance() {
    return false;
}
bool EnemyAnimal::CheckAttackTargetDistanceDetail(bool& disEnough, bool& angleEnough, bool& tooClose) {
    disEnough = angleEnough = tooClose = false;
    return false;
}
void EnemyAnimal::ChangeState(StateType) {}
void EnemyAnimal::ChangeDiffState(StateType) {}
void EnemyAnimal::WaitForRebornUpdateFrame(float) {}
void EnemyAnimal::WaitForReborn() {}
bool EnemyAnimal::CanBeEat() const {
    return isDead && !isWaitForReborn;
}
void EnemyAnimal::BeEat() {}
void EnemyAnimal::Dizzy() {}
void EnemyAnimal::BeYell() {}
glm::vec3 EnemyAnimal::HomePos() const {
    return animalData ? animalData->pos : initPos;
}
void EnemyAnimal::SetData() {}
void EnemyAnimal::DetectEnemy(float) {}

}  // namespace game
