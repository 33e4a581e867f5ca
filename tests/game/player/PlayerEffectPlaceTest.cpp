// The player's effects play at the body part they belong to (the jaws for a bite and a roar, the
// ground at the feet for dust, splashes and the level-up sparkles) and at the body's size, not
// magnified by the scale of the body's model object.
#include "PlayerFixture.h"

#include "engine/geometry/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/ComponentRegistry.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/core/ParticleEffect.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/player/BodyModel.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/PlayerEffects.h"
#include "game/player/SelfAnimal.h"

#include "EffectSpread.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace player_test {
namespace {

constexpr float kDt = 1.0f / 30.0f;

/// Where the live particles of an effect are, in the world.
using Spread = testing_support::EffectSpread;
using testing_support::SpreadOf;

/// Distance from a point to a box (0 inside).
float DistanceToBox(const glm::vec3& p, const engine::Bounds& box) {
    return glm::length(p - glm::clamp(p, box.min, box.max));
}

class PlayerEffectPlaceTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        world->GetResources().AddRoot(DINO_TEST_GENERATED_DIR);
        // The effect prefabs' components (the player's are registered by the fixture).
        world->Components().Register<game::ParticleEffect>();
        world->Components().Register<engine::ParticleSystem>();
        game::PlayerData::Instance().SetPlayerLevel(1);
        game::SettingData::Instance().settingData.forceSetQualityLevel = game::DevicesQualityLevel::High;
        effects = GetScene().CreateGameObject("GamePSPool")->AddComponent<game::GamePSPool>();
        effects->Init();
        SpawnPlayer(glm::vec3(20.0f, 5.0f, -8.0f));
        character = game::CharacterMgr::Instance();
        self = player->GetComponent<game::SelfAnimal>();
        body = &character->SelfAnimalTrans()->Owner();
        // Turned, so that a spot put in the wrong frame shows.
        player->GetTransform().SetLocalEulerAngles({0.0f, 130.0f, 0.0f});
    }

    /// The generated body, as the window puts it on the player's body object.
    game::BodyModel& WearBody() {
        auto* model = body->AddComponent<game::BodyModel>("bawanglong");
        EXPECT_TRUE(model->IsBuilt()) << "the build's generated models are missing";
        return *model;
    }

    /// The world box round the named parts as their objects draw them.
    engine::Bounds PartsBox(game::BodyModel& model, const std::function<bool(const std::string&)>& pick) {
        engine::Bounds box;
        for (const engine::ModelPart& part : model.Model()->parts) {
            if (!pick(part.name)) continue;
            engine::GameObject* object = model.PartObject(part.name);
            const engine::Mesh* mesh = model.PartMesh(part.name);
            if (object == nullptr || mesh == nullptr) continue;
            const glm::mat4 toWorld = object->GetTransform().LocalToWorldMatrix();
            for (const glm::vec3& p : mesh->positions)
                box.Encapsulate(glm::vec3(toWorld * glm::vec4(p, 1.0f)));
        }
        return box;
    }

    std::shared_ptr<game::GamePSParam> LastEffect(const std::string& name) const {
        for (auto it = effects->PSList().rbegin(); it != effects->PSList().rend(); ++it)
            if ((*it)->psName == name) return *it;
        return nullptr;
    }

    void RunEffects(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt)
            effects->LateUpdateFrame(kDt);
    }

    game::GamePSPool* effects = nullptr;
    game::CharacterMgr* character = nullptr;
    game::SelfAnimal* self = nullptr;
    engine::GameObject* body = nullptr;
};

enum class Part { Jaws, Feet };

struct PlaceCase {
    const char* effect;
    std::function<void(game::CharacterMgr&, game::SelfAnimal&)> play;
    Part part;
    float reach;    ///< how far (m) the particles' middle may be from the part, a tenth of a second in
    float maxSize;  ///< the largest particle allowed then (m); the body is about 2 m tall
};

const std::vector<PlaceCase>& Cases() {
    static const std::vector<PlaceCase> cases = {
        {"TX_Hit_Self", [](auto&, game::SelfAnimal& a) { a.PlayAttackEffect(); }, Part::Jaws, 0.6f, 2.5f},
        {"TX_yell_Smoke", [](game::CharacterMgr& c, auto&) { c.Yell(); }, Part::Jaws, 0.8f, 2.0f},
        {"TX_Run_Smoke", [](game::CharacterMgr& c, auto&) { c.Run(); }, Part::Feet, 1.3f, 1.5f},
        {"TX_Water",
         [](game::CharacterMgr& c, auto&) {
             game::MoveMgr::Instance()->OnMoveStart();
             c.ChangeWaterPS(true);
         },
         Part::Feet, 1.0f, 1.0f},
        {"TX_Skill01_Smoke", [](game::CharacterMgr& c, auto&) { c.Skill1(); }, Part::Feet, 1.5f, 5.0f},
        {"TX_Skill02_Smoke", [](game::CharacterMgr& c, auto&) { c.Skill2(); }, Part::Feet, 1.5f, 2.0f},
        {"TX_Skill02_Water",
         [](game::CharacterMgr& c, game::SelfAnimal& a) {
             a.SetIsInWater(true);
             c.Skill2();
         },
         Part::Feet, 1.5f, 2.0f},
        {"TX_Upgrade", [](auto&, game::SelfAnimal& a) { a.Upgrade(); }, Part::Feet, 1.0f, 3.0f},
        {"TX_Die_Smoke", [](auto&, game::SelfAnimal& a) { a.SetCurHp(0.0f); }, Part::Feet, 1.5f, 3.0f},
    };
    return cases;
}

TEST_F(PlayerEffectPlaceTest, EachEffectPlaysAtItsBodyPartAndAtTheBodysSize) {
    game::BodyModel& model = WearBody();
    ASSERT_TRUE(model.IsBuilt());
    const engine::Bounds jaws =
        PartsBox(model, [](const std::string& name) { return name == "head" || name == "jaw"; });
    const engine::Bounds shins =
        PartsBox(model, [](const std::string& name) { return name.starts_with("shin_"); });
    ASSERT_FALSE(jaws.IsEmpty());
    ASSERT_FALSE(shins.IsEmpty());
    // The jaws stand well above the feet and ahead of them, along the body's facing.
    const glm::vec3 forward = player->GetTransform().Forward();
    ASSERT_GT(jaws.min.y - shins.min.y, 1.0f);
    ASSERT_GT(glm::dot(jaws.Center() - shins.Center(), forward), 0.5f);
    const glm::vec3 feet{shins.Center().x, shins.min.y, shins.Center().z};

    for (const PlaceCase& c : Cases()) {
        SCOPED_TRACE(c.effect);
        c.play(*character, *self);
        RunEffects(4.0f * kDt);  // the start, then three frames of particles
        const std::shared_ptr<game::GamePSParam> request = LastEffect(c.effect);
        ASSERT_NE(request, nullptr) << "not played";
        const Spread s = SpreadOf(*request);
        ASSERT_GT(s.count, 0);
        if (c.part == Part::Jaws) {
            EXPECT_LE(DistanceToBox(s.mean, jaws), c.reach);
        } else {
            EXPECT_LE(glm::length(glm::vec2(s.mean.x - feet.x, s.mean.z - feet.z)), c.reach);
            EXPECT_LE(s.mean.y - feet.y, c.reach);
            EXPECT_GE(s.low, feet.y - 0.3f) << "under the ground";
        }
        EXPECT_LE(s.size, c.maxSize);
        EXPECT_GE(s.size, 0.05f);
        effects->Recycle(request);
    }
}

TEST_F(PlayerEffectPlaceTest, WithoutAGeneratedBodyTheEffectsStillFitABodyOfTheReferenceSize) {
    for (const PlaceCase& c : Cases()) {
        SCOPED_TRACE(c.effect);
        c.play(*character, *self);
        RunEffects(4.0f * kDt);
        const std::shared_ptr<game::GamePSParam> request = LastEffect(c.effect);
        ASSERT_NE(request, nullptr);
        const Spread s = SpreadOf(*request);
        ASSERT_GT(s.count, 0);
        const glm::vec3 ground = body->GetTransform().Position();
        const float height = s.mean.y - ground.y;
        if (c.part == Part::Jaws) {
            EXPECT_GT(height, 1.0f);
            EXPECT_LT(height, game::PlayerEffects::kReferenceHeight + 0.5f);
        } else {
            EXPECT_LT(height, c.reach);
        }
        EXPECT_LE(s.size, c.maxSize);
        effects->Recycle(request);
    }
}

TEST_F(PlayerEffectPlaceTest, TheStandInSpotsOfABodilessPlayerAgreeWithTheGeneratedBody) {
    using game::EffectSpot;
    using game::PlayerEffects;
    const glm::vec3 mouth = PlayerEffects::SpotPosition(*body, EffectSpot::Mouth);
    const glm::vec3 feet = PlayerEffects::SpotPosition(*body, EffectSpot::Feet);
    WearBody();
    EXPECT_LT(glm::length(PlayerEffects::SpotPosition(*body, EffectSpot::Mouth) - mouth), 0.3f);
    EXPECT_LT(glm::length(PlayerEffects::SpotPosition(*body, EffectSpot::Feet) - feet), 0.3f);
    EXPECT_NEAR(PlayerEffects::BodyHeight(*body), PlayerEffects::kReferenceHeight, 0.2f);
}

TEST_F(PlayerEffectPlaceTest, SplashesSitOnTheWaterSurfaceAndFollowItAsTheWaterDeepens) {
    const glm::vec3 feet = body->GetTransform().Position();
    engine::GameObject* water = AddBox("Water", feet + glm::vec3(0.0f, -1.4f, 0.0f), {40.0f, 4.0f, 40.0f},
                                       game::SelfAnimal::kWaterLayer);
    const float surface = feet.y + 0.6f;
    game::MoveMgr::Instance()->OnMoveStart();
    character->ChangeWaterPS(true);
    RunEffects(4.0f * kDt);
    const Spread s = SpreadOf(*LastEffect("TX_Water"));
    ASSERT_GT(s.count, 0);
    EXPECT_NEAR(s.mean.y, surface, 0.4f) << "the splashes are drowned at the feet or float over the water";

    // Deeper water: the splashes rise with its surface while they play on.
    water->GetTransform().SetPosition(feet + glm::vec3(0.0f, -0.9f, 0.0f));
    Physics().SyncTransforms();
    character->LateUpdateFrame(kDt);
    const engine::GameObject* anchor = body->FindChild(game::PlayerEffects::kWaterAnchorName);
    ASSERT_NE(anchor, nullptr);
    EXPECT_NEAR(anchor->GetTransform().Position().y, surface + 0.5f, 0.05f);
}

TEST_F(PlayerEffectPlaceTest, ABiggerBodyHasBiggerEffectsAndTheJawsFollowTheBodysPose) {
    game::BodyModel& model = WearBody();
    self->PlayAttackEffect();
    RunEffects(4.0f * kDt);
    const Spread normal = SpreadOf(*LastEffect("TX_Hit_Self"));
    effects->Recycle(LastEffect("TX_Hit_Self"));

    // The same body at twice the scale: the sparks twice as big and twice as high over the feet.
    const glm::vec3 base = body->GetTransform().Position();
    body->GetTransform().SetLocalScale(body->GetTransform().LocalScale() * 2.0f);
    self->PlayAttackEffect();
    RunEffects(4.0f * kDt);
    const Spread big = SpreadOf(*LastEffect("TX_Hit_Self"));
    effects->Recycle(LastEffect("TX_Hit_Self"));
    EXPECT_NEAR(big.size, normal.size * 2.0f, normal.size * 0.3f);
    EXPECT_NEAR(big.mean.y - base.y, (normal.mean.y - base.y) * 2.0f, 0.5f);

    // The head lowered by the drinking clip: the jaws' effect goes down with it.
    body->GetTransform().SetLocalScale(body->GetTransform().LocalScale() * 0.5f);
    model.PoseClip(game::BodyClip::Drink, 0.6f);
    const engine::Bounds head = PartsBox(model, [](const std::string& name) { return name == "head"; });
    self->PlayAttackEffect();
    RunEffects(4.0f * kDt);
    const Spread low = SpreadOf(*LastEffect("TX_Hit_Self"));
    EXPECT_LT(low.mean.y, normal.mean.y - 0.4f);
    EXPECT_LE(DistanceToBox(low.mean, head), 0.8f);
}

}  // namespace
}  // namespace player_test
