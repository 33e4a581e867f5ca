/*
 * Defines the Init override with an empty body, so calling it changes nothing.
 */
#include "game/platform/GiftCheckManager.h"

namespace game {

void GiftCheckManager::Init() {}

}  // namespace game
