// GameOperations: what the program (its automation driver, its window) asks of a running game
// beyond the player's own input: a JSON snapshot of the game's state, and setting the level.
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

namespace game {

/// The run's state as the driver's `dump` writes it: frame, time, game state, day phase, the
/// player (position, level, vitals), the run's statistics, the creatures' counts and the save.
nlohmann::json GameSnapshot(engine::World& world);

/// Sets the saved level and, with the player in the scene, its statistics and next requirement
/// as a level-up would.
void SetPlayerLevel(int level);

}  // namespace game
