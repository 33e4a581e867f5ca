// The shared melee test: overlap on the opposing layer, then the horizontal sector.
#include "PlayerFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace player_test {
namespace {

// Places victims around an attacker at the origin that faces +z, calls the melee test directly and
// counts the hits that arrive. The attacker's layer is set before Init, because Init derives from
// it the layer to search and the number of collider slots. Destroyed victims leave the scene only
// at the flush, so tests that place victims in rounds flush before the next one.
class AnimalTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        engine::GameObject* object = GetScene().CreateGameObject("Attacker");
        object->SetLayer(game::Animal::kPlayerLayer);
        attacker = object->AddComponent<CountingAnimal>();
        attacker->Init(7);
    }

    CountingAnimal* attacker = nullptr;
};

// angle is the half-angle to either side of the facing, so 90 covers the front half.
struct SectorCase {
    const char* what;
    glm::vec3 target;
    float angle;
    bool hit;
};

TEST_F(AnimalTest, SectorIsStrictlyInsideTheAngleAndCountsZeroHorizontalOffsetAsInside) {
    // The target at (2, 0, 0) stands at exactly 90 degrees, so it is missed at 90 and hit at 90.5.
    // The last row is at 45 degrees on the ground plane and misses a sector of 40.
    const SectorCase cases[] = {
        {"straight ahead", {0.0f, 0.0f, 2.0f}, 1.0f, true},
        {"exactly on the edge is outside", {2.0f, 0.0f, 0.0f}, 90.0f, false},
        {"just inside the edge", {2.0f, 0.0f, 0.0f}, 90.5f, true},
        {"behind, half-angle below 180", {0.0f, 0.0f, -2.0f}, 179.0f, false},
        {"directly above: zero horizontal offset", {0.0f, 1.5f, 0.0f}, 1.0f, true},
        {"height does not widen the sector", {2.0f, 1.0f, 2.0f}, 40.0f, false},
    };
    for (const SectorCase& c : cases) {
        CountingAnimal* victim = AddVictim(c.target);
        attacker->DetectAttackEnemy(3.0f, c.angle, 10.0f);
        EXPECT_EQ(victim->hits, c.hit ? 1 : 0) << c.what;
        EXPECT_FLOAT_EQ(victim->curHp(), c.hit ? 90.0f : 100.0f) << c.what;
        if (c.hit) {
            EXPECT_EQ(victim->lastAttacker, attacker) << c.what;
        }
        GetScene().Destroy(&victim->Owner());
        // Without the flush this victim would still be found by the next row's overlap.
        world->Scenes().FlushDestroyed();
    }
}

TEST_F(AnimalTest, ReachIsDecidedByTheColliderShapeAndOnlyTheOpposingLayerIsSeen) {
    // Centre 4.2 away but the sphere's surface is inside the 4-unit reach.
    CountingAnimal* bigOne = AddVictim({0.0f, 0.0f, 4.2f}, 0.5f);
    // Its nearest surface point is 5.0 - 0.5 = 4.5 away and out of reach, while the first victim's
    // is 3.7.
    CountingAnimal* farOne = AddVictim({0.0f, 0.0f, 5.0f}, 0.5f);
    CountingAnimal* sameSide = AddVictim({0.0f, 0.0f, 1.0f}, 0.5f, game::Animal::kPlayerLayer);
    attacker->DetectAttackEnemy(4.0f, 45.0f, 1.0f);
    EXPECT_EQ(bigOne->hits, 1);
    EXPECT_EQ(farOne->hits, 0);
    EXPECT_EQ(sameSide->hits, 0);
}

TEST_F(AnimalTest, PlayerSideSeesAtMostFiveCollidersAndEachPassingColliderHitsOnce) {
    std::vector<CountingAnimal*> victims;
    // The centres run from 1.0 to 3.0 straight ahead, all within reach, so only the slot count can
    // leave one out.
    for (int i = 0; i < 6; ++i)
        victims.push_back(AddVictim({0.0f, 0.0f, 1.0f + 0.4f * static_cast<float>(i)}, 0.3f));
    attacker->DetectAttackEnemy(5.0f, 45.0f, 1.0f);
    int total = 0;
    for (CountingAnimal* v : victims)
        total += v->hits;
    // The sum is checked and not who was missed, since the order of the overlap results is not
    // part of the contract.
    EXPECT_EQ(total, 5);

    // An animal with two colliders in the sector is damaged twice.
    for (CountingAnimal* v : victims)
        GetScene().Destroy(&v->Owner());
    world->Scenes().FlushDestroyed();
    CountingAnimal* twoShapes = AddVictim({0.0f, 0.0f, 2.0f});
    twoShapes->Owner().AddComponent<engine::BoxCollider>(Physics(), glm::vec3(0.5f));
    // Makes the added shape known to the physics before the query runs.
    Physics().SyncTransforms();
    attacker->DetectAttackEnemy(5.0f, 45.0f, 1.0f);
    EXPECT_EQ(twoShapes->hits, 2);
}

TEST_F(AnimalTest, CreatureSideUsesTwoSlotsAndReInitKeepsTheFirstBuffer) {
    engine::GameObject* object = GetScene().CreateGameObject("Creature");
    object->SetLayer(game::Animal::kCreatureLayer);
    auto* creature = object->AddComponent<CountingAnimal>();
    creature->Init(3);
    EXPECT_EQ(creature->AttackDetectLayer(), game::Animal::kPlayerLayer);
    EXPECT_EQ(creature->DetectBufferSize(), 2u);

    // Switching sides changes the searched layer at the next Init, but the buffer keeps its two
    // slots instead of growing to five.
    object->SetLayer(game::Animal::kPlayerLayer);
    creature->Init(3);
    EXPECT_EQ(creature->AttackDetectLayer(), game::Animal::kCreatureLayer);
    EXPECT_EQ(creature->DetectBufferSize(), 2u);

    EXPECT_EQ(attacker->AttackDetectLayer(), game::Animal::kCreatureLayer);
    EXPECT_EQ(attacker->DetectBufferSize(), 5u);
}

TEST_F(AnimalTest, HealthIsClampedAndTheBaseHitNeverReportsAKill) {
    CountingAnimal* victim = AddVictim({0.0f, 0.0f, 2.0f});
    int hitCalls = 0;
    int killCalls = 0;
    const game::Animal::AnimalAction onHit = [&](game::Animal&) { ++hitCalls; };
    const game::Animal::AnimalAction onKill = [&](game::Animal&) { ++killCalls; };
    // 250 damage on 100 health stops at 0. The hit is reported while the kill callback stays
    // silent, even though no health is left.
    attacker->DetectAttackEnemy(3.0f, 45.0f, 250.0f, &onHit, &onKill);
    EXPECT_FLOAT_EQ(victim->curHp(), 0.0f);
    EXPECT_EQ(hitCalls, 1);
    EXPECT_EQ(killCalls, 0);
    victim->SetCurHp(1000.0f);
    EXPECT_FLOAT_EQ(victim->curHp(), 100.0f);
}

}  // namespace
}  // namespace player_test
