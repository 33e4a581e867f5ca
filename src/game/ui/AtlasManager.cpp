#include "game/ui/AtlasManager.h"

namespace game {

void AtlasManager::Init() {}

}  // namespace game
