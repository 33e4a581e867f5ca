#include "game/creatures/AnimalMgr.h"

#include "game/creatures/EnemyAnimal.h"
#include "game/player/CharacterMgr.h"

namespace game {

AnimalMgr::~AnimalMgr() = default;

FriendAnimal* AnimalMgr::CreateFriendAnimal(int) {
    return nullptr;
}
EnemyAnimal* AnimalMgr::SpawnAnimal(const MapAnimalSingleDataParam&) {
    return nullptr;
}
void AnimalMgr::CheckAnimalDistance() {}
void AnimalMgr::RefreshAllAnimalLv() {}
void AnimalMgr::WaitForReborn(EnemyAnimal*) {}
void AnimalMgr::Reborn(EnemyAnimal*) {}
void AnimalMgr::Forget(EnemyAnimal*) {}
void AnimalMgr::CreateAllAnimal() {}
void AnimalMgr::QualityChange(DevicesQualityLevel) {}

void AnimalMgr::Init() {
    if (CharacterMgr::Instance != nullptr) CharacterMgr::Instance->Init();
}

void AnimalMgr::UpdateFrame(float) {
    ++updateFrameCount;
}

void AnimalMgr::FixedUpdateFrame(float) {
    ++fixedUpdateFrameCount;
}

void AnimalMgr::LateUpdateFrame(float) {
    ++lateUpdateFrameCount;
}

void AnimalMgr::GamePause() {
    isPaused = true;
}

void AnimalMgr::GameResume() {
    isPaused = false;
}

}  // namespace game
