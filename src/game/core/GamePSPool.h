// GamePSPool: short visual effects drawn from the object pool "GamePSPool". A request names the
// effect, its parent, delay and lifetime; the after-frame step starts it when its delay is over
// and gives it back when its lifetime is over. Only the owner's ticks move the times, so effects
// freeze while the game is paused.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "game/core/GamePSParam.h"
#include "game/data/SingletonBase.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class ObjectPool;
}

namespace game {

class ParticleEffect;

class GamePSPool : public engine::Component {
  public:
    DINO_TYPE_NAME(GamePSPool)

    static constexpr std::string_view kPoolName = "GamePSPool";
    /// Prefab folder of the effects: "Effect/<name>".
    static constexpr std::string_view kPrefabFolder = "Effect/";
    /// Every effect the game plays; each is a template of the pool.
    static constexpr std::array<std::string_view, 15> kEffectNames = {
        "TX_Upgrade",       "TX_Hit_Self",      "TX_Strike",        "TX_Fireworks", "TX_Dandelion",
        "TX_Glowworm",      "TX_Die_Smoke",     "TX_Run_Smoke",     "TX_Water",     "TX_yell_Smoke",
        "TX_Skill01_Smoke", "TX_Skill02_Water", "TX_Skill02_Smoke", "FX_Dizzy",     "TX_Sneer"};

    /// The scene's effect pool; set when the component wakes.
    static GamePSPool* Instance() { return SceneInstance<GamePSPool>::Get(); }

    GamePSPool() = default;
    ~GamePSPool() override;

    /// Takes the pool "GamePSPool" (creating it with the effect templates) and clears the list.
    void Init();

    /// Spawns the effect and registers the request; it starts in the next after-frame step (after
    /// its delay; a request played before starts without one).
    /// Null (with the error "No this PS : <name>") when the pool has no such effect.
    ParticleEffect* PlayPS(const std::shared_ptr<GamePSParam>& psParam);
    /// For requests the caller does not keep.
    ParticleEffect* PlayPS(GamePSParam psParam);
    /// Gives the effect back at once; nothing for a request without an instance.
    void Recycle(const std::shared_ptr<GamePSParam>& psParam);
    /// Recycles the oldest registered effect of that name; false when none.
    bool TryRecycle(std::string_view psName);
    /// Pauses or resumes every registered effect (the game's pause stops the ticks instead).
    void GamePause(bool isPause);

    /// Starts due effects and recycles expired ones; called after each frame unless paused.
    void LateUpdateFrame(float dt);

    /// The active requests, in the order they were played.
    const std::vector<std::shared_ptr<GamePSParam>>& PSList() const { return psList; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void StartEffect(GamePSParam& param);
    void RecycleAt(std::size_t index);

    engine::ObjectPool* gamePSPool = nullptr;
    std::vector<std::shared_ptr<GamePSParam>> psList;
};

}  // namespace game
