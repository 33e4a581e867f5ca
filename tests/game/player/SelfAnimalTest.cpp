// The player's gauges, timers, starvation, levelling up, death and revival.
#include "PlayerFixture.h"

#include "game/data/DataManager.h"
#include "game/data/PlayerData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/PlayerEffects.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace player_test {
namespace {

// The tests drive the player by hand: they spawn it, write a gauge through its setter, then call
// its late update a known number of times and compare the result with the tables and formulas.
class SelfAnimalTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // PlayerData is a singleton, so level and experience are set here instead of being taken
        // over from an earlier test.
        game::PlayerData::Instance().SetPlayerLevel(1);
        game::PlayerData::Instance().SetPlayerExp(0);
    }

    // Kept out of SetUp so that a test can change the saved level and experience first, as Init
    // reads them. Frames needs self, so it may be called only after this.
    game::SelfAnimal& Spawn() {
        SpawnPlayer();
        self = player->GetComponent<game::SelfAnimal>();
        return *self;
    }

    /// Frames of 0.25 s (exact in binary, so the timers fire on known frames).
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            self->OnLateUpdate(0.25f);
    }

    static float NeedExp(int level) {
        return static_cast<float>(game::DataManager::Instance().GetAnimalCurLvNeedExp(level));
    }

    game::SelfAnimal* self = nullptr;
};

// Ranges, angles and the 100-point gauges come from the fixture's table row, while health and
// attack come from the formulas for level 1.
TEST_F(SelfAnimalTest, InitFillsTheGaugesFromTheTablesAndTheFormulas) {
    game::SelfAnimal& a = Spawn();
    const game::DataManager& formulas = game::DataManager::Instance();
    EXPECT_EQ(a.id, "1");
    EXPECT_EQ(a.lv, 1);
    EXPECT_FLOAT_EQ(a.maxHp, static_cast<float>(formulas.GetSelfMaxHpValue(1)));
    EXPECT_FLOAT_EQ(a.curHp(), a.maxHp);
    EXPECT_FLOAT_EQ(a.ap, static_cast<float>(formulas.GetSelfAttackValue(1)));
    EXPECT_FLOAT_EQ(a.curEnergy(), a.maxEnergy);
    EXPECT_FLOAT_EQ(a.maxHunger, 100.0f);
    EXPECT_FLOAT_EQ(a.curThirsty(), 100.0f);
    EXPECT_FLOAT_EQ(a.attackRange, 4.0f);
    EXPECT_FLOAT_EQ(a.skill2Angle, 60.0f);
    EXPECT_FLOAT_EQ(a.nextLvExp, NeedExp(1));
    EXPECT_EQ(a.AttackDetectLayer(), game::Animal::kCreatureLayer);
}

TEST_F(SelfAnimalTest, GaugesStayInsideTheirRangesAndReportEveryWrite) {
    game::SelfAnimal& a = Spawn();
    std::vector<std::pair<float, float>> reports;
    a.HungerChangeAction.Subscribe([&](float v, float m) { reports.emplace_back(v, m); });
    // Reports carry the value after clamping, then the maximum: -5 arrives as 0 and 250 as 100.
    a.SetCurHunger(-5.0f);
    a.SetCurHunger(250.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], std::make_pair(0.0f, 100.0f));
    EXPECT_EQ(reports[1], std::make_pair(100.0f, 100.0f));
    a.SetCurEnergy(-1.0f);
    EXPECT_FLOAT_EQ(a.curEnergy(), 0.0f);
    a.SetCurThirsty(90.0f);
    a.Drink();
    EXPECT_FLOAT_EQ(a.curThirsty(), 100.0f);
}

TEST_F(SelfAnimalTest, HungerAndThirstDrainOnePointEveryFiveSeconds) {
    game::SelfAnimal& a = Spawn();
    // 19 frames make 4.75 s, just short of the drain; the 20th reaches 5 s, takes one point from
    // both gauges and puts the timer back to 0.
    Frames(19);
    EXPECT_FLOAT_EQ(a.curHunger(), 100.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(a.curHunger(), 99.0f);
    EXPECT_FLOAT_EQ(a.curThirsty(), 99.0f);
    EXPECT_FLOAT_EQ(a.hungerCT, 0.0f);
}

TEST_F(SelfAnimalTest, StarvationKillsOnTheFourthTickAndDeathIsReportedOnce) {
    game::SelfAnimal& a = Spawn();
    int deaths = 0;
    int gameEnds = 0;
    a.DeadEvent.Subscribe([&] { ++deaths; });
    game::CharacterMgr::Instance()->GameEndRequest.Subscribe([&] { ++gameEnds; });
    // An empty gauge costs 30% of the maximum health each second, that is every 4 frames: 0.7, 0.4
    // and 0.1 are left after 4, 8 and 12 frames. The tick on frame 16 would go below zero, so
    // health stops at 0.
    a.SetCurHunger(0.0f);
    Frames(4);
    EXPECT_NEAR(a.curHp(), 0.7f * a.maxHp, 1e-3f * a.maxHp);
    Frames(11);
    EXPECT_FALSE(a.isDead);
    EXPECT_NEAR(a.curHp(), 0.1f * a.maxHp, 1e-3f * a.maxHp);
    Frames(1);
    EXPECT_TRUE(a.isDead);
    EXPECT_FLOAT_EQ(a.curHp(), 0.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(gameEnds, 1);
    // A hit on the dead dinosaur changes nothing.
    EXPECT_FALSE(a.BeAttack(10.0f, nullptr));
    // Writing zero again goes straight through the setter, so this checks that death is not
    // reported twice even without a hit.
    a.SetCurHp(0.0f);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(gameEnds, 1);
}

TEST_F(SelfAnimalTest, StarvationTimerRestartsWhenBothGaugesAreFilledAndHealthLossBlocksRegeneration) {
    game::SelfAnimal& a = Spawn();
    a.SetCurThirsty(0.0f);
    Frames(3);
    EXPECT_FLOAT_EQ(a.hpReduceCT, 0.75f);
    // Hunger is still full, so 30 points of thirst are enough to stop the starvation; the gauge
    // need not be at its maximum.
    a.SetCurThirsty(30.0f);
    EXPECT_FLOAT_EQ(a.hpReduceCT, 0.0f);

    // While starving every loss restarts the regeneration timer: it never reaches 10 s.
    a.SetCurHunger(0.0f);
    a.SetCurHp(a.maxHp * 0.95f);
    Frames(3);
    EXPECT_FLOAT_EQ(a.hpCT, 0.75f);
    // The loss restarts it from 0 and the same frame's regeneration step adds its 0.25 s.
    Frames(1);
    EXPECT_FLOAT_EQ(a.hpCT, 0.25f);
    // One starvation tick: 0.95 - 0.30 = 0.65 of the maximum.
    EXPECT_NEAR(a.curHp(), a.maxHp * 0.65f, 1e-3f * a.maxHp);
}

TEST_F(SelfAnimalTest, HealthRegeneratesTenPercentAfterTenQuietSeconds) {
    game::SelfAnimal& a = Spawn();
    a.SetCurHp(a.maxHp * 0.5f);
    // 39 frames are 9.75 s, and the next one completes the 10 s. The gain is a tenth of the
    // maximum, not of the current health, which would give 0.55. Hunger and thirst drain by only
    // two points meanwhile, so starvation does not interfere.
    Frames(39);
    EXPECT_FLOAT_EQ(a.curHp(), a.maxHp * 0.5f);
    Frames(1);
    EXPECT_NEAR(a.curHp(), a.maxHp * 0.6f, 1e-3f * a.maxHp);
}

TEST_F(SelfAnimalTest, EnergyComesBackFourSecondsAfterTheLastSpend) {
    game::SelfAnimal& a = Spawn();
    a.SetCurEnergy(a.maxEnergy - 40.0f);
    // These 2.5 s must not count towards the 4 s wait. If they did, energy would return on the 6th
    // of the next 15 frames instead of on the 16th.
    Frames(10);
    a.SetCurEnergy(a.curEnergy() - 3.0f);  // a spend in between restarts both timers
    Frames(15);
    EXPECT_FLOAT_EQ(a.curEnergy(), a.maxEnergy - 43.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(a.curEnergy(), a.maxEnergy - 28.0f);
    // Once the wait is over, a further 15 points come after one more second: 43 missing, then 28,
    // then 13.
    Frames(4);
    EXPECT_FLOAT_EQ(a.curEnergy(), a.maxEnergy - 13.0f);
}

// With 2 * need1 + 1 points the first level-up leaves need1 + 1, which still meets the old
// requirement, so a second one runs inside it and leaves 1. The requirement moves on to that of
// level 3 only after the experience has been reported.
TEST_F(SelfAnimalTest, OneGainCanCompleteTwoLevelsWithTheInnerLevelUpNested) {
    game::SelfAnimal& a = Spawn();
    const float need1 = NeedExp(1);
    std::vector<int> reported;
    std::vector<std::string> effects;
    a.LevelUpReported.Subscribe([&](int level) { reported.push_back(level); });
    game::PlayerEffects::Instance().Played.Subscribe(
        [&](std::string_view name, float) { effects.emplace_back(name); });
    std::vector<std::pair<float, float>> exps;
    a.ExpChangeAction.Subscribe([&](float v, float need) { exps.emplace_back(v, need); });

    // The remainder is reduced by the old requirement twice.
    a.SetCurExp(2.0f * need1 + 1.0f);
    EXPECT_EQ(a.lv, 3);
    EXPECT_EQ(game::PlayerData::Instance().PlayerLevel(), 3);
    EXPECT_FLOAT_EQ(a.curExp(), 1.0f);
    EXPECT_FLOAT_EQ(a.nextLvExp, NeedExp(3));
    EXPECT_EQ(game::PlayerData::Instance().PlayerExp(), 1);
    // Both reports carry the final level: the outer one reports after the nested one finished.
    EXPECT_EQ(reported, (std::vector<int>{3, 3}));
    EXPECT_EQ(effects, (std::vector<std::string>{"TX_Upgrade", "TX_Upgrade"}));
    // The last experience report is the remainder against the requirement just completed.
    ASSERT_FALSE(exps.empty());
    EXPECT_EQ(exps.back(), std::make_pair(1.0f, need1));
    EXPECT_FLOAT_EQ(a.curHp(), static_cast<float>(game::DataManager::Instance().GetSelfMaxHpValue(3)));
}

TEST_F(SelfAnimalTest, SavedExperienceAtTheRequirementLevelsUpDuringInit) {
    game::PlayerData::Instance().SetPlayerLevel(2);
    // Both values must be saved before Spawn: Init then takes level 2's requirement off and
    // carries the remaining 2 points into level 3.
    game::PlayerData::Instance().SetPlayerExp(static_cast<int>(NeedExp(2)) + 2);
    game::SelfAnimal& a = Spawn();
    EXPECT_EQ(a.lv, 3);
    EXPECT_FLOAT_EQ(a.curExp(), 2.0f);
}

TEST_F(SelfAnimalTest, HugeSavedExperienceStopsAtTheLastLevelWithoutNesting) {
    // Each of these overflowed the stack or passed the table before.
    struct Case {
        const char* name;
        int level;
        int exp;
        int levelAfter;
    };
    const int max = game::DataManager::kMaxLevel;
    const Case cases[] = {
        {"a hundred levels' worth at level 1", 1, 100000, max},
        {"about 1e8 at level 1", 1, 100000000, max},
        {"the largest int at level 1", 1, INT32_MAX, max},
        {"the largest int at the last level", max, INT32_MAX, max},
        {"just below the requirement stays", 4, static_cast<int>(NeedExp(4)) - 1, 4},
    };
    // One player serves all the cases, so each pass has to set level, requirement and experience
    // afresh.
    game::SelfAnimal& a = Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As a launch reads the save: the level, its requirement, then the saved experience.
        game::PlayerData::Instance().SetPlayerLevel(c.level);
        a.InitLv();
        // The setter compares against nextLvExp, which would otherwise still hold the requirement
        // from the case before.
        a.nextLvExp = NeedExp(a.lv);
        // As a float, INT32_MAX rounds up to 2147483648, one more than an int can hold, so saving
        // it back as an int has to saturate.
        a.SetCurExp(static_cast<float>(c.exp));
        EXPECT_EQ(a.lv, c.levelAfter);
        EXPECT_EQ(game::PlayerData::Instance().PlayerLevel(), c.levelAfter);
        EXPECT_GE(a.curExp(), 0.0f);
        EXPECT_GE(game::PlayerData::Instance().PlayerExp(), 0);
        // More experience at the last level levels nothing up.
        if (c.levelAfter == max) {
            a.SetCurExp(a.curExp() + 1.0e10f);
            EXPECT_EQ(a.lv, max);
            EXPECT_EQ(game::PlayerData::Instance().PlayerExp(), INT32_MAX) << "saturated, not wrapped";
        }
    }
}

TEST_F(SelfAnimalTest, RevivalRefillsTheGaugesAndClearsTheActionLock) {
    game::SelfAnimal& a = Spawn();
    a.isForceStopMove = true;
    a.SetCurHunger(10.0f);
    // Writing zero health is enough to die; no attacker is needed.
    a.SetCurHp(0.0f);
    ASSERT_TRUE(a.isDead);
    game::CharacterMgr::Instance()->Reborn();
    EXPECT_FALSE(a.isDead);
    EXPECT_FALSE(a.isForceStopMove);
    EXPECT_FLOAT_EQ(a.curHp(), a.maxHp);
    EXPECT_FLOAT_EQ(a.curHunger(), a.maxHunger);
    EXPECT_EQ(a.lv, 1);
}

TEST_F(SelfAnimalTest, RecruitLimitFollowsTheLevel) {
    // The pairs sit on both sides of each step: the limit rises at levels 3, 5 and 10, and stays
    // at 3 up to level 15.
    const std::pair<int, int> limits[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {15, 3}};
    for (auto [level, allowed] : limits)
        EXPECT_EQ(game::SelfAnimal::AllowedFriends(level), allowed) << level;
    game::SelfAnimal& a = Spawn();
    int offs = 0;
    // Only reports that switch the button off are counted.
    a.MakeFriendBtnState.Subscribe([&](bool on) { offs += on ? 0 : 1; });
    a.MakeFriend();  // level 1: refused, button off
    EXPECT_EQ(offs, 1);
    EXPECT_EQ(a.FriendCount(), 0);
}

}  // namespace
}  // namespace player_test
