// Controllers and clip sets built from the clip tables, for the player's body and a creature's.
#include "PlayerFixture.h"

#include "engine/anim/Animator.h"
#include "engine/resources/PrefabLibrary.h"
#include "game/player/AnimatorBuilder.h"
#include "game/player/AnimatorEventMgr.h"
#include "game/player/SelfAnimatorEventMgr.h"

#include <gtest/gtest.h>

#include <string>

namespace player_test {
namespace {

// Builds controllers and clip sets by model name and inspects them, then runs real bodies to see
// that a clip event reaches the animal. The clip table test writes its own small tables and
// creates the world on top of them, so its numbers do not depend on the game's data. The last test
// follows the whole chain: trigger, attack clip, event receiver, melee test and damage on the
// prey.
class AnimatorBuilderTest : public PlayerFixture {};

// Lookups go by exact spelling, so these names must match the controller's letter for letter,
// AttackTriggle included.
const char* const kParameters[] = {"IsIdle",
                                   "IsRun",
                                   "IsDie",
                                   "TurnBlend",
                                   "MoveBlend",
                                   "ActionBlend",
                                   "IsIdleImmediateTrigger",
                                   "AttackTriggle",
                                   "ActionTrigger"};

// FindParameter and FindState answer an index, negative when the name is missing, so index 0 still
// counts as found.
TEST_F(AnimatorBuilderTest, EveryLayoutDefinesTheNineParametersAndOnlyThePlayerHasActions) {
    const auto rex = game::BuildAnimatorController("bawanglong");
    const auto raptor = game::BuildAnimatorController("juxi");
    for (const char* name : kParameters) {
        EXPECT_GE(rex->FindParameter(name), 0) << name;
        EXPECT_GE(raptor->FindParameter(name), 0) << name;
    }
    EXPECT_GE(rex->FindState("Action"), 0);
    EXPECT_GE(rex->FindState("WalkBack"), 0);
    EXPECT_LT(raptor->FindState("Action"), 0);
    EXPECT_LT(raptor->FindState("WalkBack"), 0);
    EXPECT_EQ(rex->States()[static_cast<std::size_t>(rex->DefaultState())].name, "Idle");
}

// A model's clips from a small pair of clip tables: only that model's rows, frame ranges as
// lengths at 30 frames a second, the loop flag, and each event on its own clip in time order with
// its parameters.
class ClipTableTest : public testing_support::WorldFixture {
  protected:
    // The tables have to exist before MakeWorld is given the folder. The event rows list 0.90
    // before 0.10 on purpose, so the order checked later cannot come from the file.
    void SetUp() override {
        root.Write("Data/CSV/AnimatorData.csv",
                   "ID,ModelName,AnimationName,FirstFrame,LastFrame,Loop\n"
                   "1,rex,Idle,0,90,True\n"
                   "2,other,Attack,0,15,True\n"
                   "3,rex,Attack,91,121,False\n");
        root.Write(
            "Data/CSV/AnimatorEventData.csv",
            "ID,ModelName,AnimationName,FunctionName,Time,FloatParameter,IntParameter,StringParameter\n"
            "1,rex,Attack,AttackEnd,0.90,0.0,0,\n"
            "2,other,Attack,Blink,0.20,0.0,0,\n"
            "3,rex,Attack,AttackStart,0.10,1.5,2,roar\n");
        MakeWorld(root.Path());
    }
    testing_support::TempDir root;
};

TEST_F(ClipTableTest, AModelTakesOnlyItsOwnRowsWithLengthsLoopsAndEventsInTimeOrder) {
    const auto clips = game::BuildAnimationClips("rex");
    EXPECT_EQ(clips->Count(), 2u);
    const engine::AnimationClip* idle = clips->Find("Idle");
    const engine::AnimationClip* attack = clips->Find("Attack");
    ASSERT_NE(idle, nullptr);
    ASSERT_NE(attack, nullptr);
    // Length is last minus first frame over 30: 90 / 30 = 3 s here, and (121 - 91) / 30 = 1 s for
    // Attack. The other model's Attack would give 0.5 s.
    EXPECT_NEAR(idle->Length(), 3.0f, 1e-5f);
    EXPECT_TRUE(idle->IsLooping());
    EXPECT_NEAR(attack->Length(), 1.0f, 1e-5f) << "the other model's Attack row is not this one's";
    EXPECT_FALSE(attack->IsLooping());
    EXPECT_TRUE(idle->Events().empty());
    // Fatal on a wrong count, because the lines below index into the list.
    ASSERT_EQ(attack->Events().size(), 2u) << "the other model's event stays with it";
    const engine::AnimationEvent& start = attack->Events()[0];
    EXPECT_EQ(start.functionName, "AttackStart");
    EXPECT_FLOAT_EQ(start.time, 0.10f);
    EXPECT_FLOAT_EQ(start.floatParameter, 1.5f);
    EXPECT_EQ(start.intParameter, 2);
    EXPECT_EQ(start.stringParameter, "roar");
    EXPECT_EQ(attack->Events()[1].functionName, "AttackEnd");
    // An unknown model gives an empty set and not a null pointer, so callers can use the result
    // directly.
    EXPECT_EQ(game::BuildAnimationClips("nobody")->Count(), 0u);
}

TEST_F(AnimatorBuilderTest, ThePlayerBodyPrefabCarriesItsAnimatorReceiverAndEffectChild) {
    engine::GameObject* body = world->Prefabs().Instantiate("Animal/bawanglong", GetScene());
    ASSERT_NE(body, nullptr);
    auto* animator = body->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_NE(body->GetComponent<game::SelfAnimatorEventMgr>(), nullptr);
    EXPECT_NE(body->FindChild("effect"), nullptr);

    // A creature body drives its animal's hit from the same clip event.
    engine::GameObject* raptorBody = GetScene().CreateGameObject("juxi");
    auto* raptorAnim = game::AnimatorLibrary::Instance().AddAnimator(*raptorBody, "juxi");
    auto* receiver = raptorBody->AddComponent<game::AnimatorEventMgr>();
    // Must come before Init, which picks the opposing layer from the owner's layer; the prey is on
    // the player layer.
    raptorBody->SetLayer(game::Animal::kCreatureLayer);
    auto* raptor = raptorBody->AddComponent<CountingAnimal>();
    raptor->Init(5);
    raptor->attackRange = 3.0f;
    raptor->attackAngle = 60.0f;
    raptor->ap = 7.0f;
    // Links the clip event to the animal that strikes; the receiver has no target of its own.
    receiver->SetAnimal(raptor);
    CountingAnimal* prey = AddVictim(glm::vec3(0.0f, 0.0f, 1.5f), 0.5f, game::Animal::kPlayerLayer);
    raptorAnim->SetTrigger("AttackTriggle");
    // 20 frames are about 0.67 s, enough to pass the hit event, and the check below expects a
    // single hit.
    for (int i = 0; i < 20; ++i)
        raptorAnim->Update(1.0f / 30.0f);
    EXPECT_EQ(prey->hits, 1);
    EXPECT_FLOAT_EQ(prey->curHp(), 93.0f);
}

}  // namespace
}  // namespace player_test
