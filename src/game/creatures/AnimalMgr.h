// AnimalMgr: the creature population (spawn points, sleep, wake, respawn). Init first brings up
// the player character, whose own set-up restores the saved companions. The game manager drives
// the three ticks while the game is live, and pauses and resumes the creatures with the game.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

#include <cstdint>

namespace game {

class AnimalMgr : public MonoSingletonBase<AnimalMgr> {
  public:
    DINO_TYPE_NAME(AnimalMgr)

    /// Initialises the player character, then the creatures.
    void Init() override;
    void UpdateFrame(float dt);
    void FixedUpdateFrame(float fixdt);
    void LateUpdateFrame(float dt);
    /// Pauses or resumes every active creature.
    void GamePause();
    void GameResume();

    /// Ticks received, for tests and the automation driver's state dump.
    std::int64_t updateFrameCount = 0;
    std::int64_t fixedUpdateFrameCount = 0;
    std::int64_t lateUpdateFrameCount = 0;
    bool isPaused = false;
};

}  // namespace game
