#include "game/creatures/HpSliderManager.h"

namespace game {

void HpSliderManager::Init() {}

}  // namespace game
