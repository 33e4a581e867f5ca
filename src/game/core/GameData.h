// GameData: the statistics of the current run that the end screen shows (kills, missions, coins,
// time alive, path length) and the player's map mark. Cleared by ResetData at every (re)start.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

#include <glm/vec3.hpp>

namespace game {

class GameData : public SingletonBase<GameData> {
  public:
    DINO_TYPE_NAME(GameData)

    GameData() = default;

    /// Does nothing: the record starts zeroed and is cleared by ResetData.
    void Init() override {}
    /// Zeroes every count and removes the map mark.
    void ResetData();

    float killCount = 0.0f;
    float missionCount = 0.0f;
    float coinCount = 0.0f;   ///< coins earned from kills this run
    float liveTime = 0.0f;    ///< seconds survived while the game was live
    float moveLength = 0.0f;  ///< world units walked
    /// World position of the player's map mark; the zero vector means no mark is placed.
    glm::vec3 markWorldPos{0.0f};
};

}  // namespace game
