/*
 * Returns every field to its declared default; a new field needs its own line.
 */
#include "game/core/GameData.h"

namespace game {

void GameData::ResetData() {
    killCount = 0.0f;
    missionCount = 0.0f;
    coinCount = 0.0f;
    liveTime = 0.0f;
    moveLength = 0.0f;
    markWorldPos = glm::vec3{0.0f};
}

}  // namespace game
