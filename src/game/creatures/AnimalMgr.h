// AnimalMgr: the creature population. Init brings up the player character (whose own set-up
// restores the saved companions through CreateFriendAnimal), then creates one creature per
// entry of the spawn document. The game manager drives the three ticks while the game is live;
// every 3 s far creatures sleep and near ones wake; dead ones wait in the respawn queue.
// A creature is in exactly one of the two lists, and the walks over them stay valid when the
// creature being visited moves from one list to the other.
#pragma once

#include "engine/core/TypeName.h"
#include "game/creatures/FriendAnimal.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"
#include "game/player/CreatureLinks.h"

#include <cstdint>
#include <vector>

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class AnimalMgr : public MonoSingletonBase<AnimalMgr>, public ICompanionSpawner {
  public:
    DINO_TYPE_NAME(AnimalMgr)

    /// Seconds between two sleep and wake tests.
    static constexpr float checkTimeStep = 3.0f;

    ~AnimalMgr() override;

    /// Initialises the player character, then the creatures of the spawn document.
    void Init() override;
    /// A companion body without a spawn entry (companions restored from the save).
    FriendAnimal* CreateFriendAnimal(int animalId) override;
    /// A creature of a kind at a spawn entry, outside the spawn document (automation, tests).
    EnemyAnimal* SpawnAnimal(const MapAnimalSingleDataParam& entry);

    void UpdateFrame(float dt);
    void FixedUpdateFrame(float fixdt);
    void LateUpdateFrame(float dt);
    /// Sleep and wake test of every active creature.
    void CheckAnimalDistance();
    /// The player levelled up: every active creature refreshes its level.
    void RefreshAllAnimalLv();
    void GamePause();
    void GameResume();

    /// Active list to respawn queue, and back.
    void WaitForReborn(EnemyAnimal* ea);
    void Reborn(EnemyAnimal* ea);
    /// A companion body without a spawn entry went back to the pool: it leaves both lists.
    void Forget(EnemyAnimal* ea);

    const std::vector<EnemyAnimal*>& GetEnemyAnimalList() const { return enemyAnimalList; }
    const std::vector<EnemyAnimal*>& GetWaitRebornAnimalList() const { return waitRebornAnimalList; }
    engine::Transform* PlayerTrans() const { return playerTrans; }

    /// Ticks received, for tests and the automation driver's state dump.
    std::int64_t updateFrameCount = 0;
    std::int64_t fixedUpdateFrameCount = 0;
    std::int64_t lateUpdateFrameCount = 0;
    bool isPaused = false;
    float checkTimeCount = 0.0f;

  private:
    void CreateAllAnimal();
    void QualityChange(DevicesQualityLevel level);

    engine::Transform* playerTrans = nullptr;
    std::vector<EnemyAnimal*> enemyAnimalList;
    std::vector<EnemyAnimal*> waitRebornAnimalList;
    std::uint64_t qualityHandle = 0;
};

}  // namespace game
