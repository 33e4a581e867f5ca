// The populated island played for thirty minutes of game time by a scripted player that keeps
// biting, roaring, using its skills and recruiting whatever is near, wandering the island between
// fights. After every frame the population must stay sound: each creature in exactly one list,
// health within its range, nobody below the ground or off the island, no dead companion following.
#include "game/core/GameCoreFixture.h"
#include "game/creatures/PopulationInvariants.h"

#include "engine/core/Log.h"
#include "engine/geometry/Heightmap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FriendAnimal.h"
#include "game/data/PlayerData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/run/GameScene.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gamecore_test {
namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kSoakSeconds = 30 * 60;
/// The player engages creatures nearer than this, and wanders between these points otherwise.
constexpr float kEngageRange = 30.0f;
const glm::vec3 kWaypoints[] = {{265, 0, 247}, {320, 0, 300}, {300, 0, 190}, {200, 0, 200},
                                {180, 0, 320}, {260, 0, 360}, {360, 0, 250}, {240, 0, 140}};

float YawOf(const glm::vec3& direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}

float AngleDiff(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return d;
}

class PopulationSoakTest : public GameCoreFixture {
  protected:
    /// The nearest living, active creature within range of the player, or none.
    game::EnemyAnimal* NearestPrey(const glm::vec3& from) {
        game::EnemyAnimal* best = nullptr;
        float bestSqr = kEngageRange * kEngageRange;
        for (game::EnemyAnimal* ea : game::AnimalMgr::Instance().GetEnemyAnimalList()) {
            if (!ea->isActive || ea->isDead) continue;
            if (auto* f = dynamic_cast<game::FriendAnimal*>(ea); f != nullptr && f->isFriend) continue;
            const glm::vec3 d = ea->GetTransform()->Position() - from;
            const float sqr = glm::dot(d, d);
            if (sqr < bestSqr) {
                bestSqr = sqr;
                best = ea;
            }
        }
        return best;
    }
};

TEST_F(PopulationSoakTest, ThirtyMinutesOfPlayKeepThePopulationSound) {
    engine::Log::SetConsoleEnabled(false);
    // A player of level 10 may recruit three companions, so they take part too.
    LoadGameScene();
    game::PlayerData::Instance().SetPlayerLevel(10);
    session->RunFrames(1);
    ASSERT_NE(game::GameMgr::Instance(), nullptr);
    game::GameMgr::Instance()->GameStart();

    game::AnimalMgr& animals = game::AnimalMgr::Instance();
    game::CharacterMgr* character = game::CharacterMgr::Instance();
    ASSERT_NE(character, nullptr);
    game::SelfAnimal* player = character->GetSelfAnimal();
    ASSERT_NE(player, nullptr);
    const std::vector<game::EnemyAnimal*> population = animals.GetPopulation();
    ASSERT_GE(population.size(), 150u);
    std::optional<engine::Heightmap> ground =
        engine::Heightmap::Load(world->GetResources(), game::kIslandHeightmap);
    ASSERT_TRUE(ground.has_value());

    glm::vec3 goal = kWaypoints[0];
    std::size_t waypoint = 0;
    game::EnemyAnimal* prey = nullptr;
    session->SetInputSource([&](engine::Input&) {
        game::MoveMgr* move = game::MoveMgr::Instance();
        if (move == nullptr) return;
        const glm::vec3 at = player->GetTransform().Position();
        glm::vec3 to = (prey != nullptr ? prey->GetTransform()->Position() : goal) - at;
        to.y = 0.0f;
        const float dist = glm::length(to);
        const float turn = AngleDiff(YawOf(to), player->GetTransform().EulerAngles().y);
        glm::vec2 axis{std::clamp(turn / 30.0f, -1.0f, 1.0f), dist > 3.0f ? 1.0f : 0.0f};
        if (!move->IsMoving()) move->OnMoveStart();
        move->OnMove(axis);
    });

    std::vector<std::string> faults;
    auto fault = [&](int frame, const std::string& text) {
        if (faults.size() < 20) faults.push_back(fmt::format("t={:.1f}s: {}", frame / 30.0f, text));
    };
    PopulationInvariants invariants(population, *ground);
    int attacks = 0;
    int recruits = 0;

    const int frames = kSoakSeconds * kFramesPerSecond;
    for (int frame = 0; frame < frames; ++frame) {
        // The player's plan, twice a second: pick what to fight, strike, roar, use skills, recruit.
        if (frame % 15 == 0) {
            const glm::vec3 at = player->GetTransform().Position();
            prey = NearestPrey(at);
            if (prey == nullptr && glm::length(glm::vec3(goal.x - at.x, 0, goal.z - at.z)) < 6.0f) {
                waypoint = (waypoint + 1) % std::size(kWaypoints);
                goal = kWaypoints[waypoint];
            }
            if (prey != nullptr) {
                const glm::vec3 d = prey->GetTransform()->Position() - at;
                if (glm::length(glm::vec3(d.x, 0, d.z)) < player->attackRange + 2.0f) {
                    if (player->IsCanMakeFriend()) character->MakeFriend();
                    character->Attack();
                    ++attacks;
                }
            }
            if (frame % (30 * 12) == 0) character->Yell();
            if (frame % (30 * 17) == 0) character->Skill1();
            if (frame % (30 * 23) == 0) character->Skill2();
            // The player must outlive the soak: its vitals are topped up.
            player->SetCurHunger(player->maxHunger);
            player->SetCurThirsty(player->maxThirsty);
            player->SetCurEnergy(player->maxEnergy);
            player->SetCurHp(player->maxHp);
        }
        session->RunFrames(1);
        if (game::GameMgr::Instance()->gameState != game::GameState::Live) {
            fault(frame, "the game left the live state");
            break;
        }

        invariants.Check(animals, [&](const std::string& text) { fault(frame, text); });
        if (player->FriendCount() > recruits) recruits = player->FriendCount();
        if (!faults.empty() && faults.size() >= 20) break;
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    // The run really was a fight: creatures died and came back, and companions joined.
    EXPECT_GT(attacks, 100);
    EXPECT_GT(invariants.Deaths(), 10);
    EXPECT_GT(invariants.Respawns(), 5);
    EXPECT_GT(recruits, 0);
    RecordProperty("deaths", invariants.Deaths());
    RecordProperty("respawns", invariants.Respawns());
}

}  // namespace
}  // namespace gamecore_test
