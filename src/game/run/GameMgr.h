// GameMgr: the game scene's manager. It owns the game state, initialises every other manager in
// a fixed order when the scene starts, and drives the per-frame work of the creature, camera,
// character, day-night and effect managers, which have no frame callbacks of their own: each
// call is gated on the game state.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameFlow.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <string_view>

namespace game {

class AnimalMgr;
class CharacterMgr;
class EnvironmentMgr;
class GameData;

class GameMgr : public engine::Component, public GameFlow {
  public:
    DINO_TYPE_NAME(GameMgr)

    using State = GameState;

    static constexpr int kTargetFrameRate = 30;
    /// Seconds between the player's death and the panel that follows it.
    static constexpr float kShowGameEndDelay = 1.0f;
    /// Seconds of play between the game's own save points (a killed app loses at most this).
    static constexpr float kAutosaveSeconds = 120.0f;

    /// The scene's game manager; set at its creation.
    static GameMgr* Instance() { return SceneInstance<GameMgr>::Get(); }

    State gameState = State::UnStart;

    GameMgr() = default;
    ~GameMgr() override;

    /// A run begins: Live, run statistics cleared, revive flag cleared.
    void GameStart() override;
    /// The player died: End, and the panel that follows 1 s after the last call.
    void GameEnd();
    GameState CurrentState() const override { return gameState; }
    /// A new run in place: Live, statistics cleared, the character restarted, revive flag cleared.
    void Restart() override;
    /// Revive in place: Live, the character revived.
    void Reborn() override;
    /// Pause, joystick movement ended, creatures paused.
    void GamePause() override;
    /// Always back to Live (whatever held before the pause); creatures resumed.
    void GameResume() override;

    /// Each frame.
    void UpdateFrame(float dt);
    /// Each physics step, before the physics world steps.
    void FixedUpdateFrame(float fixdt);
    /// After each frame; ends with the game's own save points (two minutes of play, a level-up).
    void LateUpdateFrame(float dt);

    /// Called with each manager's type name right after its Init at scene start, in order.
    engine::Event<std::string_view> startUpStepEvent;

  protected:
    /// The creation steps: frame rate, build settings, advert bridge, daily gifts.
    void Awake() override;
    /// The scene-start steps: the free build's unlock, then every manager's Init.
    void Start() override;
    void OnDestroy() override;

  private:
    /// The run ended by the player's death: the body's fall and the death view still play.
    bool PlayerFalling() const;
    void ShowGameEnd();
    void Autosave(float dt);
    void UnlockFreeBuild();
    /// A saved quit position off the island goes back to the restart point.
    void KeepSavedPositionsOnTheIsland();
    void InitManagers();
    void Step(std::string_view name);

    // Looked up once at scene start: the ticks must not search the registry each frame.
    engine::WeakRef<AnimalMgr> animalMgr;
    engine::WeakRef<EnvironmentMgr> environmentMgr;
    GameData* gameData = nullptr;
    /// Play time since the last save point of the game's own.
    float sinceAutosave = 0.0f;
    /// The level at the last save point: a higher one saves at the end of the frame.
    int savedLevel = 0;
    engine::WeakRef<CharacterMgr> gameEndSource;
    engine::EventHandle gameEndHandle = 0;
};

}  // namespace game
