#include "game/ui/PopUpManager.h"

namespace game {

void PopUpManager::Init() {}

}  // namespace game
