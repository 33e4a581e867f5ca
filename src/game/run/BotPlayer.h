// BotPlayer: an autoplay player. It plays through the same controls a person has (the joystick,
// the action buttons when they would show, the start, revive and restart choices) and decides
// twice a second: recruit what it can, eat a corpse when hungry, drink at the lake when thirsty,
// hunt the nearest creature it can beat, and wander the island otherwise. It spends its property
// points as they come and, after a death, takes the revive once and restarts after that. Every
// choice comes from its own random source seeded from the run's seed, so a run is the same for a
// seed.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Heightmap;
class World;
}  // namespace engine

namespace game {

class EnemyAnimal;
class SelfAnimal;

/// What the bot has done so far.
struct BotStats {
    int starts = 0;
    int attacks = 0;
    int eats = 0;
    int drinks = 0;
    int recruits = 0;
    int pointsSpent = 0;
    int revives = 0;
    int restarts = 0;
    int detours = 0;
    /// The longest time it wanted to move and did not (seconds).
    float longestStuck = 0.0f;
};

class BotPlayer {
  public:
    /// What the bot is after.
    enum class Goal { None, Wander, Hunt, Eat, Water, Detour };
    static std::string_view GoalName(Goal goal);

    /// Reads the island's ground from the world's resources; seed drives its choices.
    BotPlayer(engine::World& world, std::uint64_t seed);
    ~BotPlayer();
    BotPlayer(const BotPlayer&) = delete;
    BotPlayer& operator=(const BotPlayer&) = delete;

    /// Once per frame's input phase: looks, decides, and holds or lets go of the joystick.
    void Tick();

    const BotStats& Stats() const { return stats; }
    Goal CurrentGoal() const { return goal; }
    /// How long it has wanted to move without getting anywhere (seconds).
    float StuckSeconds() const { return stuckSeconds; }
    /// Whether the island's ground could be read (without it the bot only fights where it stands).
    bool HasGround() const { return island != nullptr; }

  private:
    void Decide(SelfAnimal& player);
    void SpendPoints();
    void HandleEnd();
    void Steer(SelfAnimal& player);
    void ReleaseJoystick();
    void TrackProgress(SelfAnimal& player, float dt);

    EnemyAnimal* BestPrey(const SelfAnimal& player) const;
    EnemyAnimal* NearestCorpse(const SelfAnimal& player) const;
    bool CanBeat(const SelfAnimal& player, const EnemyAnimal& creature) const;
    glm::vec3 RandomLandPoint();
    glm::vec3 NearestShore(const glm::vec3& from) const;
    float NextUnit();

    engine::World& world;
    std::uint64_t state;
    std::unique_ptr<engine::Heightmap> island;
    /// Dry points beside the lake, each with the direction of the water.
    std::vector<glm::vec3> shore;
    std::vector<glm::vec2> shoreFacing;

    BotStats stats;
    Goal goal = Goal::None;
    glm::vec3 target{0.0f};
    glm::vec2 facing{0.0f};  // for Water: the direction to face at the shore
    EnemyAnimal* prey = nullptr;
    float goalSeconds = 0.0f;  // time spent on this goal
    float holdSeconds = 0.0f;  // stand still this long (eating, drinking)
    float endSeconds = 0.0f;   // time since the run ended
    int frame = 0;
    bool moving = false;

    // Progress: where the player was when it last got somewhere.
    glm::vec3 lastPlace{0.0f};
    float stuckSeconds = 0.0f;
};

}  // namespace game
