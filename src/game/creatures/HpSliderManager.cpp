// Placeholder bodies; the behaviour is being written.
#include "game/creatures/HpSliderManager.h"

namespace game {

void HpSliderManager::Init() {}
HeadHpSlider* HpSliderManager::SpawnHpSlider() {
    return nullptr;
}
void HpSliderManager::RecyleHpSlider(HeadHpSlider*) {}

}  // namespace game
