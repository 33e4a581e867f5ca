/*
 * Turns levels, creature ids and spent property points into whole-number stats, needs and awards.
 * Creature formulas look up a row of one constant table and scale a level curve by it; player
 * formulas add the points read from the save record, and companion stats are derived from the
 * finished player stats. Mission awards pass from the experience and coin calls through
 * GetMissionAward to GetMissionValue, with only the base differing. Results are computed afresh on
 * each call, so they follow the save record as it stands at that moment.
 */
#include "game/data/DataManager.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataParam.h"
#include "game/data/tables/MissionData.h"

#include <array>
#include <limits>

// The formulas are written so that each floating-point operation is one single-precision step in
// the written order; the build uses strict ISO C++ (no -ffast-math, no contraction into FMA).

namespace game {
namespace {

// Multipliers of one creature on the shared level curves. The reward factor scales kill
// experience, kill coins and mission awards alike, so changing it moves all three.
struct Coefficients {
    float hp;
    float atk;
    float reward;
};

// By creature id 1..13; the player's kind (14) and every other id have no entry.
constexpr std::array<Coefficients, 13> kCoefficients{{
    {0.17f, 0.0f, 0.09f},   // 1 wugui_yellow
    {0.17f, 0.0f, 0.09f},   // 2 wugui_green
    {0.68f, 0.46f, 0.37f},  // 3 shicaolong
    {0.26f, 0.0f, 0.18f},   // 4 juxi
    {0.51f, 0.93f, 0.53f},  // 5 meihelong
    {0.85f, 1.55f, 0.71f},  // 6 eyu
    {1.19f, 2.4f, 1.03f},   // 7 jianlong
    {0.8f, 1.55f, 1.05f},   // 8 xunmenglong
    {1.36f, 2.71f, 1.2f},   // 9 jialong
    {1.36f, 3.1f, 1.51f},   // 10 niulong
    {1.53f, 3.1f, 1.38f},   // 11 sanjiaolong
    {1.7f, 2.79f, 1.86f},   // 12 leilong
    {1.36f, 3.72f, 2.08f},  // 13 jilong
}};

// Id n is row n - 1, so the rows must stay in id order. Null marks an id without a row, and
// callers test for it before reading a coefficient.
const Coefficients* FindCoefficients(std::int32_t animalID) {
    if (animalID < 1 || animalID > static_cast<std::int32_t>(kCoefficients.size())) return nullptr;
    return &kCoefficients[static_cast<std::size_t>(animalID - 1)];
}

// k(L) of the experience segments.
std::int64_t NeedExpFactor(std::int64_t level) {
    // Each segment is its own straight line over five levels: level 1 gives 2287 - 197 = 2090,
    // level 30 gives 168270 - 82763 = 85507.
    if (level >= 1 && level <= 5) return 2287 * level - 197;
    if (level >= 6 && level <= 10) return 2969 * level - 8813;
    if (level >= 11 && level <= 15) return 3624 * level - 21102;
    if (level >= 16 && level <= 20) return 4289 * level - 37538;
    if (level >= 21 && level <= 25) return 4944 * level - 58047;
    if (level >= 26 && level <= 30) return 5609 * level - 82763;
    return DataManager::kUnreachableLevelFactor;
}

// Clamps to the 32-bit range. Callers must do their sums in 64 bits first, since a signed 32-bit
// overflow would be undefined before the clamp could see it.
std::int32_t Saturate32(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// Exact up to 2^24 in magnitude; larger integers are rounded to a nearby float.
float F(std::int32_t value) {
    return static_cast<float>(value);
}

// The player's spent property points, from the save record.
const SelfDinosaurInfoParam& SpentPoints() {
    return PlayerData::Instance().playerData.selfDinosaurInfo;
}

}  // namespace

std::optional<float> DataManager::HpCoefficient(std::int32_t animalID) {
    const Coefficients* c = FindCoefficients(animalID);
    return c ? std::optional<float>(c->hp) : std::nullopt;
}

// An empty result differs from a coefficient of 0: id 1 gives 0.0 (harmless), id 14 gives nullopt
// (no entry).
std::optional<float> DataManager::AtkCoefficient(std::int32_t animalID) {
    const Coefficients* c = FindCoefficients(animalID);
    return c ? std::optional<float>(c->atk) : std::nullopt;
}

std::optional<float> DataManager::RewardCoefficient(std::int32_t animalID) {
    const Coefficients* c = FindCoefficients(animalID);
    return c ? std::optional<float>(c->reward) : std::nullopt;
}

// The level part is rounded before the whole-number bonus is added: level 10 gives 255 - 41.6 +
// 105.25 = 318.65, so 319 with no points spent.
std::int32_t DataManager::GetSelfMaxHpValue(std::int32_t level) const {
    const float l = F(level);
    const std::int32_t base = engine::RoundToInt(l * (2.55f * l) + l * -4.16f + 105.25f);
    return Saturate32(std::int64_t{base} + GetAddHp(SpentPoints().curHpProperty));
}

// Each attack point adds exactly 1, the same rate as GetAddAttack; level 10 gives 50.82, so 51
// before points.
std::int32_t DataManager::GetSelfAttackValue(std::int32_t level) const {
    const std::int32_t base = engine::RoundToInt(4.98f * F(level) + 1.02f);
    return Saturate32(std::int64_t{base} + SpentPoints().curAtkProperty);
}

// Repeats the rate of 5 per point from GetAddEnergy on a base of 100, so the two must change
// together; 10 points give 150.
std::int32_t DataManager::GetSelfMaxEnergyValue() const {
    return Saturate32(std::int64_t{SpentPoints().curEnergyProperty} * 5 + 100);
}

std::int32_t DataManager::GetFriendMaxHPValue(std::int32_t level) const {
    return engine::FloorToInt(F(GetSelfMaxHpValue(level)) * 1.5f);
}

// The share is rounded up before the flat 5 is added: a player attack of 51 gives 15.3, then 16,
// then 21.
std::int32_t DataManager::GetFriendAttackValue(std::int32_t level) const {
    return Saturate32(std::int64_t{engine::CeilToInt(F(GetSelfAttackValue(level)) * 0.3f)} + 5);
}

std::int32_t DataManager::GetAddHp(std::int32_t point) const {
    // Without this exit the constant term alone would grant ceil(4.18) = 5 health for no points; 1
    // point gives ceil(2.99) = 3.
    if (point == 0) return 0;
    const float p = F(point);
    return engine::CeilToInt(p * (0.68f * p) + p * -1.87f + 4.18f);
}

std::int32_t DataManager::GetAddAttack(std::int32_t point) const {
    return point;
}

std::int32_t DataManager::GetAddEnergy(std::int32_t point) const {
    return Saturate32(std::int64_t{5} * point);
}

// The negative square term flattens the curve, which peaks at level 34 and falls beyond it. For id
// 9 at level 10: 310.8 * 1.36 = 422.69, so 422.
std::int32_t DataManager::GetEnemyMaxHpValue(std::int32_t animalID, std::int32_t level) const {
    const Coefficients* c = FindCoefficients(animalID);
    if (c == nullptr) return 0;
    const float l = F(level);
    return engine::FloorToInt(((35.7f * l + (-0.525f * l) * l) + 6.3f) * c->hp);
}

std::int32_t DataManager::GetEnemyMaxAtkValue(std::int32_t animalID, std::int32_t level) const {
    const Coefficients* c = FindCoefficients(animalID);
    if (c == nullptr || c->atk == 0.0f) return 0;
    const float l = F(level);
    // Rounded down here and up after scaling, and both steps matter: for id 3 at level 10, 34.96
    // becomes 34 and 34 * 0.46 = 15.64 gives 16, while the unrounded base would give 17.
    const std::int32_t base = engine::FloorToInt(0.24f * l + (0.2f * l) * l + 12.56f);
    return engine::CeilToInt(F(base) * c->atk);
}

std::int32_t DataManager::GetAnimalCurLvNeedExp(std::int32_t level) const {
    // L * k(L) is exact in 64 bits; above level 30 it exceeds 32 bits, and as a float the need
    // stays near 10^9: unreachable, and still a valid 32-bit result.
    const std::int64_t product = std::int64_t{level} * NeedExpFactor(level);
    // Level 1 gives 2090 / 2.11 = 990.5, rounded up to 991.
    return engine::CeilToInt(static_cast<float>(product) / (F(level) + 1.11f));
}

std::int32_t DataManager::GetLevelNeedTotalExp(std::int32_t level) const {
    std::int64_t total = 0;
    // Sums the rounded needs of the levels already passed, so the total agrees with level-by-level
    // play: level 3 needs 991 + 2815 = 3806.
    for (std::int32_t l = 1; l < level; ++l) {
        total += GetAnimalCurLvNeedExp(l);
        // Beyond this point the result is saturated anyway; stopping also keeps the loop short for
        // a huge level.
        if (total >= std::numeric_limits<std::int32_t>::max()) break;
    }
    return Saturate32(total);
}

std::int32_t DataManager::GetKillAnimalExp(std::int32_t animalID, std::int32_t enemyLv) const {
    const Coefficients* c = FindCoefficients(animalID);
    if (c == nullptr) return 0;
    // Id 3 at level 10: 235 * 0.37 = 86.95, so 87.
    return engine::RoundToInt((15.0f * F(enemyLv) + 85.0f) * c->reward);
}

std::int32_t DataManager::GetKillAnimalCoinAward(std::int32_t animalID, std::int32_t enemyLevel) const {
    const Coefficients* c = FindCoefficients(animalID);
    if (c == nullptr) return 0;
    // Rounds up, so a small positive product still pays a coin: id 3 at level 10 gives 5.18, so 6.
    return engine::CeilToInt((F(enemyLevel) + 4.0f) * c->reward);
}

std::int32_t DataManager::GetMissionValue(std::int32_t animalID, std::int32_t targetCount,
                                          std::int32_t playerLevel, std::int32_t base) const {
    const Coefficients* c = FindCoefficients(animalID);
    // The count matters only for an id without a row. At player level 10 with base 280, id 3 gives
    // 430 * 0.37, so 159 for any count, while a count of 5 without a creature gives 430 * 0.5 =
    // 215.
    const float x = c != nullptr ? c->reward : F(targetCount) / 10.0f;
    return engine::RoundToInt((15.0f * F(playerLevel) + F(base)) * x);
}

std::int32_t DataManager::GetMissionAward(const MissionItemData& missionData, std::int32_t playerLevel,
                                          std::int32_t base) const {
    // Static, so the reference below stays valid when the record has no target list.
    static const std::vector<std::int32_t> kNoTargets;
    const std::vector<std::int32_t>& ids =
        missionData.targetAnimalIdList ? *missionData.targetAnimalIdList : kNoTargets;
    if (ids.empty()) {
        engine::Log::WarningF("DATA: mission {} has no target creature; its award is 0",
                              missionData.curMissionID);
        return 0;
    }
    if (ids.size() == 1) {
        const std::vector<std::int32_t> counts =
            MissionData::Instance().GetTargetCount(missionData.curMissionID);
        if (counts.empty()) {
            engine::Log::WarningF("DATA: mission {} has no target count; its award counts 0",
                                  missionData.curMissionID);
        }
        // Only the first count is used; a missing one is passed as 0, which still leaves the full
        // value for an id with coefficients.
        return GetMissionValue(ids[0], counts.empty() ? 0 : counts[0], playerLevel, base);
    }
    // Several targets: each valued without its count (so a target of any creature adds 0), and
    // the sum divided by the number of targets, truncated.
    std::int64_t sum = 0;
    for (std::int32_t id : ids)
        sum += GetMissionValue(id, 0, playerLevel, base);
    // The list is not empty here, so the division is defined. Each value was rounded before the
    // sum: ids 3 and 5 at level 10 with base 280 give (159 + 228) / 2 = 193.
    return Saturate32(sum / static_cast<std::int64_t>(ids.size()));
}

std::int32_t DataManager::GetMissionAwardExp(const MissionItemData& missionData,
                                             std::int32_t playerLevel) const {
    return GetMissionAward(missionData, playerLevel, kMissionExpBase);
}

std::int32_t DataManager::GetMissionAwardCoin(const MissionItemData& missionData,
                                              std::int32_t playerLevel) const {
    return GetMissionAward(missionData, playerLevel, kMissionCoinBase);
}

std::int32_t DataManager::GetFriendInitLevel(std::int32_t playerLevel) const {
    const float l = F(playerLevel);
    // Level 10 gives 10 - 2 - 2 = 6; level 3 gives 0 and is raised to 1 below.
    const std::int64_t r = std::int64_t{playerLevel} - engine::CeilToInt(l / 6.0f) - 2;
    return r < 1 ? 1 : Saturate32(r);
}

// Linear in the level: level 2 gives 305.
std::int32_t DataManager::GetSelfUpgradeAward(std::int32_t level) const {
    return Saturate32(std::int64_t{5} * level + 295);
}

}  // namespace game
