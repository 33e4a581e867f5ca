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

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class SelfAnimal;

class AnimalMgr : public MonoSingletonBase<AnimalMgr>, public ICompanionSpawner {
  public:
    DINO_TYPE_NAME(AnimalMgr)

    /// Seconds between two sleep and wake tests.
    static constexpr float checkTimeStep = 3.0f;

    /// Walks over the lists that may nest (a creature's tick reaching back into the manager).
    static constexpr std::size_t kMaxWalkDepth = 4;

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
    /// Every body this manager made, in creation order; a body handed out again by the pool keeps
    /// its first place, so the index names a creature for good (the automation driver's ids).
    const std::vector<EnemyAnimal*>& GetPopulation() const { return population; }
    engine::Transform* PlayerTrans() const { return playerTrans; }
    /// Whether a creature is in the active list, or in the respawn queue.
    bool IsActiveListed(const EnemyAnimal* ea) const;
    bool IsQueued(const EnemyAnimal* ea) const;

    /// Ticks received, for tests and the automation driver's state dump.
    std::int64_t updateFrameCount = 0;
    std::int64_t fixedUpdateFrameCount = 0;
    std::int64_t lateUpdateFrameCount = 0;
    bool isPaused = false;
    float checkTimeCount = 0.0f;

  protected:
    void OnDestroy() override;

  private:
    /// One walk in progress over a list: the visited index and the end fixed when it began.
    struct Walk {
        std::vector<EnemyAnimal*>* list = nullptr;
        std::ptrdiff_t index = 0;
        std::ptrdiff_t end = 0;
    };

    void CreateAllAnimal();
    void QualityChange(DevicesQualityLevel level);
    /// The body of a kind from the pool under this manager, with its map icon; none when the
    /// kind or its body is unknown.
    EnemyAnimal* CreateBody(int animalId);
    /// The player's animal: the one Init found, else the character's in the scene; none without one.
    Animal* Player();
    /// Init at the entry, the player registered, appended to the active list.
    void AddSpawned(EnemyAnimal* animal, const MapAnimalSingleDataParam& entry);
    /// Visits the creatures that were in the list when the walk began and are still in it when
    /// their turn comes, each once; those added meanwhile wait for the next walk.
    template <typename F>
    void ForEach(std::vector<EnemyAnimal*>& list, F&& visit);
    /// Removes a creature from a list, keeping the walks over it on course.
    bool RemoveFrom(std::vector<EnemyAnimal*>& list, EnemyAnimal* ea);
    void Unsubscribe();

    engine::Transform* playerTrans = nullptr;
    Animal* playerAnimal = nullptr;
    std::vector<EnemyAnimal*> enemyAnimalList;
    std::vector<EnemyAnimal*> waitRebornAnimalList;
    std::vector<EnemyAnimal*> population;
    std::uint64_t qualityHandle = 0;
    std::uint64_t levelHandle = 0;
    engine::WeakRef<SelfAnimal> levelSource;
    std::array<Walk, kMaxWalkDepth> walks{};
    std::size_t walkDepth = 0;
};

}  // namespace game
