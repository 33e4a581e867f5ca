// GameFlow: what the screens may ask of the run: start, restart, revive, pause and resume, and
// what state it is in. The game scene's manager implements it and publishes itself here, so the
// screens (which sit below the run in the layering) reach it without knowing the manager.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

namespace game {

class GameFlow {
  public:
    DINO_TYPE_NAME(GameFlow)

    /// The running game's flow; null outside the game scene.
    static GameFlow* Instance() { return SceneInstance<GameFlow>::Get(); }

    virtual ~GameFlow() = default;

    /// A run begins.
    virtual void GameStart() = 0;
    /// A new run in place: statistics cleared, the character restarted, revive flag cleared.
    virtual void Restart() = 0;
    /// Revive in place.
    virtual void Reborn() = 0;
    /// Pause (the joystick's movement ends, creatures stop).
    virtual void GamePause() = 0;
    /// Back to live play.
    virtual void GameResume() = 0;
    virtual GameState CurrentState() const = 0;
};

}  // namespace game
