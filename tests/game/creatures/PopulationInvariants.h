// PopulationInvariants: what must hold of the island's population after every frame of play:
// each creature in exactly one list (companions restored from the save and pooled may leave
// both), health within its range, nobody off the island or below the ground, no dead companion
// following (and, while the spawned population settles, nobody floating on another body). A body may stand past the terrain's edge by less than its own size (it still rests on
// the edge), never farther and never below the edge's ground. It also counts deaths and respawns, so a soak
// can tell that there was a fight.
#pragma once

#include "engine/geometry/Heightmap.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FriendAnimal.h"

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace gamecore_test {

class PopulationInvariants {
  public:
    /// How far below the ground a body's origin may be: contact slop, and a sinking corpse goes 2 down.
    static constexpr float kBelowGroundSlack = 0.5f;
    static constexpr float kSinkSlack = 2.6f;
    /// How far past the terrain's edge a body's origin may stand while its body rests on the edge.
    static constexpr float kEdgeSlack = 1.0f;

    PopulationInvariants(std::vector<game::EnemyAnimal*> population, const engine::Heightmap& ground)
        : population(std::move(population)),
          ground(ground),
          seen(this->population.size()),
          wasDead(this->population.size(), false) {
        for (std::size_t i = 0; i < this->population.size(); ++i)
            indexOf[this->population[i]] = static_cast<int>(i);
    }

    /// Checks the population now; each fault goes to fault as a sentence.
    void Check(game::AnimalMgr& animals, const std::function<void(const std::string&)>& fault) {
        std::fill(seen.begin(), seen.end(), 0);
        auto count = [&](const std::vector<game::EnemyAnimal*>& list, const char* where) {
            for (game::EnemyAnimal* ea : list) {
                auto it = indexOf.find(ea);
                if (it == indexOf.end()) {
                    fault(std::string("an unknown creature in the ") + where);
                    continue;
                }
                ++seen[static_cast<std::size_t>(it->second)];
            }
        };
        count(animals.GetEnemyAnimalList(), "active list");
        count(animals.GetWaitRebornAnimalList(), "respawn queue");
        for (std::size_t i = 0; i < population.size(); ++i) {
            game::EnemyAnimal& ea = *population[i];
            const std::string who = fmt::format("creature {} ({})", i, ea.id);
            auto* companion = dynamic_cast<game::FriendAnimal*>(&ea);
            // Companions restored from the save and pooled leave both lists; island creatures never do.
            if (seen[i] != 1 && (ea.HasSpawnEntry() || seen[i] > 1))
                fault(fmt::format("{} is in {} lists", who, seen[i]));
            if (ea.curHp() < 0.0f || ea.curHp() > ea.maxHp)
                fault(fmt::format("{} health {} outside 0..{}", who, ea.curHp(), ea.maxHp));
            const glm::vec3 p = ea.GetTransform()->Position();
            // The nearest point of the island: the body's own place, or the edge it stands past.
            const glm::vec2 lo = ground.BoundsMin(), hi = ground.BoundsMax();
            const glm::vec2 on = glm::clamp(glm::vec2(p.x, p.z), lo, hi);
            if (glm::length(on - glm::vec2(p.x, p.z)) > kEdgeSlack)
                fault(fmt::format("{} off the island at {},{}", who, p.x, p.z));
            const float slack = ea.isWaitForReborn ? kSinkSlack : kBelowGroundSlack;
            if (ea.isActive && p.y < ground.HeightAt(on.x, on.y) - slack)
                fault(
                    fmt::format("{} below the ground: y {} under {}", who, p.y, ground.HeightAt(on.x, on.y)));
            if (companion != nullptr && companion->isFriend &&
                (ea.isDead || ea.curStateType == game::StateType::Death))
                fault(who + " follows the player while dead");
            if (ea.isDead && !wasDead[i]) ++deaths;
            if (!ea.isDead && wasDead[i]) ++respawns;
            wasDead[i] = ea.isDead;
        }
    }

    /// A living body whose origin stays this far above the ground under its footprint for this many
    /// checks floats: it stands on another creature (bodies spawned overlapping), not on the island.
    static constexpr float kFloatSlack = 0.6f;
    static constexpr int kFloatChecks = 30;

    /// Checks that no living, awake creature floats; the soak calls it while the spawned population
    /// settles (later on, walking sauropods still climb onto each other now and then).
    void CheckNoneFloats(const std::function<void(const std::string&)>& fault) {
        if (aloft.size() != population.size()) aloft.assign(population.size(), 0);
        for (std::size_t i = 0; i < population.size(); ++i) {
            game::EnemyAnimal& ea = *population[i];
            const glm::vec3 p = ea.GetTransform()->Position();
            const bool living = ea.isActive && !ea.isDead && ground.Contains(p.x, p.z);
            const float under = living ? HighestGroundUnder(p, FootprintRadius(ea.Owner())) : p.y;
            aloft[i] = p.y > under + kFloatSlack ? aloft[i] + 1 : 0;
            if (aloft[i] == kFloatChecks)
                fault(fmt::format("creature {} ({}) floats: y {} over the ground at {} for a second", i,
                                  ea.id, p.y, under));
        }
    }

    int Deaths() const { return deaths; }
    int Respawns() const { return respawns; }

  private:
    /// Half the width of a body's collider across the ground (0 without one).
    static float FootprintRadius(const engine::GameObject& body) {
        if (const auto* c = body.GetComponent<engine::CapsuleCollider>()) return c->Radius();
        if (const auto* s = body.GetComponent<engine::SphereCollider>()) return s->Radius();
        if (const auto* b = body.GetComponent<engine::BoxCollider>())
            return 0.5f * std::sqrt(b->Size().x * b->Size().x + b->Size().z * b->Size().z);
        return 0.0f;
    }

    /// The highest ground under a footprint: a wide body rests on the bumps under its rim.
    float HighestGroundUnder(const glm::vec3& p, float radius) const {
        float top = ground.HeightAt(p.x, p.z);
        constexpr int kRings = 3, kSpokes = 12;
        for (int r = 1; r <= kRings; ++r) {
            const float d = radius * static_cast<float>(r) / kRings;
            for (int k = 0; k < kSpokes; ++k) {
                const float a = 6.2831853f * static_cast<float>(k) / kSpokes;
                top = std::max(top, ground.HeightAt(p.x + d * std::cos(a), p.z + d * std::sin(a)));
            }
        }
        return top;
    }

    std::vector<int> aloft;
    std::vector<game::EnemyAnimal*> population;
    const engine::Heightmap& ground;
    std::unordered_map<const game::EnemyAnimal*, int> indexOf;
    std::vector<int> seen;
    std::vector<bool> wasDead;
    int deaths = 0;
    int respawns = 0;
};

}  // namespace gamecore_test
