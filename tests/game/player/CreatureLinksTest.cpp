// The player's side of the creature interfaces: surroundings checks, eating, kill experience,
// yell and stun, recruiting and the companion slots, with small stand-in creatures.
#include "PlayerFixture.h"

#include "game/data/PlayerData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/CreatureLinks.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace player_test {
namespace {

/// A creature with a carcass state and kill and eat rewards.
class FakePrey : public game::Animal, public game::IPreyCreature {
  public:
    // Returns whether the hit was lethal. The base call comes first because it takes the damage
    // off the health that is then compared.
    bool BeAttack(float damage, game::Animal* attacker) override {
        game::Animal::BeAttack(damage, attacker);
        return curHp() <= 0.0f;
    }
    bool CanBeEat() const override { return edible; }
    // Clears the edible state, so one carcass feeds the player once.
    void BeEat() override {
        ++eaten;
        edible = false;
    }
    float RecoverHunger() const override { return 20.0f; }
    // A share of the eater's maximum health, unlike the hunger value, which is in plain points:
    // the eating test goes from 0.5 to 0.6 of maxHp.
    float RecoverHp() const override { return 0.1f; }
    float EatExp() const override { return 7.0f; }
    // Differs from EatExp so that a test can tell which of the two rewards was credited.
    float KillExp() const override { return 11.0f; }
    void Dizzy() override { ++dizzy; }
    void BeYell() override { ++yelled; }

    bool edible = false;
    int eaten = 0;
    int dizzy = 0;
    int yelled = 0;
};

/// A recruitable creature and companion.
class FakeCompanion : public game::Animal, public game::ICompanion {
  public:
    bool CanMakeFriend() const override { return recruitable; }
    // Takes the slot and stops being recruitable, so a later search passes over it. A given record
    // is handed back unchanged; without one, a new record with id 14 is returned for the player to
    // store.
    game::FriendDinosaurInfoParam MakeFriend(
        game::SelfAnimal&, int slot, const std::optional<game::FriendDinosaurInfoParam>& record) override {
        friendIndex = slot;
        recruitable = false;
        game::FriendDinosaurInfoParam fresh;
        fresh.animalId = 14;
        return record ? *record : fresh;
    }
    int FriendIndex() const override { return friendIndex; }
    void ChaseTarget(game::Animal* target) override { chased.push_back(target); }
    void AddExp(int exp) override { gainedExp += exp; }
    void SetFollowPosImmediate() override { ++repositioned; }
    void FillHp() override { ++healed; }

    bool recruitable = true;
    // -1 means it belongs to no slot.
    int friendIndex = -1;
    std::vector<game::Animal*> chased;
    int gainedExp = 0;
    int repositioned = 0;
    int healed = 0;
};

// Stands in for the game's companion factory and keeps the creatures it made, so tests can look at
// them. The scene pointer has to be set before the first call, which SetUp does.
class Spawner : public game::ICompanionSpawner {
  public:
    game::ICompanion* CreateFriendAnimal(int animalId) override {
        engine::GameObject* body = scene->CreateGameObject("Companion" + std::to_string(animalId));
        made.push_back(body->AddComponent<FakeCompanion>());
        return made.back();
    }
    engine::Scene* scene = nullptr;
    std::vector<FakeCompanion*> made;
};

class CreatureLinksTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Level and experience sit in shared data, and tests compare experience with exact sums,
        // so both start from known values.
        game::PlayerData::Instance().SetPlayerLevel(1);
        game::PlayerData::Instance().SetPlayerExp(0);
        spawner.scene = &GetScene();
    }

    /// Builds the player with the companion spawner installed before its Init.
    game::SelfAnimal& Spawn(int level = 1) {
        // Set before the build and Init, since the level decides how many companions are allowed;
        // level 5, for example, allows two.
        game::PlayerData::Instance().SetPlayerLevel(level);
        player = game::BuildPlayerCharacter(GetScene());
        player->GetTransform().SetPosition(glm::vec3(0.0f, 50.0f, 0.0f));
        self = player->GetComponent<game::SelfAnimal>();
        self->SetCompanionSpawner(&spawner);
        game::CharacterMgr::Instance()->Init();
        // Transforms were changed by hand, so the physics scene has to be brought up to date
        // before overlap checks can find things at the new places.
        Physics().SyncTransforms();
        return *self;
    }

    // The offset is counted from where Spawn puts the player, who faces +Z there, so a positive z
    // is in front. The creature gets 50 health, which a test can replace afterwards.
    template <typename T>
    T* AddCreature(const glm::vec3& offset, int layer = game::Animal::kCreatureLayer,
                   const char* tag = "Untagged") {
        engine::GameObject* object = GetScene().CreateGameObject("Creature");
        object->SetLayer(layer);
        object->SetTag(tag);
        object->GetTransform().SetPosition(glm::vec3(0.0f, 50.0f, 0.0f) + offset);
        object->AddComponent<engine::SphereCollider>(Physics(), 0.5f);
        T* creature = object->AddComponent<T>();
        creature->maxHp = 50.0f;
        creature->SetCurHp(50.0f);
        // Without this, a check made right after the call could still miss the new collider.
        Physics().SyncTransforms();
        return creature;
    }

    Spawner spawner;
    game::SelfAnimal* self = nullptr;
};

TEST_F(CreatureLinksTest, WithNothingAroundEveryCheckSwitchesItsButtonOffAndActionsDoNothing) {
    game::SelfAnimal& a = Spawn();
    std::vector<std::string> shown;
    // Subscribed after Spawn, so anything raised during Init is not recorded. The list keeps the
    // order as well: friend, eat, drink.
    a.MakeFriendBtnState.Subscribe([&](bool on) { shown.push_back(on ? "friend on" : "friend off"); });
    a.EatBtnState.Subscribe([&](bool on) { shown.push_back(on ? "eat on" : "eat off"); });
    a.DrinkBtnState.Subscribe([&](bool on) { shown.push_back(on ? "drink on" : "drink off"); });
    // One update of half a second is enough to run the surroundings checks once.
    a.OnLateUpdate(0.5f);
    EXPECT_EQ(shown, (std::vector<std::string>{"friend off", "eat off", "drink off"}));
    // Read after the update, so only the three actions below could change it.
    const float hunger = a.curHunger();
    a.Eat();
    a.MakeFriend();
    a.Yell();
    EXPECT_FLOAT_EQ(a.curHunger(), hunger);
    EXPECT_EQ(a.FriendCount(), 0);
}

TEST_F(CreatureLinksTest, AnEdibleCarcassInFrontLightsTheEatButtonAndOneBiteEatsOnlyOne) {
    game::SelfAnimal& a = Spawn();
    auto* first = AddCreature<FakePrey>({0.0f, 0.0f, 1.0f});
    // About 2.06 away against 1.0 for the first, so both are within reach of a bite and the choice
    // has to be made by distance.
    auto* second = AddCreature<FakePrey>({0.5f, 0.0f, 2.0f});
    // Both are edible; only the id set on the next line tells the mission event which of them was
    // eaten.
    first->edible = second->edible = true;
    first->id_int = 6;
    std::vector<bool> drink;
    a.DrinkBtnState.Subscribe([&](bool on) { drink.push_back(on); });
    a.OnLateUpdate(0.5f);
    EXPECT_TRUE(drink.empty()) << "the drink check is skipped when there is something to eat";

    int missions = 0;
    a.MissionCheck.Subscribe([&](game::MissionType type, int id, int count) {
        EXPECT_EQ(type, game::MissionType::Eat);
        EXPECT_EQ(id, 6);
        EXPECT_EQ(count, 1);
        ++missions;
    });
    // Lowered first so that the gains are not cut off at the maximum: hunger goes 50 + 20 = 70,
    // and health 0.5 + 0.1 = 0.6 of maxHp.
    a.SetCurHunger(50.0f);
    a.SetCurHp(a.maxHp * 0.5f);
    a.Eat();
    EXPECT_EQ(first->eaten + second->eaten, 1);
    EXPECT_EQ(first->eaten, 1) << "nearest first";
    EXPECT_EQ(missions, 1);
    EXPECT_FLOAT_EQ(a.curHunger(), 70.0f);
    EXPECT_NEAR(a.curHp(), a.maxHp * 0.6f, 1e-3f * a.maxHp);
    // Experience started at 0, so 7 is the eating reward alone, without the 11 for a kill.
    EXPECT_FLOAT_EQ(a.curExp(), 7.0f);
}

TEST_F(CreatureLinksTest, AKillCreditsKillExperienceWhileANonLethalHitSendsTheCompanionsAfterTheVictim) {
    game::FriendDinosaurInfoParam saved;
    saved.animalId = 14;
    // Saved into slot 1 before Spawn, because Init is where saved companions are made. Slot 0
    // stays empty, which shows that the slot number is kept and not packed down.
    game::PlayerData::Instance().AddFriend(1, saved);
    game::SelfAnimal& a = Spawn(3);
    ASSERT_EQ(spawner.made.size(), 1u);
    FakeCompanion* companion = spawner.made[0];
    EXPECT_EQ(companion->FriendIndex(), 1);
    EXPECT_EQ(a.FriendCount(), 1);
    EXPECT_EQ(a.GetFriendAnimal(1), companion);

    auto* tough = AddCreature<FakePrey>({0.0f, 0.0f, 1.5f});
    // Far more health than one attack can remove, so the hit is certain not to kill.
    tough->maxHp = 1e6f;
    tough->SetCurHp(1e6f);
    a.Attack();
    ASSERT_EQ(companion->chased.size(), 1u);
    EXPECT_EQ(companion->chased[0], tough);

    GetScene().Destroy(&tough->Owner());
    // The tough creature has to be out of the physics scene before the weak one takes the same
    // spot, or the skill would hit both and send the companion off again.
    world->Scenes().FlushDestroyed();
    auto* weak = AddCreature<FakePrey>({0.0f, 0.0f, 1.5f});
    weak->maxHp = 1.0f;
    weak->SetCurHp(1.0f);
    // Taken after the first attack, so the difference belongs to the kill alone.
    const float exp = a.curExp();
    a.Skill1();
    EXPECT_FLOAT_EQ(a.curExp(), exp + 11.0f);
    // The companion is credited with the same 11 as the player, not with a share of it.
    EXPECT_EQ(companion->gainedExp, 11);
    EXPECT_EQ(companion->chased.size(), 1u) << "a kill does not retarget";
}

TEST_F(CreatureLinksTest, TheYellStunsTheNearAndProvokesEveryoneInReach) {
    game::SelfAnimal& a = Spawn();
    // Stands behind the player, so the yell has to work all around. With 15 and 25 for the others,
    // the stun's reach lies between 5 and 15 and the provoking reach between 15 and 25.
    auto* near = AddCreature<FakePrey>({0.0f, 0.0f, -5.0f});
    auto* far = AddCreature<FakePrey>({15.0f, 0.0f, 0.0f});
    auto* beyond = AddCreature<FakePrey>({25.0f, 0.0f, 0.0f});
    a.Yell();
    EXPECT_EQ(near->dizzy, 1);
    EXPECT_EQ(far->dizzy, 0);
    // BeYell reaches both; a stunned creature ignores it on its own side.
    EXPECT_EQ(near->yelled, 1);
    EXPECT_EQ(far->yelled, 1);
    EXPECT_EQ(beyond->yelled, 0);
    // One yell costs 5 energy, however many creatures it reaches.
    EXPECT_FLOAT_EQ(a.curEnergy(), a.maxEnergy - 5.0f);
}

TEST_F(CreatureLinksTest, RecruitingFillsTheFirstEmptySlotAndADeadCompanionFreesIt) {
    game::SelfAnimal& a = Spawn(5);
    // Nearer than the tagged creature and recruitable too, so only the missing tag can keep it
    // from being chosen.
    auto* notTagged = AddCreature<FakeCompanion>({0.0f, 0.0f, 1.0f}, game::Animal::kPlayerLayer);
    auto* first = AddCreature<FakeCompanion>({0.0f, 0.0f, 2.0f}, game::Animal::kPlayerLayer, "EnemyAnimal");
    std::vector<bool> button;
    a.MakeFriendBtnState.Subscribe([&](bool on) { button.push_back(on); });
    EXPECT_TRUE(a.DetectMakeFriend());
    a.MakeFriend();
    EXPECT_EQ(first->FriendIndex(), 0);
    EXPECT_EQ(notTagged->FriendIndex(), -1);
    EXPECT_EQ(a.FriendCount(), 1);
    // The record has to land in the saved data as well as in the live slot, in the same position.
    ASSERT_TRUE(game::PlayerData::Instance().GetFriends()[0]);
    EXPECT_EQ(game::PlayerData::Instance().GetFriends()[0]->animalId, 14);

    auto* second = AddCreature<FakeCompanion>({0.0f, 0.0f, 3.0f}, game::Animal::kPlayerLayer, "EnemyAnimal");
    // The first companion is still nearer, at 2 against 3, but is no longer recruitable, so the
    // search moves on and fills slot 1.
    a.MakeFriend();
    EXPECT_EQ(second->FriendIndex(), 1);
    EXPECT_FALSE(a.IsCanMakeFriend()) << "two allowed at level 5";

    // Frees the live slot and the saved record together. Slot 1 keeps its companion, so the first
    // empty index is 0 again.
    a.FriendDead(*first);
    EXPECT_EQ(a.FriendCount(), 1);
    EXPECT_FALSE(game::PlayerData::Instance().GetFriends()[0]);
    EXPECT_EQ(a.GetEmptyFriendIndex(), 0);

    a.ResetFriendPos();
    a.AddBloodForAll();
    EXPECT_EQ(second->repositioned, 1);
    EXPECT_EQ(second->healed, 1);
    // The dead companion has left the slots, so calls made for all companions no longer reach it.
    EXPECT_EQ(first->healed, 0);
}

}  // namespace
}  // namespace player_test
