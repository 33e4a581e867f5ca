// Head HP bars: bound to the creature that was hit (placed above it, small, with its name and
// the level of the first hit), facing the camera whatever the creature's facing, back to the
// pool 5 s after the last hit, and handed out again from the pool.
#include "CreatureFixture.h"

#include "engine/resources/ObjectPool.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/creatures/HpSliderManager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace {

using game::EnemyAnimal;
using game::HeadHpSlider;

class HeadHpSliderTest : public creature_test::CreatureFixture {
  protected:
    void SetUp() override {
        // The base fixture has to be set up first, because the camera objects below are created in
        // its scene.
        CreatureFixture::SetUp();
        // The camera looks down at the island from the side, from under a turned parent.
        engine::GameObject* rig = GetScene().CreateGameObject("CameraShake");
        rig->GetTransform().SetEulerAngles({0.0f, 40.0f, 0.0f});
        camera = GetScene().CreateGameObject("MainCamera", rig);
        camera->SetTag("MainCamera");
        // With the parent turned as well, the camera's local and world rotations differ, so a bar
        // that copied the local one would fail the facing test.
        camera->GetTransform().SetLocalEulerAngles({25.0f, 95.0f, 0.0f});
    }

    // Builds a shown bar without a hit. Init links the bar to the creature but leaves it hidden,
    // so Show has to follow, and the creature's own pointer is set last to complete the link in
    // both directions.
    HeadHpSlider* Bar(EnemyAnimal& ea) {
        HeadHpSlider* bar = game::HpSliderManager::Instance().SpawnHpSlider();
        // The ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer, so the null case is reported here and then handled by hand.
        EXPECT_NE(bar, nullptr);
        if (bar == nullptr) return nullptr;
        bar->Init(&ea);
        bar->Show();
        ea.hpSlider = bar;
        return bar;
    }
    std::size_t IdleBars() {
        return world->Pools().FindPool(game::ResourcesManager::kUIItemPool)->IdleCount("HeadHpSlider");
    }
    /// The angle between two rotations, in degrees.
    static float AngleBetween(const glm::quat& a, const glm::quat& b) {
        // A quaternion and its negative are the same rotation, hence the absolute value. Rounding
        // can push the dot product slightly above 1, where acos gives NaN, hence the limit. A dot
        // of 0.9659 gives acos 15 degrees, so the rotations are 30 degrees apart.
        const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
        return glm::degrees(2.0f * std::acos(d));
    }

    engine::GameObject* camera = nullptr;
};

TEST_F(HeadHpSliderTest, InitBindsTheBarAboveTheCreatureAndLeavesItHidden) {
    EnemyAnimal* ea = SpawnCreature(7, {10.0f, 0.0f, 10.0f});
    ASSERT_NE(ea, nullptr);
    // Health is lowered before Init, so the 0.25 read below shows that Init takes the current
    // fraction and does not start from a full bar.
    ea->SetCurHp(ea->maxHp * 0.25f);
    HeadHpSlider* bar = game::HpSliderManager::Instance().SpawnHpSlider();
    ASSERT_NE(bar, nullptr);

    bar->Init(ea);

    const engine::Transform& t = bar->Owner().GetTransform();
    EXPECT_EQ(bar->Owner().Parent(), &ea->Owner());
    EXPECT_EQ(bar->enemyAnimal, ea);
    const float offset = game::EnemyAnimalData::Instance().GetHpSliderOffset("7");
    EXPECT_FLOAT_EQ(bar->yOffset, offset);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(0.0f, offset, 0.0f));
    EXPECT_EQ(t.LocalScale(), glm::vec3(0.005f, 0.005f, 1.0f));
    EXPECT_FLOAT_EQ(bar->slider, 0.25f);
    EXPECT_EQ(bar->camera, &camera->GetTransform());
    const std::string name =
        game::LocalizationManager::Instance().GetText(game::EnemyAnimalData::Instance().GetName("7"));
    // Two empty strings would also compare equal, so the name has to be present before the
    // comparison means anything.
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(bar->dinosaurName, name);
    EXPECT_EQ(bar->dinosaurLevel, std::to_string(ea->lv));
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(HeadHpSliderTest, TheLevelLabelKeepsTheLevelOfTheFirstHit) {
    EnemyAnimal* ea = SpawnCreature(3, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ea, nullptr);
    ea->lv = 4;
    HeadHpSlider* bar = Bar(*ea);
    ASSERT_NE(bar, nullptr);
    // The level rises after the bar was bound. Neither a slider refresh nor a frame update may
    // rewrite the label, while the fill still has to change.
    ea->lv = 9;
    bar->RefreshSlider(ea->maxHp * 0.5f, ea->maxHp);
    bar->PosUpdate(0.1f);
    EXPECT_EQ(bar->dinosaurLevel, "4");
    EXPECT_FLOAT_EQ(bar->slider, 0.5f);
}

TEST_F(HeadHpSliderTest, TheBarFacesTheCameraWhateverTheCreaturesFacing) {
    // The yaw also serves as the x position, which keeps the four creatures apart.
    for (float yaw : {0.0f, 90.0f, 200.0f, 315.0f}) {
        SCOPED_TRACE(yaw);
        EnemyAnimal* ea = SpawnCreature(3, {yaw, 0.0f, 0.0f}, yaw);
        ASSERT_NE(ea, nullptr);
        HeadHpSlider* bar = Bar(*ea);
        ASSERT_NE(bar, nullptr);
        bar->PosUpdate(1.0f / 30.0f);
        EXPECT_LT(AngleBetween(bar->Owner().GetTransform().Rotation(), camera->GetTransform().Rotation()),
                  0.01f);
        // The creature turns on: the next frame turns the bar back to the camera.
        ea->Owner().GetTransform().SetEulerAngles({0.0f, yaw + 70.0f, 0.0f});
        // The bar is a child of the creature and turns with it, so its world rotation has to be
        // corrected on each update and not just once when it is bound.
        bar->PosUpdate(1.0f / 30.0f);
        EXPECT_LT(AngleBetween(bar->Owner().GetTransform().Rotation(), camera->GetTransform().Rotation()),
                  0.01f);
    }
}

// Through the creature's own hits and frames.
TEST_F(HeadHpSliderTest, HitTwiceFourSecondsApartTheBarStaysFiveSecondsAfterTheSecond) {
    EnemyAnimal* ea = SpawnCreature(3, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ea, nullptr);
    constexpr float dt = 0.25f;  // exact in binary: the sums below carry no rounding

    EXPECT_FALSE(ea->BeAttack(1.0f, &Player()));
    HeadHpSlider* bar = ea->hpSlider;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsShown());
    // Sixteen frames of 0.25 s use up 4 of the 5 seconds and leave exactly 1.
    RunFrames(*ea, 4.0f, dt);
    ASSERT_EQ(ea->hpSlider, bar);
    EXPECT_FLOAT_EQ(bar->recyleTime, 1.0f);

    EXPECT_FALSE(ea->BeAttack(1.0f, &Player()));
    EXPECT_EQ(ea->hpSlider, bar) << "the second hit refreshes the same bar";
    EXPECT_FLOAT_EQ(bar->slider, ea->curHp() / ea->maxHp);
    // Twenty frames bring the count to exactly zero, and the bar must still be there. It goes back
    // only on the next frame, so the limit itself is still part of the shown time.
    RunFrames(*ea, 5.0f, dt);
    EXPECT_EQ(ea->hpSlider, bar) << "at exactly 5 s the bar is still up";
    const std::size_t idleBefore = IdleBars();
    RunFrames(*ea, dt, dt);
    EXPECT_EQ(ea->hpSlider, nullptr);
    EXPECT_EQ(IdleBars(), idleBefore + 1);
    // Returning to the pool also detaches the bar from the creature, which would otherwise keep it
    // as a child.
    EXPECT_EQ(bar->Owner().Parent(),
              world->Pools().FindPool(game::ResourcesManager::kUIItemPool)->Container());
    // The time is refilled on return, so the next user starts with the full five seconds.
    EXPECT_FLOAT_EQ(bar->recyleTime, HeadHpSlider::kRecycleTime);
}

TEST_F(HeadHpSliderTest, AHiddenBarDoesNotCountDown) {
    EnemyAnimal* ea = SpawnCreature(3, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ea, nullptr);
    HeadHpSlider* bar = Bar(*ea);
    ASSERT_NE(bar, nullptr);
    bar->Hide();
    // Twice the full time passes in one step, so any countdown on a hidden bar would show.
    bar->PosUpdate(10.0f);
    EXPECT_FLOAT_EQ(bar->recyleTime, HeadHpSlider::kRecycleTime);
    EXPECT_EQ(ea->hpSlider, bar);
}

// A fleeing creature bitten and gone before its bar's time keeps the bar, hidden, through its
// respawn; the next bite shows it again and it goes back to the pool 5 s later.
TEST_F(HeadHpSliderTest, ABarLeftHiddenByARespawnShowsAgainOnTheNextHit) {
    EnemyAnimal* ea = SpawnCreature(1, {0.0f, 0.0f, 0.0f}, 0.0f, 0.5f);
    ASSERT_NE(ea, nullptr);
    EXPECT_FALSE(ea->BeAttack(1.0f, &Player()));
    HeadHpSlider* bar = ea->hpSlider;
    ASSERT_NE(bar, nullptr);
    // Sends the creature away while its bar still has time left, skipping the death sequence.
    ea->WaitForRebornImmediate();
    RunFrames(*ea, 1.0f, 0.25f);  // queued for its 0.5 s, then back
    ASSERT_FALSE(ea->isWaitForReborn);
    ASSERT_EQ(ea->hpSlider, bar);
    ASSERT_FALSE(bar->IsShown()) << "the respawn hides the bar it finds";

    EXPECT_FALSE(ea->BeAttack(1.0f, &Player()));
    EXPECT_EQ(ea->hpSlider, bar);
    EXPECT_TRUE(bar->IsShown());
    // Twenty frames reach the five seconds and the twenty-first passes them, which is when the bar
    // is returned.
    RunFrames(*ea, 5.25f, 0.25f);
    EXPECT_EQ(ea->hpSlider, nullptr);
}

TEST_F(HeadHpSliderTest, ARecycledBarIsHandedOutAgainToTheNextCreature) {
    EnemyAnimal* first = SpawnCreature(3, {0.0f, 0.0f, 0.0f});
    EnemyAnimal* second = SpawnCreature(9, {20.0f, 0.0f, 0.0f});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    HeadHpSlider* bar = Bar(*first);
    ASSERT_NE(bar, nullptr);
    // Leaves 2 of the 5 seconds, so the check on the reused bar can tell a refilled timer from an
    // untouched one.
    bar->PosUpdate(3.0f);

    bar->RecyleHpSlider();
    EXPECT_EQ(first->hpSlider, nullptr);
    EXPECT_FALSE(bar->Owner().ActiveSelf());

    HeadHpSlider* again = Bar(*second);
    EXPECT_EQ(again, bar);
    EXPECT_EQ(again->Owner().Parent(), &second->Owner());
    EXPECT_FLOAT_EQ(again->recyleTime, HeadHpSlider::kRecycleTime);
    // The second creature is of another kind, so the offset has to be read again when the bar is
    // bound anew.
    EXPECT_FLOAT_EQ(again->yOffset, game::EnemyAnimalData::Instance().GetHpSliderOffset("9"));
    EXPECT_EQ(first->hpSlider, nullptr);
}

TEST_F(HeadHpSliderTest, WithoutACameraTheBarStillGoesBackInTime) {
    // The camera is removed and the destruction flushed before the bar is bound, so that Init
    // finds none.
    GetScene().Destroy(camera);
    GetScene().FlushDestroyed();
    EnemyAnimal* ea = SpawnCreature(3, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(ea, nullptr);
    HeadHpSlider* bar = Bar(*ea);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->camera, nullptr);
    // A single step past five seconds. The missing camera may skip the turning, but the countdown
    // has to run regardless, or the bar would never be returned.
    bar->PosUpdate(5.5f);
    EXPECT_EQ(ea->hpSlider, nullptr);
}

}  // namespace
