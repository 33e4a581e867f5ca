// The balance formulas, checked against figures worked out by hand in single precision.
#include "engine/core/Log.h"
#include "fixtures/WorldFixture.h"
#include "game/data/DataManager.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerDataParam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using game::DataManager;
using testing_support::TempDir;

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// Missions with the target shapes the award rules distinguish.
constexpr const char* kMissionTable =
    "ID,NextMissionId,TargetCount,TargetAnimalId,Desc,MissionType,RewardIdArr,RewardCountArr,Event\n"
    "1,0,10,0,d,Kill,1,1,\n"        // any creature, 10 of them
    "2,0,5,0,d,Kill,1,1,\n"         // any creature, 5: values land on exact halves
    "3,0,7,3,d,Kill,1,1,\n"         // one kind: the count is not used
    "4,0,4|6,3|5,d,Kill,1,1,\n"     // two kinds
    "5,0,10|10,0|0,d,Eat,1,1,\n"    // twice any creature
    "6,0,3|3,3|0,d,Kill,1,1,\n"     // a kind and any creature
    "7,0,20,14,d,Kill,1,1,\n"       // the player's kind has no coefficients: counted like any
    "8,0,2|2,14|13,d,Kill,1,1,\n";  // the player's kind beside a kind

// Works on the DataManager and PlayerData of a World made for the test, so points set by one test
// do not carry over into another.
class DataManagerTest : public testing_support::WorldFixture {
  protected:
    // The mission table has to be written before the World is used, because the award test builds
    // its missions from these rows by id.
    void SetUp() override {
        resources.Write("Data/CSV/MissionData.csv", kMissionTable);
        MakeWorld(resources.Path());
    }

    DataManager& Formulas() { return DataManager::Instance(); }
    // Gives the live record and not a copy: a value written here is what the next formula call
    // works with. A new World starts with no points spent, which the first energy check relies on.
    game::SelfDinosaurInfoParam& Spent() { return game::PlayerData::Instance().playerData.selfDinosaurInfo; }

    TempDir resources;
};

// The companion has one and a half times the player's health, rounded down: 319 gives 478.5 and so
// 478. Points come in through the player's figure: 3 points at level 1 add 5, 104 becomes 109, and
// the companion gets 163.
TEST_F(DataManagerTest, PlayerHealthWithAndWithoutSpentPoints) {
    struct Case {
        std::int32_t level, hpPoints, maxHp, friendMaxHp;
    };
    const Case cases[] = {
        {1, 0, 104, 156},  {10, 0, 319, 478}, {30, 0, 2275, 3412}, {1, 3, 109, 163},  // 163.5 floors
        {10, 5, 331, 496},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", points " << c.hpPoints);
        // Has to be set before the calls, which take only the level and read the points from
        // PlayerData. Every case sets it, so no points are left over from the case before.
        Spent().curHpProperty = c.hpPoints;
        EXPECT_EQ(Formulas().GetSelfMaxHpValue(c.level), c.maxHp);
        // A companion's health grows with the points the player spent on health.
        EXPECT_EQ(Formulas().GetFriendMaxHPValue(c.level), c.friendMaxHp);
    }
}

// The points are passed in here and not read from the player. The bonus does not grow evenly: the
// first point adds 3, the second only 1 more, and the seventh adds 7.
TEST_F(DataManagerTest, HealthAddedByPoints) {
    const std::int32_t expected[] = {0, 3, 4, 5, 8, 12, 18, 25};
    for (std::int32_t p = 0; p < 8; ++p) {
        EXPECT_EQ(Formulas().GetAddHp(p), expected[p]) << "points " << p;
    }
}

// Each point adds one to the player's attack: 6 becomes 8 with 2 points and 10 with 4. The
// companion gains less, going from 7 to 8 in both cases, and its figure is not a fixed share of
// the player's at higher levels.
TEST_F(DataManagerTest, PlayerAttackWithAndWithoutSpentPoints) {
    struct Case {
        std::int32_t level, atkPoints, attack, friendAttack;
    };
    const Case cases[] = {
        {1, 0, 6, 7}, {2, 0, 11, 9}, {10, 0, 51, 21}, {30, 0, 150, 50}, {1, 2, 8, 8}, {1, 4, 10, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", points " << c.atkPoints);
        Spent().curAtkProperty = c.atkPoints;
        EXPECT_EQ(Formulas().GetSelfAttackValue(c.level), c.attack);
        EXPECT_EQ(Formulas().GetFriendAttackValue(c.level), c.friendAttack);
    }
    EXPECT_EQ(Formulas().GetAddAttack(4), 4);
}

// 100 to start with and 5 for each point, so 3 points give 115. No level is passed in.
TEST_F(DataManagerTest, EnergyDependsOnPointsOnly) {
    EXPECT_EQ(Formulas().GetSelfMaxEnergyValue(), 100);
    Spent().curEnergyProperty = 3;
    Spent().curHpProperty = 7;  // other points do not count
    EXPECT_EQ(Formulas().GetSelfMaxEnergyValue(), 115);
    EXPECT_EQ(Formulas().GetAddEnergy(3), 15);
}

TEST_F(DataManagerTest, CreatureHealthAndAttack) {
    struct Case {
        std::int32_t id, level, maxHp, maxAtk;
    };
    // An id without coefficients gives 0 for both figures at any level listed and must not read
    // outside the coefficient data, hence the ids just below and above the range and the negative
    // one.
    const Case cases[] = {
        {3, 1, 28, 6},
        {1, 10, 52, 0},
        {1, 1, 7, 0},
        {2, 30, 102, 0},  // turtles never bite
        {4, 10, 80, 0},   // nor does the lizard
        {13, 30, 822, 741},
        {5, 10, 158, 32},
        // Ids without coefficients: the player's kind and anything outside 1..13.
        {14, 1, 0, 0},
        {14, 30, 0, 0},
        {0, 5, 0, 0},
        {15, 5, 0, 0},
        {-1, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", level " << c.level);
        EXPECT_EQ(Formulas().GetEnemyMaxHpValue(c.id, c.level), c.maxHp);
        EXPECT_EQ(Formulas().GetEnemyMaxAtkValue(c.id, c.level), c.maxAtk);
    }
}

TEST_F(DataManagerTest, ExperienceNeededPerLevel) {
    struct Case {
        std::int32_t level, need;
    };
    // The levels are picked at the borders where the formula changes segment, such as 5 and 6 or
    // 10 and 11, since a border shifted by one level would show there first.
    const Case cases[] = {
        {0, 0},      {1, 991},    {2, 2815},   {5, 9197},   {6, 7596},   {10, 18792}, {11, 17043},
        {15, 30967}, {16, 29070}, {20, 45706}, {21, 43479}, {25, 62767}, {26, 60489}, {30, 82457},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Formulas().GetAnimalCurLvNeedExp(c.level), c.need) << "level " << c.level;
    }
    // Each segment starts below where the previous one ended.
    for (std::int32_t first : {6, 11, 16, 21, 26}) {
        // For level 6 this compares 7596 with 9197. The drop is intended, so code must not assume
        // that the need rises with every level.
        EXPECT_LT(Formulas().GetAnimalCurLvNeedExp(first), Formulas().GetAnimalCurLvNeedExp(first - 1))
            << first;
    }
}

// The extreme levels, negative ones included, must give a very large positive need. A calculation
// that overflowed 32 bits could turn negative and make the level look already reached.
TEST_F(DataManagerTest, LevelsAboveThirtyAreOutOfReachWithoutOverflow) {
    const std::int32_t levelThirty = Formulas().GetAnimalCurLvNeedExp(30);
    for (std::int32_t level : {31, 32, 100, 100000, kMaxInt, -2, std::numeric_limits<std::int32_t>::min()}) {
        const std::int32_t need = Formulas().GetAnimalCurLvNeedExp(level);
        SCOPED_TRACE(testing::Message() << "level " << level << " needs " << need);
        EXPECT_GT(need, 900000000);
        // 1000 x 82457 is 82457000, so the product itself fits in 32 bits.
        EXPECT_GT(need, 1000 * levelThirty);
    }
}

// The total for level N adds the needs of levels 1 to N - 1, so level 3 takes 991 + 2815 = 3806
// and level 1 or less takes nothing. Level 33 still fits at 1932927026; one more need above
// 900000000 would pass 2147483647, so from level 34 the sum stays at that limit.
TEST_F(DataManagerTest, TotalExperienceSumsTheLevelsBelowAndSaturates) {
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(-5), 0);
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(1), 0);
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(2), 991);
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(3), 991 + 2815);
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(31), 1020338);
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(33), 1932927026);
    // Past that the sum no longer fits in 32 bits.
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(34), kMaxInt);
    EXPECT_EQ(Formulas().GetLevelNeedTotalExp(5000), kMaxInt);
}

// Ids without coefficients award nothing, the player's own kind 14 among them.
TEST_F(DataManagerTest, KillAwards) {
    struct Case {
        std::int32_t id, level, exp, coins;
    };
    const Case cases[] = {
        {1, 1, 9, 1}, {13, 30, 1113, 71}, {3, 5, 59, 4}, {14, 10, 0, 0}, {0, 10, 0, 0}, {99, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << ", level " << c.level);
        EXPECT_EQ(Formulas().GetKillAnimalExp(c.id, c.level), c.exp);
        EXPECT_EQ(Formulas().GetKillAnimalCoinAward(c.id, c.level), c.coins);
    }
    // Takes neither kind nor level: eating gives the same experience for every creature.
    EXPECT_EQ(Formulas().GetEatAnimalExp(), 250);
}

TEST_F(DataManagerTest, MissionAwards) {
    struct Case {
        const char* what;
        std::int32_t missionId, playerLevel, exp, coins;
    };
    // A mission for any creature pays per head: at level 1 it is 29.5 experience each, so 10 give
    // 295, 20 give 590, and 5 give 147.5, which rounds to 148. With two targets the two awards are
    // averaged and the fraction is cut off, so (109 + 156) / 2 = 132.5 gives 132. The two steps
    // round differently and must not be merged.
    const Case cases[] = {
        {"any creature, count 10", 1, 1, 295, 155},
        // 147.5 -> 148 and 77.5 -> 78 go up, 162.5 -> 162 and 92.5 -> 92 go down: to the even one.
        {"any creature, count 5", 2, 1, 148, 78},
        {"any creature, count 5, level 3", 2, 3, 162, 92},
        {"one kind: the count does not matter", 3, 1, 109, 57},
        {"two kinds: truncated average", 4, 1, 132, 69},  // (109 + 156) / 2, (57 + 82) / 2
        {"twice any creature: counts are not used", 5, 1, 0, 0},
        {"a kind and any creature", 6, 1, 54, 28},  // (109 + 0) / 2, (57 + 0) / 2
        {"the player's kind counts like any creature", 7, 1, 590, 310},
        {"the player's kind beside a kind", 8, 1, 307, 161},  // (0 + 614) / 2, (0 + 322) / 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const game::MissionItemData mission(c.missionId);
        // A mission without a target list awards 0, so a row that was not found has to stop the
        // case here and not pass for a mission worth nothing.
        ASSERT_TRUE(mission.targetAnimalIdList.has_value());
        EXPECT_EQ(Formulas().GetMissionAwardExp(mission, c.playerLevel), c.exp);
        EXPECT_EQ(Formulas().GetMissionAwardCoin(mission, c.playerLevel), c.coins);
    }
}

// A missing list and an empty one are separate states of the optional, and both must award 0
// without reading a first target. The id is set by hand because the warning names the mission.
TEST_F(DataManagerTest, MissionWithoutTargetsAwardsNothing) {
    engine::LogCapture log;
    game::MissionItemData mission;  // no target list at all
    mission.curMissionID = 1;
    EXPECT_EQ(Formulas().GetMissionAwardExp(mission, 5), 0);
    mission.targetAnimalIdList = std::vector<std::int32_t>{};
    EXPECT_EQ(Formulas().GetMissionAwardCoin(mission, 5), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "mission 1 has no target"));
}

// The level never falls below 1 in these cases, even for player level 0. It does not rise with
// every player level either: 6 and 7 both give 3, 12 and 13 both give 8.
TEST_F(DataManagerTest, CompanionStartLevelAndLevelUpAward) {
    struct Case {
        std::int32_t playerLevel, friendLevel;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {6, 3}, {7, 3}, {12, 8}, {13, 8}, {30, 23}};
    for (const Case& c : cases) {
        EXPECT_EQ(Formulas().GetFriendInitLevel(c.playerLevel), c.friendLevel)
            << "player level " << c.playerLevel;
    }
    // 300 at level 1 and 5 more for each further level, so level 30 gives 300 + 29 x 5 = 445.
    EXPECT_EQ(Formulas().GetSelfUpgradeAward(1), 300);
    EXPECT_EQ(Formulas().GetSelfUpgradeAward(2), 305);
    EXPECT_EQ(Formulas().GetSelfUpgradeAward(30), 445);
}

}  // namespace
