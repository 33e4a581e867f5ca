#include "game/platform/PlatformSetting.h"

namespace game {

void PlatformSetting::Init() {}

}  // namespace game
