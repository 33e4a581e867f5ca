// EnemyAnimal: every animal on the island that is not the player's dinosaur. Adds to the Animal
// base the stats of the creature table, a level that follows the player's, a state machine with
// the idle, patrol, chase, attack, escape, dizzy and death behaviours, sensing of the player every
// 0.5 s, reactions to hits, yells and stuns, death with its rewards, the sinking corpse that can
// be eaten, sleep far from the player, and respawn at the spawn point. The population (AnimalMgr)
// creates, ticks, sleeps, wakes and respawns these.
#pragma once

#include "engine/core/TypeName.h"
#include "game/creatures/FSM.h"
#include "game/creatures/MapAnimalData.h"
#include "game/creatures/StateType.h"
#include "game/data/GameEnums.h"
#include "game/player/Animal.h"
#include "game/player/CreatureLinks.h"

#include <glm/vec3.hpp>

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class Collider;
class RigidBody;
class Transform;
}  // namespace engine

namespace game {

class AnimatorMgr;
class HeadHpSlider;
class MapIcon;

class EnemyAnimal : public Animal, public IPreyCreature {
  public:
    DINO_TYPE_NAME(EnemyAnimal)

    using Machine = FSM<EnemyAnimal>;

    /// Sensing period of the player (fleeing and aggressive kinds).
    static constexpr float kDetectPeriod = 0.5f;
    /// Experience for eating a carcass, whatever the kind.
    static constexpr float kEatExp = 250.0f;
    /// Squared distance under which a target in reach is too close (about 1.73 units).
    static constexpr float kTooCloseSqr = 3.0f;
    /// Facing tolerance of a strike, in degrees.
    static constexpr float kStrikeAngle = 10.0f;
    /// The corpse sinks this far over kSinkTime seconds before it vanishes.
    static constexpr float kSinkDepth = 2.0f;
    static constexpr float kSinkTime = 8.0f;

    EnemyAnimal() = default;
    ~EnemyAnimal() override;

    // --- Initialisation (the population calls Init(entry) right after taking the body) ---
    /// Stores the spawn entry, then Init(entry.animalId).
    virtual void Init(const MapAnimalSingleDataParam& animalParam);
    void Init(int animalId) override;
    /// Full health and the rewards at the current level.
    virtual void SetLvData();
    /// On the player's level-up: re-level only at full health and alive.
    virtual void RefreshLv();
    /// Builds the state machine for the kind and enters Idle.
    virtual void SetFSM();
    /// The player becomes the target.
    virtual void RegisterPlayer(Animal* player);
    /// One strike of the attack state (or back to Chase / Idle).
    virtual void DoAttackAction();
    /// Sleep and wake test against the player's distance (every 3 s from the population).
    virtual void CheckPlayerDistance();
    /// Hidden, inactive, queued for respawn.
    virtual void WaitForRebornImmediate();

    // --- Effects over the head ---
    /// The effects are authored for a head this high (a raptor's); they grow and shrink with it.
    static constexpr float kEffectReferenceHeight = 1.5f;
    /// Bounds of the effects' size against that reference.
    static constexpr float kEffectMinScale = 0.6f;
    static constexpr float kEffectMaxScale = 2.5f;
    /// The top of the head in the root's frame: over the generated body's head when the body
    /// wears one (windowed runs), else the top of its own colliders over their centre.
    glm::vec3 HeadTop() const;
    /// Puts the effect anchor at HeadTop with a world scale that follows the head's height, and
    /// returns its object (null for a body without one). Called when an effect starts: the
    /// generated body may have been put on after Init.
    engine::GameObject* PlaceEffectAnchor();

    void Upgrade() override;
    bool BeAttack(float damage, Animal* attacker) override;
    void OnUpdate(float dt) override;
    void OnLateUpdate(float dt) override;
    void OnFixedUpdate(float dt) override;
    void GamePause() override;
    void GameResume() override;
    void Reborn() override;
    void Dead() override;

    // --- Tests the states use ---
    /// Beyond chaseRange of the spawn point: back to Patrol (never for recruitable kinds).
    bool CheckChaseDistance();
    bool CheckAttackTargetDistance();
    /// Range, 10-degree facing and too-close tests against the target; switches to Attack when in
    /// range and facing. Logs "No target!" and answers false without a target.
    bool CheckAttackTargetDistanceDetail(bool& disEnough, bool& angleEnough, bool& tooClose);

    // --- Guarded state requests ---
    /// Only while active and alive; re-enters the state when it is the running one.
    void ChangeState(StateType type);
    /// Only while active and alive, and only to a state other than the running one.
    void ChangeDiffState(StateType type);

    // --- Corpse and respawn ---
    /// Frame tick while queued; respawns when rebornCount reaches the entry's rebornTime.
    void WaitForRebornUpdateFrame(float dt);
    /// Starts the sinking corpse (once).
    void WaitForReborn();

    // --- IPreyCreature ---
    bool CanBeEat() const override;
    void BeEat() override;
    float RecoverHunger() const override { return recoverHunger; }
    float RecoverHp() const override { return recoverHp; }
    float EatExp() const override { return eatExp; }
    float KillExp() const override { return killExp; }
    void Dizzy() override;
    void BeYell() override;

    // --- Reads for states, the population, the HP bar and the automation driver ---
    engine::Transform* GetTransform() const { return mTransform; }
    /// Spawn point, or the position at Init for a creature created without an entry.
    glm::vec3 HomePos() const;
    bool HasSpawnEntry() const { return animalData.has_value(); }
    /// The state machine, or none before SetFSM.
    Machine* GetFSM() const { return fsm.get(); }

    StateType curStateType = StateType::Idle;
    AnimatorMgr* animMgr = nullptr;
    engine::RigidBody* rigidBody = nullptr;
    EnemyAnimalType enemyAnimalType = EnemyAnimalType::Neutral;
    engine::Transform* playerTrans = nullptr;
    MapIcon* mapIcon = nullptr;
    engine::Transform* attackTarget = nullptr;
    Animal* attackTargetAnimal = nullptr;
    engine::Collider* animalCollider = nullptr;
    std::optional<MapAnimalSingleDataParam> animalData;
    float rebornCount = 0.0f;
    float modelScale = 1.0f;
    bool isWaitForReborn = false;
    float patrolRange = 0.0f;
    float chaseRange = 0.0f;
    float enemyDetectRange = 0.0f;
    float escapeTime = 0.0f;
    float attackSpeed = 0.0f;
    float recoverHunger = 0.0f;
    float recoverHp = 0.0f;
    float killExp = 0.0f;
    float eatExp = 0.0f;
    int killCoin = 0;
    HeadHpSlider* hpSlider = nullptr;
    /// The anchor of the effects over the head (the model's "effect" child); PlaceEffectAnchor
    /// puts it in place.
    engine::Transform* effectParent = nullptr;
    bool isGetNewTarget = false;
    float detectCountTime = 0.0f;
    /// Seconds left of the mark over the head of a hunter that just noticed the player (0: none).
    float noticeMarkTime = 0.0f;
    static constexpr float kNoticeMarkSeconds = 1.5f;
    /// The sound a hunter makes when it notices the player (an item of the audio container).
    static constexpr const char* kNoticeSound = "growl";

  protected:
    /// The level a respawned creature comes back with: the player's, at full health.
    virtual void RebornLevel() { Upgrade(); }

    std::unique_ptr<Machine> fsm;
    /// Where Init placed a creature without a spawn entry (its home for patrol and leash).
    glm::vec3 initPos{0.0f};
    /// The player's dinosaur as RegisterPlayer gave it (none when it was not the player's).
    SelfAnimal* playerAnimal = nullptr;
    /// The player's dinosaur: the registered one, else the scene's character.
    SelfAnimal* PlayerAnimal() const;

  private:
    void SetData();
    void DetectEnemy(float dt);
    /// A hunter starts chasing the player it noticed: the mark over its head and the growl.
    void NoticePlayer();
    /// Takes the body and every collider of the creature's object in or out of the physics world.
    void SetBodyInWorld(bool inWorld);

    /// Every collider of the creature's object (a body may be made of several); found at Init.
    std::vector<engine::Collider*> bodyColliders;
};

}  // namespace game
