// DataManager: every balance formula of the game — health, attack and energy of the player, of
// companions and of creatures; experience per level; experience and coins for kills and missions;
// the level-up coin award; the starting level of a new companion. Stateless: formulas are
// closed-form in the level, evaluated in 32-bit float in the order written and rounded by
// engine::RoundToInt (halves to even), FloorToInt or CeilToInt. Only the player's spent property
// points and the mission table are read.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

#include <cstdint>
#include <optional>

namespace game {

struct MissionItemData;

class DataManager : public MonoSingletonBase<DataManager> {
  public:
    DINO_TYPE_NAME(DataManager)

    /// Experience factor of a level outside 1..30: makes those levels unreachable.
    static constexpr std::int64_t kUnreachableLevelFactor = 999999999;
    /// The highest level: the one the experience table's last row (level 30) leads to. Level-ups
    /// stop here, and a saved level above it is brought back to it.
    static constexpr std::int32_t kMaxLevel = 31;
    static constexpr std::int32_t kMissionExpBase = 280;
    static constexpr std::int32_t kMissionCoinBase = 140;

    /// Nothing to prepare: the formulas hold no state.
    void Init() override {}

    /// The player's maximum health at a level, with the health points spent.
    std::int32_t GetSelfMaxHpValue(std::int32_t level) const;
    /// Health added by point property points.
    std::int32_t GetAddHp(std::int32_t point) const;
    /// The player's attack at a level, with the attack points spent.
    std::int32_t GetSelfAttackValue(std::int32_t level) const;
    std::int32_t GetAddAttack(std::int32_t point) const;
    /// The player's maximum energy (independent of the level), with the energy points spent.
    std::int32_t GetSelfMaxEnergyValue() const;
    std::int32_t GetAddEnergy(std::int32_t point) const;
    /// A companion's health: one and a half times the player's (spent points included).
    std::int32_t GetFriendMaxHPValue(std::int32_t level) const;
    /// A companion's attack, from the player's (spent points included).
    std::int32_t GetFriendAttackValue(std::int32_t level) const;

    /// 0 for a creature id without coefficients (14, or outside 1..13).
    std::int32_t GetEnemyMaxHpValue(std::int32_t animalID, std::int32_t level) const;
    /// 0 for an id without coefficients and for the harmless kinds (attack coefficient 0).
    std::int32_t GetEnemyMaxAtkValue(std::int32_t animalID, std::int32_t level) const;

    /// Experience needed to pass from level to level + 1.
    std::int32_t GetAnimalCurLvNeedExp(std::int32_t level) const;
    /// Experience needed from level 1 to reach level (0 for level 1 and below); saturates at the
    /// largest 32-bit value.
    std::int32_t GetLevelNeedTotalExp(std::int32_t level) const;
    std::int32_t GetEatAnimalExp() const { return 250; }
    std::int32_t GetKillAnimalExp(std::int32_t animalID, std::int32_t enemyLv) const;
    std::int32_t GetKillAnimalCoinAward(std::int32_t animalID, std::int32_t enemyLevel) const;

    /// Experience for finishing the mission of the record at a player level.
    std::int32_t GetMissionAwardExp(const MissionItemData& missionData, std::int32_t playerLevel) const;
    /// Coins for finishing the mission of the record at a player level.
    std::int32_t GetMissionAwardCoin(const MissionItemData& missionData, std::int32_t playerLevel) const;

    /// Level of a newly recruited companion: a few levels below the player's, at least 1.
    std::int32_t GetFriendInitLevel(std::int32_t playerLevel) const;
    /// Coins offered on reaching level.
    std::int32_t GetSelfUpgradeAward(std::int32_t level) const;

    /// Coefficients of a creature id; nullopt for an id without entry.
    static std::optional<float> HpCoefficient(std::int32_t animalID);
    static std::optional<float> AtkCoefficient(std::int32_t animalID);
    static std::optional<float> RewardCoefficient(std::int32_t animalID);

  private:
    /// Value of one mission target: the creature's reward coefficient, or for any creature
    /// (id 0, 14 or unknown) the target count / 10.
    std::int32_t GetMissionValue(std::int32_t animalID, std::int32_t targetCount, std::int32_t playerLevel,
                                 std::int32_t base) const;
    std::int32_t GetMissionAward(const MissionItemData& missionData, std::int32_t playerLevel,
                                 std::int32_t base) const;
};

}  // namespace game
