// The stun stars and the sneer sit over each creature's head, low on a small kind and high on a
// tall one, whether the creature wears its generated body (windowed runs) or only its colliders.
#include "CreatureFixture.h"

#include "engine/geometry/Mesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/core/ParticleEffect.h"
#include "game/creatures/states/DizzyState.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/BodyModel.h"
#include "game/view/SceneView.h"

#include "EffectSpread.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using creature_test::CreatureFixture;
using game::EnemyAnimal;

constexpr int kSmall = 5;  // knee-high hunter (about 0.6 m)
constexpr int kTall = 12;  // long-necked giant (about 9 m)

/// Where the particles of an effect are, in the world.
using Spread = testing_support::EffectSpread;
using testing_support::SpreadOf;

class EffectHeightTest : public CreatureFixture {
  protected:
    /// The effect request of a name that played last, or null.
    std::shared_ptr<game::GamePSParam> LastEffect(const std::string& name) const {
        for (auto it = effects->PSList().rbegin(); it != effects->PSList().rend(); ++it)
            if ((*it)->psName == name) return *it;
        return nullptr;
    }

    /// Where the particles of the effect of that name that played last are (none when it did not play).
    Spread LastSpread(const std::string& name) const {
        const auto request = LastEffect(name);
        return request ? SpreadOf(*request) : Spread{};
    }

    /// Starts the effects and lets their particles out for a few frames.
    void RunEffects(float seconds = 0.3f) {
        for (float t = 0.0f; t < seconds; t += kFrameDt)
            effects->LateUpdateFrame(kFrameDt);
    }

    /// The top of the creature's colliders under a ray from the sky over its middle.
    float ColliderTopByRay(EnemyAnimal& creature) {
        Physics().SyncTransforms();
        const glm::vec3 at = creature.Owner().GetTransform().Position();
        engine::RaycastHit hit;
        const std::uint32_t mask = 1u << creature.Owner().Layer();
        if (!Physics().Raycast(at + glm::vec3(0.0f, 50.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 100.0f, mask, &hit))
            return -1.0f;
        return hit.point.y;
    }

    /// The generated body the view puts on the creature (on its model object, after the spawn).
    static game::BodyModel* WearBody(EnemyAnimal& creature) {
        const std::string name(game::SceneView::ModelNameOf(creature.id_int));
        return creature.animMgr->Owner().AddComponent<game::BodyModel>(name);
    }

    /// The world box of the body's head as its part object draws it.
    static engine::Bounds HeadBox(game::BodyModel& body) {
        engine::Bounds box;
        engine::GameObject* head = body.PartObject("head");
        const engine::Mesh* mesh = body.PartMesh("head");
        if (head == nullptr || mesh == nullptr) return box;
        const glm::mat4 toWorld = head->GetTransform().LocalToWorldMatrix();
        for (const glm::vec3& p : mesh->positions)
            box.Encapsulate(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
        return box;
    }

    /// Stuns the creature (stars) and, when it is still free to hear, yells at it (sneer); the sneer
    /// first, as a stunned creature does not hear it.
    void PlayBoth(EnemyAnimal& creature) {
        creature.BeYell();
        creature.Dizzy();
        RunEffects();
    }
};

TEST_F(EffectHeightTest, WithoutABodyTheEffectsSitJustOverTheCollidersOfSmallAndTallKinds) {
    float smallStars = 0.0f;
    float tallStars = 0.0f;
    for (int kind : {kSmall, kTall}) {
        SCOPED_TRACE(kind);
        EnemyAnimal* creature = SpawnCreature(kind, glm::vec3(10.0f * kind, 0.0f, 0.0f), 30.0f);
        ASSERT_NE(creature, nullptr);
        const float top = ColliderTopByRay(*creature);
        ASSERT_GT(top, 0.0f);
        PlayBoth(*creature);
        for (const char* name : {game::DizzyState::kEffectName, "TX_Sneer"}) {
            SCOPED_TRACE(name);
            const Spread s = LastSpread(name);
            ASSERT_GT(s.count, 0) << "the effect did not play, or shows no particles";
            // Nothing inside the body, nothing floating far above it (a metre and a half on a
            // small kind, a little more on a tall one whose effects are bigger).
            EXPECT_GE(s.low, top - 0.05f);
            EXPECT_LE(s.mean.y, top + (kind == kSmall ? 1.0f : 3.0f));
            // Over the creature, not beside it.
            const glm::vec3 root = creature->Owner().GetTransform().Position();
            EXPECT_LT(glm::length(glm::vec2(s.mean.x - root.x, s.mean.z - root.z)),
                      kind == kSmall ? 0.6f : 2.0f);
            if (std::string(name) == game::DizzyState::kEffectName)
                (kind == kSmall ? smallStars : tallStars) = s.size;
        }
    }
    // The giant's stars are bigger than the small hunter's.
    EXPECT_GT(tallStars, smallStars * 2.0f);
}

TEST_F(EffectHeightTest, WithItsGeneratedBodyTheEffectsSitOverTheHeadEvenWhenItWasPutOnAfterTheSpawn) {
    for (int kind : {kSmall, kTall}) {
        SCOPED_TRACE(kind);
        EnemyAnimal* creature = SpawnCreature(kind, glm::vec3(10.0f * kind, 0.0f, 5.0f), 120.0f);
        ASSERT_NE(creature, nullptr);
        game::BodyModel* body = WearBody(*creature);
        ASSERT_TRUE(body->IsBuilt()) << "the build's generated models are missing";
        const engine::Bounds head = HeadBox(*body);
        ASSERT_FALSE(head.IsEmpty());
        PlayBoth(*creature);
        for (const char* name : {game::DizzyState::kEffectName, "TX_Sneer"}) {
            SCOPED_TRACE(name);
            const Spread s = LastSpread(name);
            ASSERT_GT(s.count, 0) << "the effect did not play, or shows no particles";
            EXPECT_GE(s.low, head.max.y - 0.05f);
            EXPECT_LE(s.mean.y, head.max.y + (kind == kSmall ? 1.0f : 3.0f));
            // Over the head: the giant's head is at the end of its long neck, far ahead of its middle.
            const glm::vec3 c = head.Center();
            EXPECT_LT(glm::length(glm::vec2(s.mean.x - c.x, s.mean.z - c.z)), kind == kSmall ? 0.5f : 1.5f);
        }
    }
}

TEST_F(EffectHeightTest, TheAnchorFollowsTheCreatureAsItMoves) {
    EnemyAnimal* creature = SpawnCreature(kTall, glm::vec3(0.0f), 0.0f);
    ASSERT_NE(creature, nullptr);
    creature->Dizzy();
    RunEffects();
    const Spread before = LastSpread(game::DizzyState::kEffectName);
    ASSERT_GT(before.count, 0);
    creature->Owner().GetTransform().SetPosition({20.0f, 0.0f, -5.0f});
    RunEffects(0.5f);
    const Spread after = LastSpread(game::DizzyState::kEffectName);
    ASSERT_GT(after.count, 0);
    EXPECT_NEAR(after.mean.x - before.mean.x, 20.0f, 1.5f);
    EXPECT_NEAR(after.mean.y, before.mean.y, 1.0f);
}

}  // namespace
