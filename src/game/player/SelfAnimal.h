// SelfAnimal: the player's dinosaur. Gauges (hunger, thirst, energy, health, experience) with
// clamps and change callbacks, the vitals timers, levelling up, death and revival; its actions
// (bite, eat, drink, yell, skills), the 0.5 s surroundings checks and the companion slots.
// Creatures and companions are reached through the interfaces of CreatureLinks.h.
#pragma once

#include "engine/core/Event.h"
#include "game/data/GameEnums.h"
#include "game/data/PlayerDataParam.h"
#include "game/player/Animal.h"

#include <array>
#include <optional>
#include <string>

namespace game {

class ICompanion;
class IPreyCreature;
class ICompanionSpawner;

/// Pop-up kinds the dinosaur shows.
enum class SelfPopUp { BeDamage, Exp, Hunger, Thirsty };

class SelfAnimal : public Animal {
  public:
    static constexpr int kWaterLayer = 4;
    static constexpr int kGroundLayer = 10;
    static constexpr float kWaterRayLength = 0.8f;
    static constexpr float kDrinkRayAhead = 1.5f;
    static constexpr float kDrinkRayLength = 2.0f;
    static constexpr float kDetectPeriod = 0.5f;
    static constexpr float kAttackEnergy = 3.0f;
    static constexpr float kYellEnergy = 5.0f;
    static constexpr float kSkill1Energy = 15.0f;
    static constexpr float kSkill2Energy = 30.0f;
    static constexpr float kDrinkThirst = 30.0f;
    static constexpr int kFriendSlots = 3;

    SelfAnimal() = default;

    // Gauges: reading answers the stored value; writing clamps, stores and calls the callback.
    float curHunger() const { return m_Hunger; }
    void SetCurHunger(float value);
    float curThirsty() const { return m_Thirsty; }
    void SetCurThirsty(float value);
    float curEnergy() const { return m_Energy; }
    void SetCurEnergy(float value);
    float curHp() const override { return m_Hp; }
    void SetCurHp(float value) override;
    /// Unclamped; reaching nextLvExp levels up (possibly several times, never past the last level).
    float curExp() const { return m_exp; }
    void SetCurExp(float value);
    bool isInWater() const { return m_isInWater; }
    void SetIsInWater(bool value);

    void Init(int animalId) override;
    /// Attack, maximum health and energy at the current level; refills health and energy.
    void RefreshProperty();
    void OnLateUpdate(float dt) override;
    /// One level up, and more while the remainder still completes the starting requirement;
    /// nothing at the last level.
    void Upgrade() override;
    void Dead() override;
    void Reborn() override;
    void HpRecover() { SetCurHp(maxHp); }

    /// One unit behind the pivot, against the facing.
    glm::vec3 GetDetectPos() const override;
    /// Runs the sector hit with the player's own callbacks (retarget companions; kill experience).
    void DetectAttackEnemy(float range, float angle, float damage, const AnimalAction* attackAction = nullptr,
                           const AnimalAction* killAction = nullptr) override;
    bool BeAttack(float damage, Animal* attacker) override;

    // Surroundings checks (every 0.5 s from OnLateUpdate).
    void DetectWater();
    bool DetectMakeFriend();
    bool DetectEatEnemy();
    bool DetectCanDrink();

    // Animation-event actions.
    void Attack() override;
    void Eat();
    void Drink();
    void Yell();
    void Skill1();
    void Skill2();
    /// Recruit attempt (the recruit button).
    void MakeFriend();
    /// "TX_Hit_Self" on the body, when a creature takes one of our hits.
    void PlayAttackEffect();

    // Companions.
    bool IsCanMakeFriend() const;
    /// Companions allowed at a player level.
    static int AllowedFriends(int level);
    void FriendDead(ICompanion& companion);
    void ResetFriendPos();
    ICompanion* GetFriendAnimal(int friendID) const {
        return friendAnimalList[static_cast<std::size_t>(friendID)];
    }
    void AddBloodForAll();
    int GetEmptyFriendIndex() const;
    int FriendCount() const { return friendCount; }
    /// Installed by the creature population before Init.
    void SetCompanionSpawner(ICompanionSpawner* spawner) { companionSpawner = spawner; }

    float maxHunger = 0.0f;
    float maxThirsty = 0.0f;
    float maxEnergy = 0.0f;
    float nextLvExp = 0.0f;
    float yellRange = 0.0f;
    float dizzyRange = 0.0f;
    float skill1Range = 0.0f;
    float skill1Angle = 0.0f;
    float skill1Ap = 0.0f;
    float skill2Range = 0.0f;
    float skill2Angle = 0.0f;
    float skill2Ap = 0.0f;
    /// True while an action clip runs: no movement and no new actions.
    bool isForceStopMove = false;

    // Change callbacks (current, maximum; for experience: current, needed). Init drops subscribers.
    engine::Event<float, float> HungerChangeAction;
    engine::Event<float, float> ThirstyChangeAction;
    engine::Event<float, float> EnergyChangeAction;
    engine::Event<float, float> HpChangeAction;
    engine::Event<float, float> ExpChangeAction;
    engine::Event<bool> animalInWaterChange;

    // Outward notifications of the rest of the game (kept across Init).
    /// Before the dinosaur's own level changes: every creature refreshes its level.
    engine::Event<> RefreshAllAnimalLv;
    /// After a level-up: the saved level (analytics "level" and the HUD).
    engine::Event<int> LevelUpReported;
    engine::Event<> DeadEvent;
    engine::Event<bool> MakeFriendBtnState;
    engine::Event<bool> EatBtnState;
    engine::Event<bool> DrinkBtnState;
    /// (kind, text, world position)
    engine::Event<SelfPopUp, const std::string&, glm::vec3> PopUpTip;
    engine::Event<> BeAttackEffect;
    /// (mission type, animal id, count)
    engine::Event<MissionType, int, int> MissionCheck;
    /// (shake time, low value, high value)
    engine::Event<float, float, float> CameraShake;

    // Timers, readable for the HUD and tests.
    float hungerCT = 0.0f;
    float thirstyCT = 0.0f;
    float energyCT = 0.0f;
    float energyReduceCT = 0.0f;
    float hpReduceCT = 0.0f;
    float hpCT = 0.0f;
    float detectEatCount = 0.0f;

  private:
    void SetData();
    void InitFriend();
    void SetFriendAttackTarget(Animal* animal);
    void AddFriendExp(int exp);
    /// First prey in the eat sector that can be eaten, or null.
    IPreyCreature* FindEdible();
    ICompanion* FindRecruit();
    void ShakeCamera(float time);
    void ShowPopUp(SelfPopUp kind, float value);
    /// The spawned body (effects play on it), or this object before the body exists.
    engine::GameObject* BodyObject();

    float m_Hunger = 0.0f;
    float m_Thirsty = 0.0f;
    float m_Energy = 0.0f;
    float m_exp = 0.0f;
    bool m_isInWater = false;
    std::array<std::optional<FriendDinosaurInfoParam>, kFriendSlots>* friendsData = nullptr;
    std::array<ICompanion*, kFriendSlots> friendAnimalList{};
    int friendCount = 0;
    ICompanionSpawner* companionSpawner = nullptr;
    AnimalAction retargetAction;
    AnimalAction killExpAction;
};

}  // namespace game
