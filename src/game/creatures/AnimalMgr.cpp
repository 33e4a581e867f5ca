#include "game/creatures/AnimalMgr.h"

#include "game/player/CharacterMgr.h"

namespace game {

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
