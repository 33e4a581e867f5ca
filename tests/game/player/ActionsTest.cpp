// The action entry points of the character, their refusals, and the timing that the clip events
// give them: the press only starts the clip, the effect comes at its event.
#include "PlayerFixture.h"

#include "engine/anim/Animator.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/PlayerEffects.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace player_test {
namespace {

// Presses the character's actions and steps its clips by hand, checking what changes at the press
// and what changes later. Three views of one player are shared: the character takes the presses,
// self holds energy, health and the action lock, and anim shows the pending triggers. Play
// advances time and reports when a condition first held, so several calls in a row form one
// timeline. A derived fixture also records each effect that is played, in order, to compare whole
// sequences.
class ActionsTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        game::PlayerData::Instance().SetPlayerLevel(1);
        game::PlayerData::Instance().SetPlayerExp(0);
        SpawnPlayer();
        character = game::CharacterMgr::Instance();
        self = player->GetComponent<game::SelfAnimal>();
        anim = character->GetAnimatorMgr()->Anim();
        // A fatal failure in SetUp keeps the test body from running, so the bodies use anim
        // without checking it.
        ASSERT_NE(anim, nullptr);
    }

    /// Plays the body's clips for seconds in frames of 1/30 s; answers the time (from now) at
    /// which done() first held, if it did.
    std::optional<float> Play(float seconds, const std::function<bool()>& done = {}) {
        constexpr float dt = 1.0f / 30.0f;
        std::optional<float> at;
        // t is the time after the step about to be made, hence the start at dt. The small
        // tolerance keeps the last frame despite rounding: 0.3 s gives nine frames.
        for (float t = dt; t <= seconds + 1e-4f; t += dt) {
            character->GetAnimatorMgr()->UpdateAnimator(dt);
            // Keeps the first match only, and the loop goes on to the full duration, so the caller
            // knows where the next Play begins. An empty done is skipped, because calling it would
            // throw.
            if (!at && done && done()) at = t;
        }
        return at;
    }

    game::CharacterMgr* character = nullptr;
    game::SelfAnimal* self = nullptr;
    engine::Animator* anim = nullptr;
};

// One action with the trigger it must set and the blend value that picks its clip.
struct PressCase {
    const char* what;
    // Attack, Eat and Drink are wrapped to answer true whatever happened, so their answer says
    // nothing about a refusal.
    std::function<bool(game::CharacterMgr&)> press;  // answers what the entry point answered
    const char* trigger;
    float actionBlend;  // -1: not an action clip
};

const PressCase kPresses[] = {
    {"attack",
     [](game::CharacterMgr& c) {
         c.Attack();
         return true;
     },
     "AttackTriggle", -1.0f},
    {"eat",
     [](game::CharacterMgr& c) {
         c.Eat();
         return true;
     },
     "ActionTrigger", 0.0f},
    {"drink",
     [](game::CharacterMgr& c) {
         c.Drink();
         return true;
     },
     "ActionTrigger", 1.0f},
    {"yell", [](game::CharacterMgr& c) { return c.Yell(); }, "ActionTrigger", 2.0f},
    {"skill 1", [](game::CharacterMgr& c) { return c.Skill1(); }, "ActionTrigger", 3.0f},
    {"skill 2", [](game::CharacterMgr& c) { return c.Skill2(); }, "ActionTrigger", 4.0f},
};

TEST_F(ActionsTest, EveryActionIsRefusedWhileAnActionClipHoldsTheLock) {
    for (const PressCase& c : kPresses) {
        // Drops the trigger the previous row left pending; otherwise the refusal check below would
        // find it set.
        anim->Reset();
        self->isForceStopMove = true;
        // The press stands first in the condition, so it is made for every row. The blend test
        // then limits the judged answer to yell and the two skills, whose values are 2 to 4.
        EXPECT_FALSE(c.press(*character) && c.actionBlend >= 2.0f) << c.what << ": must answer false";
        EXPECT_FALSE(anim->GetBool(c.trigger)) << c.what;

        // The same press again with only the lock changed, which shows that the lock alone caused
        // the refusal.
        self->isForceStopMove = false;
        EXPECT_TRUE(c.press(*character)) << c.what;
        // The animator is not stepped between press and check, so the trigger has not been
        // consumed yet.
        EXPECT_TRUE(anim->GetBool(c.trigger)) << c.what;
        if (c.actionBlend >= 0.0f) {
            EXPECT_FLOAT_EQ(anim->GetFloat("ActionBlend"), c.actionBlend) << c.what;
        }
    }
    // Pressing costs nothing: the energy goes at the clip's event.
    EXPECT_FLOAT_EQ(self->curEnergy(), self->maxEnergy);
}

TEST_F(ActionsTest, AttackNeedsThreeEnergyWhileYellAndSkillsAreNotRefusedForLowEnergy) {
    // Just under the limit; 3.0 further down is accepted, so the bound is inclusive.
    self->SetCurEnergy(2.9f);
    character->Attack();
    EXPECT_FALSE(anim->GetBool("AttackTriggle"));
    EXPECT_TRUE(character->Yell());
    // Accepted at 2.9 energy although the skill's event costs 30. It also follows the yell
    // directly, as no clip time has passed that could set the lock.
    EXPECT_TRUE(character->Skill2());
    self->SetCurEnergy(3.0f);
    character->Attack();
    EXPECT_TRUE(anim->GetBool("AttackTriggle"));
}

TEST_F(ActionsTest, RunCostsTwentyEnergyLastsFiveSecondsAndIsNotStackable) {
    self->SetCurEnergy(19.9f);
    EXPECT_FALSE(character->Run());
    self->SetCurEnergy(20.0f);
    EXPECT_TRUE(character->Run());
    EXPECT_FLOAT_EQ(self->curEnergy(), 0.0f);
    // Refilled so that the next refusal can only come from the run in progress and not from
    // missing energy.
    self->SetCurEnergy(100.0f);
    EXPECT_FALSE(character->Run()) << "already running";
    // Accepted during an action clip.
    self->isForceStopMove = true;
    for (int i = 0; i < 19; ++i)
        character->LateUpdateFrame(0.25f);
    // 19 steps of 0.25 s are 4.75 s; the next one reaches 5 s and ends the run. 0.25 is exact in
    // binary, so no rounding blurs the limit.
    EXPECT_TRUE(character->IsRunning());
    character->LateUpdateFrame(0.25f);
    EXPECT_FALSE(character->IsRunning());
    // The refused press took nothing from the refill, so there is energy for another run.
    EXPECT_TRUE(character->Run());
}

TEST_F(ActionsTest, TheBiteSpendsEnergyAndHitsAtItsEventAndTheClipLocksMovementMeanwhile) {
    // In front of the pivot, in reach of the detection point one unit behind it.
    CountingAnimal* victim = AddVictim(player->GetTransform().Position() + glm::vec3(0.0f, 0.0f, 2.0f));
    character->Attack();
    EXPECT_FLOAT_EQ(self->curEnergy(), self->maxEnergy);
    // Plays the full 0.3 s even when the lock comes earlier, so the next window starts at 0.3 s.
    const auto locked = Play(0.3f, [&] { return self->isForceStopMove; });
    ASSERT_TRUE(locked);
    EXPECT_LT(*locked, 0.15f);
    // The time found counts from 0.3 s, which is why 0.3 is added before comparing. The tolerance
    // of 0.07 s is about two frames.
    const auto spent = Play(0.5f, [&] { return self->curEnergy() < self->maxEnergy; });
    ASSERT_TRUE(spent);
    // 0.45 of the 1 s bite, 0.3 s of which were already played.
    EXPECT_NEAR(*spent + 0.3f, 0.45f, 0.07f);
    // Exactly one charge of 3, so the event did not fire twice in the window.
    EXPECT_FLOAT_EQ(self->curEnergy(), self->maxEnergy - 3.0f);
    EXPECT_EQ(victim->hits, 1);
    EXPECT_FLOAT_EQ(victim->curHp(), 100.0f - self->ap);
    // This window opens at 0.3 + 0.5 = 0.8 s, so an unlock at 0.9 s is found about 0.1 s into it.
    const auto unlocked = Play(0.5f, [&] { return !self->isForceStopMove; });
    ASSERT_TRUE(unlocked);
    EXPECT_NEAR(*unlocked + 0.8f, 0.9f, 0.07f);
}

TEST_F(ActionsTest, ASecondPressDuringTheBiteHitsOnlyWhenTheClipPlaysAgain) {
    CountingAnimal* victim = AddVictim(player->GetTransform().Position() + glm::vec3(0.0f, 0.0f, 2.0f));
    character->Attack();
    // Past the hit at 0.45 s but before the unlock at about 0.9 s.
    Play(0.6f);
    ASSERT_EQ(victim->hits, 1);
    // The button is refused under the lock; the driver's trigger is what a second press sets.
    character->GetAnimatorMgr()->DoAttack();
    // Brings the total to 0.95 s, still inside the 1 s bite: the waiting trigger must neither
    // restart the clip nor hit.
    Play(0.35f);
    EXPECT_EQ(victim->hits, 1);
    // Long enough for the second bite to begin and pass its own 0.45 s event.
    Play(1.2f);
    EXPECT_EQ(victim->hits, 2);
}

TEST_F(ActionsTest, YellAndSkillsSpendTheirEnergyAtTheirEffectEvents) {
    struct Case {
        const char* what;
        std::function<bool(game::CharacterMgr&)> press;
        float cost;
        float clipSeconds;
    };
    const Case cases[] = {
        {"yell", [](game::CharacterMgr& c) { return c.Yell(); }, 5.0f, 1.8f},
        {"skill 1", [](game::CharacterMgr& c) { return c.Skill1(); }, 15.0f, 1.5f},
        {"skill 2", [](game::CharacterMgr& c) { return c.Skill2(); }, 30.0f, 1.6f},
    };
    for (const Case& c : cases) {
        anim->Reset();
        // Refills the energy the previous row spent, since each row expects to start from the
        // maximum.
        self->Reborn();
        ASSERT_TRUE(c.press(*character)) << c.what;
        EXPECT_FLOAT_EQ(self->curEnergy(), self->maxEnergy) << c.what;
        // The extra 0.3 s leaves room for the change into the clip, so the end event has surely
        // passed.
        Play(c.clipSeconds + 0.3f);
        EXPECT_FLOAT_EQ(self->curEnergy(), self->maxEnergy - c.cost) << c.what;
        EXPECT_FALSE(self->isForceStopMove) << c.what << ": the end event unlocks";
    }
}

TEST_F(ActionsTest, SkillTwoHitsTheWholeSectorWithItsFactor) {
    const glm::vec3 pivot = player->GetTransform().Position();
    CountingAnimal* inside = AddVictim(pivot + glm::vec3(3.0f, 0.0f, 5.0f));   // ~31 degrees from the facing
    CountingAnimal* outside = AddVictim(pivot + glm::vec3(6.0f, 0.0f, 0.0f));  // ~80 degrees
    // Called on the animal and not on the character, so the effect comes at once with no clip
    // played.
    self->Skill2();
    EXPECT_EQ(inside->hits, 1);
    EXPECT_EQ(outside->hits, 0);
    // The skill multiplies the attack power by four: with an ap of 10 the victim would be left
    // with 60 of its 100.
    EXPECT_FLOAT_EQ(inside->curHp(), 100.0f - 4.0f * self->ap);
}

TEST_F(ActionsTest, DeathEndsTheGameAndRestartRecordsTheDeathPlaceBeforeMoving) {
    int ends = 0;
    character->GameEndRequest.Subscribe([&] { ++ends; });
    std::optional<glm::vec3> mapped;
    character->LastDeadPosChanged.Subscribe([&](glm::vec3 p) { mapped = p; });
    character->Attack();
    // At 0.2 s the lock is on and the unlock near 0.9 s is still ahead, so death interrupts a
    // running action.
    Play(0.2f);
    ASSERT_TRUE(self->isForceStopMove);
    self->SetCurHp(0.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(anim->GetBool("IsDie"));
    // An action cut short by death keeps the lock until the revival.
    Play(1.5f);
    // The 1.5 s just played go well beyond the bite's usual unlock, so a surviving end event would
    // have cleared the lock.
    EXPECT_TRUE(self->isForceStopMove);

    // Has to be read before ReStart, which moves the player to kRebornPos.
    const glm::vec3 bodyAtDeath = character->SelfAnimalTrans()->Position();
    character->ReStart();
    const glm::vec3 saved = game::PlayerData::Instance().lastDeadPos();
    EXPECT_NEAR(saved.x, bodyAtDeath.x, 0.05f);
    EXPECT_NEAR(saved.y, bodyAtDeath.y, 0.05f);
    // Checked before the optional is read; it stays empty if the change was never announced.
    ASSERT_TRUE(mapped);
    EXPECT_EQ(*mapped, saved);
    EXPECT_EQ(player->GetTransform().Position(), game::CharacterMgr::kRebornPos);
    EXPECT_FALSE(self->isDead);
    EXPECT_FALSE(self->isForceStopMove);
    EXPECT_FALSE(anim->GetBool("IsDie"));
}

TEST_F(ActionsTest, TheSkinIsRecordedAsAMaterialPathAndFollowsTheSavedSkin) {
    EXPECT_EQ(character->SkinMaterialPath(), "SkinMaterial/Bawanglong/tiranosaurus" +
                                                 std::to_string(game::PlayerData::Instance().PlayerSkinId()));
    // No refresh follows: the path has to reflect the saved id at the next request.
    game::PlayerData::Instance().SetPlayerSkinId(3);
    EXPECT_EQ(character->SkinMaterialPath(), "SkinMaterial/Bawanglong/tiranosaurus3");
}

// Adds a log of the effects played, each with its name and duration, compared as a whole so that
// order and absence count too.
class EffectsTest : public ActionsTest {
  protected:
    void SetUp() override {
        ActionsTest::SetUp();
        // The name arrives as a view, so the handler stores its own string that stays valid after
        // the call.
        game::PlayerEffects::Instance().Played.Subscribe(
            [this](std::string_view name, float time) { played.emplace_back(std::string(name), time); });
    }
    void SetQuality(game::DevicesQualityLevel level) {
        game::SettingData::Instance().settingData.forceSetQualityLevel = level;
    }
    std::vector<std::pair<std::string, float>> played;
};

TEST_F(EffectsTest, BelowHighQualityNoRunSmokeSplashOrAmbientEffectIsPlayed) {
    SetQuality(game::DevicesQualityLevel::Mid);
    ASSERT_TRUE(character->Run());
    game::MoveMgr::Instance()->OnMoveStart();
    character->ChangeWaterPS(true);
    EXPECT_FALSE(character->HasWaterPS());
    // 21 frames of one second outlast the 5 s run and give a periodic effect time to appear.
    for (int i = 0; i < 21; ++i)
        character->LateUpdateFrame(1.0f);
    EXPECT_TRUE(played.empty());
}

TEST_F(EffectsTest, AtHighQualityTheSprintSmokesAndEnteringWaterWhileMovingSplashes) {
    SetQuality(game::DevicesQualityLevel::High);
    ASSERT_TRUE(character->Run());
    EXPECT_TRUE(character->IsRunSmokePlaying());
    game::MoveMgr::Instance()->OnMoveStart();  // running: no second smoke while one plays
    character->ChangeWaterPS(true);
    EXPECT_TRUE(character->HasWaterPS());
    // Entering the water while moving ends the sprint smoke as well as starting the splash.
    EXPECT_FALSE(character->IsRunSmokePlaying());
    character->ChangeWaterPS(true);  // already splashing
    using Played = std::vector<std::pair<std::string, float>>;
    // Two entries only: neither the second move start nor the repeated water call may add one.
    EXPECT_EQ(played, (Played{{"TX_Run_Smoke", 5.0f}, {"TX_Water", -1.0f}}));
}

TEST_F(EffectsTest, ActionsAndDeathPlayTheirEffectsOnTheBody) {
    // Set to the lowest level used here, to show that action and death effects do not depend on
    // quality as smoke and splash do.
    SetQuality(game::DevicesQualityLevel::Low);
    ASSERT_TRUE(character->Yell());
    anim->Reset();
    ASSERT_TRUE(character->Skill1());
    anim->Reset();
    // Being in water decides which effect skill 2 plays, hence TX_Skill02_Water in the list below.
    self->SetIsInWater(true);
    ASSERT_TRUE(character->Skill2());
    self->SetCurHp(0.0f);
    using Played = std::vector<std::pair<std::string, float>>;
    EXPECT_EQ(played, (Played{{"TX_yell_Smoke", 1.8f},
                              {"TX_Skill01_Smoke", 1.5f},
                              {"TX_Skill02_Water", 2.0f},
                              {"TX_Die_Smoke", 3.0f}}));
}

}  // namespace
}  // namespace player_test
