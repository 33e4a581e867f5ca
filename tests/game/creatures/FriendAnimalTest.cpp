// The recruitable creature and the companion it becomes: its level and stats, the machine before
// and after recruiting, sleeping only while unrecruited, regeneration, the nested level-ups of
// one experience gain, the strike decisions, the ground placement of its slot, and what an
// unrecruited one does when it dies.
#include "CreatureFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameData.h"
#include "game/creatures/FriendAnimal.h"
#include "game/creatures/states/Steering.h"
#include "game/data/DataManager.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/player/BodySkin.h"
#include "game/player/PlayerEffects.h"
#include "game/player/SelfAnimal.h"
#include "game/progression/MissionCheckManager.h"
#include "game/ui/PopUpManager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game::EnemyAnimal;
using game::FriendAnimal;
using game::StateType;

// SpawnFriend casts what this kind spawns to FriendAnimal, so the suite depends on the kind being
// built as that class.
constexpr int kRecruitable = 14;
constexpr int kGrazer = 3;  // a neutral kind
constexpr int kTurtle = 1;  // a fleeing kind

class FriendAnimalTest : public creature_test::CreatureFixture {
  protected:
    // The level is held in two places, the saved player data and the live player object. Both are
    // set here so that code reading either one sees the same level.
    void SetPlayerLevel(int level) {
        game::PlayerData::Instance().SetPlayerLevel(level);
        Player().lv = level;
    }

    // Gives null both when nothing was spawned and when the spawned creature is not a
    // FriendAnimal, since a dynamic_cast of null is null. Tests check the pointer before using it.
    FriendAnimal* SpawnFriend(const glm::vec3& pos, float yawDeg = 0.0f) {
        return dynamic_cast<FriendAnimal*>(SpawnCreature(kRecruitable, pos, yawDeg));
    }

    /// A recruitable creature 3 units in front of the player, recruited by the player's own action.
    FriendAnimal* RecruitInFront() {
        // The spot is taken from the player's present position and facing, so a test that moves
        // the player has to do so before recruiting.
        engine::Transform& t = player->GetTransform();
        FriendAnimal* f = SpawnFriend(t.Position() + t.Forward() * 3.0f);
        // A non-null result shows only that the creature was spawned. The player's action may
        // still recruit nothing, so callers check isFriend as well.
        if (f == nullptr) return nullptr;
        Player().MakeFriend();
        return f;
    }

    static StateType State(const EnemyAnimal& c) { return c.curStateType; }
    static bool Has(const EnemyAnimal& c, StateType type) { return c.GetFSM()->HasState(type); }
};

/// The machine's refusal lines (duplicate registration, removal, change to an absent state).
bool HasMachineRefusal(const engine::LogCapture& log) {
    // The match is on fragments of the logged text. Rewording the machine's messages means
    // changing these fragments too, otherwise the function returns false whatever was logged. The
    // capture has to exist before the action it is meant to observe.
    for (const auto& record : log.records) {
        if (record.text.find("注册") != std::string::npos ||
            record.text.find("移除失败") != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(FriendAnimalTest, UnrecruitedTakesTheCompanionLevelAndStatsAndOnlyIdlesAndPatrols) {
    struct Case {
        int playerLevel;
        int level;
    };
    // The creature's level is not a fixed distance below the player's: 3 gives 1, 6 gives 3 and 12
    // gives 8, so the gap grows from 2 to 3 to 4. Neighbouring player levels can share a result,
    // as 6 and 7 do, and level 1 is the floor for player level 1.
    const Case cases[] = {{1, 1}, {3, 1}, {6, 3}, {7, 3}, {12, 8}, {13, 8}};
    const game::DataManager& formulas = game::DataManager::Instance();
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("player level " + std::to_string(c.playerLevel));
        SetPlayerLevel(c.playerLevel);
        // Creatures from earlier cases stay in the scene, so each new one stands 20 units further
        // along x, from 20 up to 120.
        FriendAnimal* f = SpawnFriend(glm::vec3(x += 20.0f, 0.0f, 40.0f));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lv, c.level);
        // The level is compared with a literal, but the stats are compared with what DataManager
        // computes for that level. Retuned stat formulas therefore do not break the test, while a
        // change to the level rule does.
        EXPECT_EQ(f->maxHp, static_cast<float>(formulas.GetFriendMaxHPValue(c.level)));
        EXPECT_EQ(f->curHp(), f->maxHp);
        EXPECT_EQ(f->ap, static_cast<float>(formulas.GetFriendAttackValue(c.level)));
        EXPECT_EQ(f->nextLvExp, formulas.GetAnimalCurLvNeedExp(c.level));
        // Companions give no rewards, and a recruitable body is never a meal.
        EXPECT_EQ(f->killExp, 0.0f);
        EXPECT_EQ(f->eatExp, 0.0f);
        EXPECT_EQ(f->killCoin, 0);
        EXPECT_FALSE(f->CanBeEat());

        EXPECT_EQ(f->enemyAnimalType, game::EnemyAnimalType::Friend);
        EXPECT_EQ(State(*f), StateType::Idle);
        for (StateType type : {StateType::Idle, StateType::Patrol})
            EXPECT_TRUE(Has(*f, type)) << game::StateTypeName(type);
        // Death is absent while the creature lives. The death test below finds the machine in that
        // state after a killing blow, and finds it gone again after the respawn.
        for (StateType type : {StateType::Chase, StateType::Attack, StateType::Escape, StateType::Death,
                               StateType::Dizzy, StateType::Follow, StateType::Wait})
            EXPECT_FALSE(Has(*f, type)) << game::StateTypeName(type);
        // Registered with the player, but with no target until one is given.
        EXPECT_NE(f->playerTrans, nullptr);
        EXPECT_EQ(f->attackTarget, nullptr);
        EXPECT_EQ(f->attackTargetAnimal, nullptr);
        EXPECT_FALSE(f->isFriend);
        EXPECT_FALSE(f->friendInfo.has_value());
        // This also holds for the case at player level 1, which the sleep cases treat as below the
        // recruiting level. The answer concerns the creature's own condition and not whether the
        // player has a slot for it.
        EXPECT_TRUE(f->CanMakeFriend());
    }
}

TEST_F(FriendAnimalTest, RecruitingSwapsTheMachineWithoutRefusalsAndASecondRecruitChangesNothing) {
    SetPlayerLevel(5);
    // Capturing starts before the recruiting, so that any refusal logged while states are removed
    // and added is seen.
    engine::LogCapture log;
    FriendAnimal* f = RecruitInFront();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isFriend);
    EXPECT_EQ(State(*f), StateType::Wait);
    for (StateType type :
         {StateType::Wait, StateType::Death, StateType::Attack, StateType::Chase, StateType::Follow})
        EXPECT_TRUE(Has(*f, type)) << game::StateTypeName(type);
    // Idle and Patrol were registered before recruiting, so their absence shows that the old
    // states were removed and not merely joined by the new ones.
    for (StateType type : {StateType::Idle, StateType::Patrol, StateType::Dizzy, StateType::Escape})
        EXPECT_FALSE(Has(*f, type)) << game::StateTypeName(type);
    EXPECT_FALSE(HasMachineRefusal(log));
    EXPECT_FALSE(f->CanMakeFriend());

    // A copy, not a reference: the later comparison with friendInfo would prove nothing if both
    // sides were the same object.
    const game::FriendDinosaurInfoParam first = *f->friendInfo;
    const int level = f->lv;
    // The second request differs from the first in slot, level, experience and skin, so taking
    // over any of these would show. The call is expected to hand back the record already held.
    game::FriendDinosaurInfoParam other;
    other.animalId = kRecruitable;
    other.level = 9;
    other.curExp = 5;
    other.skinId = 4;
    EXPECT_EQ(f->MakeFriend(Player(), 2, other), first);
    EXPECT_EQ(*f->friendInfo, first);
    EXPECT_EQ(f->friendIndex, 0);
    EXPECT_EQ(f->lv, level);
    EXPECT_EQ(State(*f), StateType::Wait);
}

TEST_F(FriendAnimalTest, RefreshLvReLevelsOnlyAnUnrecruitedCreatureAtFullHealth) {
    struct Case {
        const char* name;
        bool recruited;
        bool wounded;
        bool relevels;
    };
    // Each blocking condition appears alone, so a missing check for either one fails its own row.
    const Case cases[] = {
        {"unrecruited at full health", false, false, true},
        {"unrecruited and wounded", false, true, false},
        {"recruited at full health", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPlayerLevel(3);
        FriendAnimal* f = c.recruited ? RecruitInFront() : SpawnFriend(glm::vec3(0.0f, 0.0f, 50.0f));
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->isFriend, c.recruited);
        // Player level 3 gives creature level 1 and player level 12 gives 8, so a refresh that
        // takes effect cannot be mistaken for one that does not.
        ASSERT_EQ(f->lv, 1);
        // A single missing point is enough to count as wounded. It has to be taken before
        // RefreshLv, which compares health with the maximum of the old level.
        if (c.wounded) f->SetCurHp(f->maxHp - 1.0f);
        SetPlayerLevel(12);
        f->RefreshLv();
        EXPECT_EQ(f->lv, c.relevels ? 8 : 1);
    }
}

struct SleepCase {
    const char* name;
    int playerLevel;
    bool oneCompanionAlready;  // recruited before the creature under test appears
    bool subjectRecruited;
    bool playerFar;
    bool awake;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// output. Without it the parameter would be shown as raw bytes.
void PrintTo(const SleepCase& c, std::ostream* os) {
    *os << c.name;
}

class FriendSleep : public FriendAnimalTest, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(FriendSleep, OnlyAnUnrecruitedCreatureSleepsAndItIsShownOnlyWhileThePlayerCanRecruit) {
    const SleepCase& c = GetParam();
    SetPlayerLevel(c.playerLevel);
    MovePlayer(glm::vec3(0.0f));
    if (c.oneCompanionAlready) {
        FriendAnimal* first = RecruitInFront();
        ASSERT_TRUE(first != nullptr && first->isFriend);
        // Moves the first companion to its follow slot, away from the point in front of the player
        // where the creature under test appears.
        first->SetFollowPosImmediate();
    }
    FriendAnimal* f = c.subjectRecruited ? RecruitInFront() : SpawnFriend(glm::vec3(0.0f, 0.0f, 3.0f));
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->isFriend, c.subjectRecruited);
    // Derived from the configured distance, so the far cases stay out of range if that setting
    // changes.
    const float far = game::GameScriptableObj::Instance().animalActiveDistance + 20.0f;
    // An unrecruited subject stands at (0, 0, 3), so the x offset is its whole distance from the
    // player: 10 when near, and 20 past the active distance when far.
    MovePlayer(glm::vec3(c.playerFar ? far : 10.0f, 0.0f, 3.0f));
    f->CheckPlayerDistance();
    EXPECT_EQ(f->isActive, c.awake);
    // The flag and the object's own active state have to agree, since the flag alone would not
    // hide the creature.
    EXPECT_EQ(f->Owner().ActiveSelf(), c.awake);
}

// Distance alone does not decide the result. At player level 3 a single companion fills the
// allowance, so the fourth creature is hidden although the player is near, while the recruited one
// stays awake at a distance that puts a wild one to sleep.
INSTANTIATE_TEST_SUITE_P(
    Cases, FriendSleep,
    ::testing::Values(SleepCase{"may recruit, near", 3, false, false, false, true},
                      SleepCase{"may recruit, far", 3, false, false, true, false},
                      SleepCase{"below the recruiting level, near", 1, false, false, false, false},
                      SleepCase{"every allowed slot taken, near", 3, true, false, false, false},
                      SleepCase{"recruited, far", 3, false, true, true, true}));

TEST_F(FriendAnimalTest, ACompanionRegainsATenthEveryTenSecondsWithoutDamage) {
    SetPlayerLevel(3);
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    f->SetFollowPosImmediate();
    const float max = f->maxHp;
    // A maximum above 20 makes a tenth larger than 2. Healing from one point below full would then
    // overshoot, so the last step below really tests the cap.
    ASSERT_GT(max, 20.0f);
    const float tenth = max * FriendAnimal::kRegenFraction;

    f->SetCurHp(max * 0.5f);
    // The runs of 9.5 s and 1 s bracket the ten-second mark instead of ending on it, so rounding
    // in the summed frame times cannot decide the result. The gain falls inside the second run and
    // leaves about half a second of the next wait already spent.
    RunFrames(*f, 9.5f);
    EXPECT_FLOAT_EQ(f->curHp(), max * 0.5f);
    RunFrames(*f, 1.0f);
    EXPECT_FLOAT_EQ(f->curHp(), max * 0.5f + tenth);

    // A hit five seconds into the next wait starts it again from zero.
    RunFrames(*f, 5.0f);
    f->SetCurHp(f->curHp() - 1.0f);
    const float hit = f->curHp();
    // By the hit about 5.5 s had been waited. Had the hit not restarted the wait, these 9.5 s
    // would bring it to 15 s and a gain would show here.
    RunFrames(*f, 9.5f);
    EXPECT_FLOAT_EQ(f->curHp(), hit);
    RunFrames(*f, 1.0f);
    EXPECT_FLOAT_EQ(f->curHp(), hit + tenth);

    // Healing is not damage (the wait goes on from the last gain, half a second ago), and the
    // last step stops at the maximum.
    f->SetCurHp(max - 1.0f);
    // Half a second plus 9 s makes 9.5 s, still short of a gain. The next second carries the wait
    // to 10.5 s and past the mark.
    RunFrames(*f, 9.0f);
    EXPECT_FLOAT_EQ(f->curHp(), max - 1.0f);
    RunFrames(*f, 1.0f);
    EXPECT_FLOAT_EQ(f->curHp(), max);
    RunFrames(*f, 15.0f);
    EXPECT_FLOAT_EQ(f->curHp(), max);

    FriendAnimal* wild = SpawnFriend(glm::vec3(0.0f, 0.0f, 60.0f));
    ASSERT_NE(wild, nullptr);
    wild->SetCurHp(wild->maxHp * 0.5f);
    // Long enough for two gains, had the creature been a companion.
    RunFrames(*wild, 25.0f);
    EXPECT_FLOAT_EQ(wild->curHp(), wild->maxHp * 0.5f) << "an unrecruited creature does not regenerate";
}

TEST_F(FriendAnimalTest, OneGainLevelsUpRepeatedlyWithTheStartingRequirementAndReachesTheSave) {
    struct Case {
        const char* name;
        bool startJustBelow;  // the companion holds need - 1 before the gain
        int totalNeeds;       // experience after the gain: this many requirements of the starting level ...
        int totalExtra;       // ... plus this
        int levels;
    };
    // The first two rows sit on either side of the threshold: need - 1 gives no level, and need
    // gives exactly one with nothing left over. The third crosses several levels in a single call.
    const Case cases[] = {
        {"one short of the requirement", false, 1, -1, 0},
        {"exactly the requirement", false, 1, 0, 1},
        {"three levels from just below", true, 3, 7, 3},
    };
    SetPlayerLevel(10);  // three slots, one companion per case
    const game::DataManager& formulas = game::DataManager::Instance();
    int effects = 0;
    game::PlayerEffects::Instance().Played.Subscribe([&effects](std::string_view name, float time) {
        // The event reports effects by name, so others are skipped and only the level-up effect is
        // counted.
        if (name != "TX_Upgrade") return;
        ++effects;
        EXPECT_FLOAT_EQ(time, 1.0f);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FriendAnimal* f = RecruitInFront();
        ASSERT_TRUE(f != nullptr && f->isFriend);
        // Clears the place in front of the player, where the next case spawns its own creature.
        f->SetFollowPosImmediate();
        const int start = f->lv;
        const int need = f->nextLvExp;
        // The third case must end with 7 points over. Were the requirement 7 or less, that
        // remainder would buy a further level and the expected count would be wrong.
        ASSERT_GT(need, 8);
        // Later requirements are larger: subtracting any of them would give fewer levels.
        ASSERT_GT(formulas.GetAnimalCurLvNeedExp(start + 1), need);
        // Holding need - 1 first makes the gain start from a non-zero amount. This first addition
        // must not raise the level, which the next assertion checks.
        const int held = c.startJustBelow ? need - 1 : 0;
        if (held > 0) f->AddExp(held);
        ASSERT_EQ(f->lv, start);
        // Reset after the preparation, so that the count belongs to the gain under test and not to
        // an earlier case.
        effects = 0;

        // With a requirement of 100, the third case holds 99 and aims for 3 * 100 + 7 = 307, so
        // the gain is 208. Three subtractions of 100 leave 7.
        const int total = c.totalNeeds * need + c.totalExtra;
        f->AddExp(total - held);
        const int remainder = total - c.levels * need;
        const int level = start + c.levels;
        EXPECT_EQ(f->lv, level);
        EXPECT_EQ(f->CurExp(), remainder);
        EXPECT_EQ(effects, c.levels);
        // The starting requirement is what each level-up within the gain costs, but once the gain
        // is settled the stored requirement has to be that of the level reached.
        EXPECT_EQ(f->nextLvExp, formulas.GetAnimalCurLvNeedExp(level));
        EXPECT_EQ(f->maxHp, static_cast<float>(formulas.GetFriendMaxHPValue(level)));
        EXPECT_EQ(f->ap, static_cast<float>(formulas.GetFriendAttackValue(level)));
        EXPECT_EQ(f->friendInfo->level, level);
        EXPECT_EQ(f->friendInfo->curExp, remainder);
        // The companion's own record and the saved one are checked separately, because updating
        // friendInfo alone would lose the progress in the save. friendIndex selects the slot in
        // the saved list.
        const auto& saved =
            game::PlayerData::Instance().GetFriends()[static_cast<std::size_t>(f->friendIndex)];
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->level, level);
        EXPECT_EQ(saved->curExp, remainder);
    }
}

TEST_F(FriendAnimalTest, HugeExperienceStopsAtTheLastLevelAndNeverWraps) {
    // A companion at the largest int overflowed on the next gain, and nested one call per level.
    SetPlayerLevel(10);
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    f->SetFollowPosImmediate();
    // Setting experience settles level-ups just as adding it does, so this one call is expected to
    // carry the companion to the last level.
    f->SetCurExp(INT32_MAX);
    EXPECT_EQ(f->lv, game::DataManager::kMaxLevel);
    EXPECT_GE(f->CurExp(), 0);
    // No level is left to spend experience on, so the full value stays. Adding the same amount
    // again would make 4294967294, which an int cannot hold. Signed overflow is undefined in C++,
    // so the sum has to be limited before it is stored.
    f->SetCurExp(INT32_MAX);
    f->AddExp(INT32_MAX);
    EXPECT_EQ(f->CurExp(), INT32_MAX) << "saturated at the top of the range";
    EXPECT_EQ(f->lv, game::DataManager::kMaxLevel);
    EXPECT_EQ(f->friendInfo->curExp, INT32_MAX);
}

TEST_F(FriendAnimalTest, AStrikeGoesOnOnlyWhileTheTargetFightsOrFlees) {
    struct Case {
        const char* name;
        int kind;
        StateType targetState;  // Idle leaves it as spawned
        float reach;            // distance in front of the companion
        bool dead;
        bool asleep;
        StateType expected;
        bool strikes;
    };
    // The rows fall into four outcomes. A target that fights or belongs to a fleeing kind is
    // struck within 2 units, and at 8 units the companion returns to the chase. A neutral target
    // that has calmed down sends it back to following, and a dead or sleeping one makes it wait.
    // The turtle is struck even in Idle, where the grazer is not.
    const Case cases[] = {
        {"target chasing, in reach", kGrazer, StateType::Chase, 2.0f, false, false, StateType::Attack, true},
        {"target attacking, in reach", kGrazer, StateType::Attack, 2.0f, false, false, StateType::Attack,
         true},
        {"fleeing kind at rest, in reach", kTurtle, StateType::Idle, 2.0f, false, false, StateType::Attack,
         true},
        {"target chasing, out of reach", kGrazer, StateType::Chase, 8.0f, false, false, StateType::Chase,
         false},
        {"target calmed down", kGrazer, StateType::Idle, 2.0f, false, false, StateType::Follow, false},
        {"target patrolling", kGrazer, StateType::Patrol, 2.0f, false, false, StateType::Follow, false},
        {"target dead", kGrazer, StateType::Chase, 2.0f, true, false, StateType::Wait, false},
        {"target asleep", kGrazer, StateType::Chase, 2.0f, false, true, StateType::Wait, false},
    };
    SetPlayerLevel(3);
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    const glm::vec3 at(30.0f, 0.0f, 30.0f);
    // Used targets are parked in a row at z = -20, -40 and so on, so that they do not pile up on
    // one point.
    float side = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->GetTransform()->SetPosition(at);
        // The identity rotation faces along +z, which makes the target's z offset its distance
        // straight ahead. The target is turned by 180 degrees to face back.
        f->GetTransform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Each case needs a new animal. ChaseTarget ignores the target it already has, so reusing
        // one could leave the companion outside Chase.
        EnemyAnimal* target = SpawnCreature(c.kind, at + glm::vec3(0.0f, 0.0f, c.reach), 180.0f);
        ASSERT_NE(target, nullptr);
        if (c.targetState != StateType::Idle) target->ChangeState(c.targetState);
        ASSERT_EQ(State(*target), c.targetState);
        f->ChaseTarget(target);
        ASSERT_EQ(State(*f), StateType::Chase);
        ASSERT_EQ(f->attackTargetAnimal, target);
        // The flags are set directly, after the chase has begun. The target is thus accepted while
        // alive and awake and is lost before the strike is decided, without its own death handling
        // running.
        if (c.dead) target->isDead = true;
        if (c.asleep) target->isActive = false;
        // Cleared so that the value read after DoAttackAction can come only from that call.
        f->isGetNewTarget = false;

        f->DoAttackAction();
        EXPECT_EQ(State(*f), c.expected);
        EXPECT_EQ(f->isGetNewTarget, c.strikes);
        // Out of the way of the next case.
        target->GetTransform()->SetPosition(glm::vec3(-200.0f, 0.0f, side -= 20.0f));
    }
}

TEST_F(FriendAnimalTest, ChaseTargetTurnsOnANewTargetOnly) {
    SetPlayerLevel(3);
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    EnemyAnimal* a = SpawnCreature(kGrazer, glm::vec3(20.0f, 0.0f, 20.0f));
    EnemyAnimal* b = SpawnCreature(kGrazer, glm::vec3(-20.0f, 0.0f, 20.0f));
    ASSERT_TRUE(a != nullptr && b != nullptr);

    f->ChaseTarget(a);
    EXPECT_EQ(State(*f), StateType::Chase);
    EXPECT_EQ(f->attackTargetAnimal, a);
    // The transform and the animal are two fields describing one target, and both have to change
    // together.
    EXPECT_EQ(f->attackTarget, a->GetTransform());

    // The same animal again is nothing new: the companion stays where it is.
    f->GetFSM()->ChangeState(StateType::Wait);
    f->ChaseTarget(a);
    EXPECT_EQ(State(*f), StateType::Wait);

    // The companion is still in Wait here, so the return to Chase comes from the change of target
    // alone.
    f->ChaseTarget(b);
    EXPECT_EQ(State(*f), StateType::Chase);
    EXPECT_EQ(f->attackTargetAnimal, b);
}

TEST_F(FriendAnimalTest, PlacingAtTheSlotPutsTheBodyJustAboveTheGroundAndStandsBy) {
    // Above the ground at two heights, and below it, as on the uphill side of a slope.
    const float heights[] = {2.0f, 40.0f, -1.5f};
    SetPlayerLevel(3);
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    for (float height : heights) {
        SCOPED_TRACE("player at height " + std::to_string(height));
        MovePlayer(glm::vec3(12.0f, height, -4.0f));
        // A turn of 30 degrees puts the slot off both axes, so a placement that ignored the
        // player's facing would miss in x and z.
        player->GetTransform().SetRotation(game::steering::YawRotation(30.0f));
        // The previous round ended in Wait. Moving to Follow first makes the final check show that
        // the placement itself changes the state.
        f->GetFSM()->ChangeState(StateType::Follow);
        f->SetFollowPosImmediate();
        const glm::vec3 slot = f->GetFollowPos();
        const glm::vec3 pos = f->GetTransform()->Position();
        EXPECT_NEAR(pos.x, slot.x, 1e-4f);
        EXPECT_NEAR(pos.z, slot.z, 1e-4f);
        // Only x and z come from the slot. The height is the same 0.05 for all three player
        // heights, so it follows the ground and not the player.
        EXPECT_NEAR(pos.y, 0.05f, 1e-4f);
        EXPECT_EQ(State(*f), StateType::Wait);
    }
}

TEST_F(FriendAnimalTest, AnUnrecruitedOneDiesLikeANeutralCreatureAndComesBackUnrecruited) {
    SetPlayerLevel(1);
    const glm::vec3 home(15.0f, 0.0f, 25.0f);
    FriendAnimal* f = SpawnFriend(home);
    ASSERT_NE(f, nullptr);
    const int levelBefore = f->lv;
    engine::LogCapture log;
    // The kill count is compared with its value before the blow. The pop-up requests are cleared
    // for the same reason, as an earlier tip would satisfy the reward check.
    const float kills = game::GameData::Instance().killCount;
    auto& popUps = game::PopUpManager::Instance();
    popUps.ClearRequests();

    // One point more than full health kills in a single blow, and BeAttack reports a death by
    // returning true. There is no attacker here, and the kill must still be counted.
    EXPECT_TRUE(f->BeAttack(f->maxHp + 1.0f, nullptr));
    EXPECT_TRUE(f->isDead);
    EXPECT_EQ(State(*f), StateType::Death);
    EXPECT_FALSE(f->CanMakeFriend());
    EXPECT_EQ(game::GameData::Instance().killCount, kills + 1.0f);
    EXPECT_EQ(game::MissionCheckManager::Instance().killReports, 1);
    // Both tips are expected although the creature's own killExp and killCoin are 0, so the
    // request must not depend on a positive amount.
    bool coin = false;
    bool exp = false;
    for (const auto& tip : popUps.Requests()) {
        coin = coin || tip.popUpType == game::PopUpType::Coin;
        exp = exp || tip.popUpType == game::PopUpType::Exp;
    }
    EXPECT_TRUE(coin && exp) << "the rewards of an enemy's death";

    // Lies for the corpse time, sinks, waits for its respawn time, comes back at home.
    const float lying = game::GameScriptableObj::Instance().deathTime + EnemyAnimal::kSinkTime;
    // The body is moved 3 units from its spawn point. Otherwise the position check at the end
    // would pass even if the respawn moved nothing.
    f->GetTransform()->SetPosition(home + glm::vec3(3.0f, 0.0f, 0.0f));
    // Allows one second beyond the corpse and sinking times for the body to go inactive. The next
    // call gives the respawn wait 11 s.
    EXPECT_TRUE(Tick({f}, lying + 1.0f, [f] { return !f->isActive; }));
    EXPECT_FALSE(f->Owner().ActiveSelf());
    EXPECT_TRUE(Tick({f}, 11.0f, [f] { return f->isActive; }));
    EXPECT_FALSE(f->isDead);
    EXPECT_FALSE(f->isFriend);
    EXPECT_TRUE(f->CanMakeFriend());
    EXPECT_EQ(f->lv, levelBefore) << "a respawn is not a level-up";
    EXPECT_EQ(f->CurExp(), 0);
    EXPECT_EQ(f->curHp(), f->maxHp);
    EXPECT_EQ(State(*f), StateType::Idle);
    EXPECT_TRUE(Has(*f, StateType::Idle));
    EXPECT_TRUE(Has(*f, StateType::Patrol));
    // The machine must be back to its two unrecruited states, or a second death would find Death
    // already registered.
    EXPECT_FALSE(Has(*f, StateType::Death));
    const glm::vec3 pos = f->GetTransform()->Position();
    EXPECT_NEAR(pos.x, home.x, 1e-3f);
    EXPECT_NEAR(pos.z, home.z, 1e-3f);
    // The capture has been open since before the blow, so this covers the state changes of both
    // the death and the respawn.
    EXPECT_FALSE(HasMachineRefusal(log));
}

TEST_F(FriendAnimalTest, TheSkinHandlerIsHeldOnceAcrossDeathRespawnAndRecruitingAgain) {
    SetPlayerLevel(3);
    game::PlayerData& save = game::PlayerData::Instance();
    // Other listeners may already be attached, so the test counts relative to this number.
    const std::size_t before = save.FriendSkinIdChange.Count();
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    EXPECT_EQ(save.FriendSkinIdChange.Count(), before + 1);

    ASSERT_TRUE(f->BeAttack(f->maxHp + 1.0f, nullptr));
    // Covers the corpse and sinking times plus 12 s, the same 1 s of slack and 11 s of respawn
    // wait as in the test above.
    const float away = game::GameScriptableObj::Instance().deathTime + EnemyAnimal::kSinkTime + 12.0f;
    ASSERT_TRUE(Tick({f}, away, [f] { return !f->isDead; }));
    ASSERT_FALSE(f->isFriend);
    // The companion does not return with the level it had earned. It gets the starting level for
    // player level 3.
    EXPECT_EQ(f->lv, game::DataManager::Instance().GetFriendInitLevel(3))
        << "back at a fresh recruit's level";
    EXPECT_EQ(f->CurExp(), 0);

    // Back at its spawn point in front of the player: recruited once more.
    Player().MakeFriend();
    ASSERT_TRUE(f->isFriend);
    // A handler left behind by the first recruiting and joined by a second would make this before
    // + 2.
    EXPECT_EQ(save.FriendSkinIdChange.Count(), before + 1);
    // A correct count does not show that the remaining handler works. Changing the saved skin must
    // reach both the mesh material and the companion's record.
    save.SetFriendSkinId(f->friendIndex, 5);
    EXPECT_EQ(f->skinMesh->MaterialPath(), std::string(FriendAnimal::kSkinMaterialPrefix) + "5");
    EXPECT_EQ(f->friendInfo->skinId, 5);
}

}  // namespace
