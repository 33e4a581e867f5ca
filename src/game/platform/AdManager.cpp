#include "game/platform/AdManager.h"

namespace game {

void AdManager::Init() {}

}  // namespace game
