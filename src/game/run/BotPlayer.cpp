/*
 * Plays the game through the character, joystick and run-flow calls, with Tick as the one entry
 * point. Tick first handles the run's state (start, resume, end). In live play it runs Decide
 * every fifteenth frame, then TrackProgress and Steer every frame. Decide picks a goal with a
 * target and perhaps a prey, TrackProgress can replace them with a detour, and Steer turns them
 * into joystick input. These steps share the goal fields and the goal, hold and stuck clocks, so
 * their order within a frame matters. The constructor must have scanned the ground for shore
 * points before thirst can send the bot anywhere.
 */
#include "game/run/BotPlayer.h"

#include "engine/geometry/Heightmap.h"
#include "engine/scene/Transform.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/core/SceneNames.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/FriendAnimal.h"
#include "game/data/PlayerData.h"
#include "game/platform/AdManager.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/ui/UIManager.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

constexpr int kDecideFrames = 15;           // twice a second at 30 frames a second
constexpr float kSightRange = 40.0f;        // creatures farther away are not considered
constexpr float kCorpseRange = 60.0f;       // a hungry bot walks this far for a corpse
constexpr float kArrive = 2.5f;             // a place is reached this near
constexpr float kTurnForFullStick = 30.0f;  // degrees of turn that hold the stick fully aside
constexpr float kProgressDistance = 1.5f;   // moving this far counts as getting somewhere
constexpr float kDetourAfter = 6.0f;        // seconds without progress before a detour
constexpr float kGiveUpGoal = 45.0f;        // seconds on one goal before another is chosen
constexpr float kLandStep = 8.0f;           // spacing of the shore search
constexpr float kMaxWalkSlope = 30.0f;      // degrees; steeper ground is not a place to go
// Must stay longer than GameMgr::kShowGameEndDelay (1 s): HandleEnd chooses between revive and
// restart by the last panel shown, so that panel has to be up by then.
constexpr float kEndPause = 3.0f;           // seconds a player looks at the end screen
// These levels start a search for water or food. The higher ones below end it, so the bot does not
// turn back and forth around a single threshold.
constexpr float kThirsty = 0.45f, kHungry = 0.45f, kWeak = 0.5f;
constexpr float kDrinkUpTo = 0.9f, kEatUpTo = 0.9f;

// Yaw in degrees with 0 along +z and 90 along +x. TrackProgress turns a yaw back into a direction
// with the same convention, sine for x and cosine for z.
float YawOf(const glm::vec3& direction) {
    return glm::degrees(std::atan2(direction.x, direction.z));
}

// Signed turn from b to a, the short way round. For a = 170 and b = -170: 340 + 540 = 880, 880 mod
// 360 = 160, minus 180 gives -20. The 540 keeps the fmod argument from going negative for
// differences down to -540.
float AngleDiff(float a, float b) {
    return std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
}

// Distance on the ground plane. Height is left out, so a slope between two points does not keep
// the bot from arriving.
float Flat(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The type alone is not enough: a FriendAnimal whose isFriend is off still counts as possible
// prey.
bool IsCompanion(const EnemyAnimal& ea) {
    const auto* f = dynamic_cast<const FriendAnimal*>(&ea);
    return f != nullptr && f->isFriend;
}

// Compares pointers only and never reads through ea, so it can be asked about a creature that may
// already be gone. Call it before touching a prey kept from an earlier frame.
bool Listed(const EnemyAnimal* ea) {
    if (ea == nullptr || !AnimalMgr::HasInstance()) return false;
    const auto& list = AnimalMgr::Instance().GetEnemyAnimalList();
    return std::find(list.begin(), list.end(), ea) != list.end();
}

}  // namespace

std::string_view BotPlayer::GoalName(Goal g) {
    switch (g) {
        case Goal::None:
            return "None";
        case Goal::Wander:
            return "Wander";
        case Goal::Hunt:
            return "Hunt";
        case Goal::Eat:
            return "Eat";
        case Goal::Water:
            return "Water";
        case Goal::Detour:
            return "Detour";
    }
    return "?";
}

// Unsigned arithmetic wraps by definition, so any seed, zero included, gives a valid starting
// state.
BotPlayer::BotPlayer(engine::World& world, std::uint64_t seed)
    : world(world), state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
    if (std::optional<engine::Heightmap> ground =
            engine::Heightmap::Load(world.GetResources(), kIslandHeightmap))
        island = std::make_unique<engine::Heightmap>(std::move(*ground));
    // With no ground the shore stays empty, so Decide never picks Water, and RandomLandPoint hands
    // back the current target.
    if (!island) return;
    // The shore: dry, walkable points with water a step away, and the way to the water.
    const glm::vec2 lo = island->BoundsMin();
    const float width = static_cast<float>(island->SampleCountX() - 1) * island->CellSize();
    const float depth = static_cast<float>(island->SampleCountZ() - 1) * island->CellSize();
    const glm::vec2 steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // The scan keeps one step in from each edge of the map.
    for (float z = lo.y + kLandStep; z < lo.y + depth - kLandStep; z += kLandStep) {
        for (float x = lo.x + kLandStep; x < lo.x + width - kLandStep; x += kLandStep) {
            if (island->IsUnderwater(x, z) || island->SlopeDegreesAt(x, z) > kMaxWalkSlope) continue;
            // Looks 3 units along +x, -x, +z and -z for water less than 1 unit deep. The first hit
            // wins and ends the search, so a point is stored once and shore[i] always pairs with
            // shoreFacing[i].
            for (const glm::vec2& s : steps) {
                const glm::vec2 wet = glm::vec2(x, z) + s * 3.0f;
                if (island->Contains(wet.x, wet.y) && island->IsUnderwater(wet.x, wet.y) &&
                    island->WaterDepthAt(wet.x, wet.y) < 1.0f) {
                    shore.push_back({x, island->HeightAt(x, z), z});
                    shoreFacing.push_back(s);
                    break;
                }
            }
        }
    }
}

// Defined here because the header only forward-declares Heightmap, and the unique_ptr needs the
// full type to delete it.
BotPlayer::~BotPlayer() = default;

float BotPlayer::NextUnit() {
    // splitmix64: the same stream for a seed on every machine.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits divided by 2^24 give a value from 0 up to but not including 1. A float holds
    // 24 bits exactly, so nothing rounds up to 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void BotPlayer::Tick() {
    ++frame;
    // The clocks advance by the target frame time, not by a measured one, so a slow machine does
    // not change the bot's choices.
    const float dt = world.Loop().TargetFrameTime();
    GameMgr* mgr = GameMgr::Instance();
    CharacterMgr* character = CharacterMgr::Instance();
    if (mgr == nullptr || character == nullptr || character->GetSelfAnimal() == nullptr) return;
    SelfAnimal& player = *character->GetSelfAnimal();
    switch (mgr->gameState) {
        case GameState::UnStart:
            // The start button.
            mgr->GameStart();
            ++stats.starts;
            lastPlace = player.GetTransform().Position();
            return;
        case GameState::Pause:
            mgr->GameResume();
            return;
        case GameState::End:
            // The joystick is let go at once, but the choice waits until endSeconds has built up
            // to kEndPause.
            ReleaseJoystick();
            endSeconds += dt;
            if (endSeconds >= kEndPause) HandleEnd();
            return;
        case GameState::Live:
            break;
    }
    // Cleared in live play, so the next end screen gets its full pause.
    endSeconds = 0.0f;
    // The player can be dead while the state is still Live; no goal or clock moves until the state
    // changes.
    if (player.isDead) {
        ReleaseJoystick();
        return;
    }
    goalSeconds += dt;
    if (holdSeconds > 0.0f) holdSeconds -= dt;
    // Decide runs before TrackProgress and Steer, so a new target is already steered to in the
    // same frame.
    if (frame % kDecideFrames == 0) Decide(player);
    TrackProgress(player, dt);
    Steer(player);
}

void BotPlayer::HandleEnd() {
    GameMgr* mgr = GameMgr::Instance();
    const PanelType panel = UIManager::Instance().LastShownPanel();
    // GameMgr::Reborn leaves hasUseReborn alone, so it is set here. ShowGameEnd then brings up
    // GameEndPanel at the next death, which leads to the restart branch, and Restart clears the
    // flag again.
    if (panel == PanelType::RebornPanel || panel == PanelType::RebornGiftPanel) {
        // The revive offer, taken: a run revives once.
        AdManager::Instance().hasUseReborn = true;
        mgr->Reborn();
        ++stats.revives;
    } else {
        mgr->Restart();
        ++stats.restarts;
    }
    endSeconds = 0.0f;
    // The old goal and prey belong to the life that ended. With the goal at None, the next choice
    // also restarts goalSeconds.
    goal = Goal::None;
    prey = nullptr;
    stuckSeconds = 0.0f;
    if (CharacterMgr::Instance() != nullptr && CharacterMgr::Instance()->GetSelfAnimal() != nullptr)
        lastPlace = CharacterMgr::Instance()->GetSelfAnimal()->GetTransform().Position();
}

// Evens the three properties out one point at a time. With health 3, attack 2, energy 2 and two
// points, attack is raised first, then energy, giving 3, 3, 3. The strict comparisons let health
// win a tie with either, and attack win one with energy.
void BotPlayer::SpendPoints() {
    PlayerData& save = PlayerData::Instance();
    SelfDinosaurInfoParam& self = save.playerData.selfDinosaurInfo;
    for (int left = save.surplusPropertyPoint(); left > 0; --left) {
        // The property raised least so far, health first on a tie.
        std::int32_t* least = &self.curHpProperty;
        if (self.curAtkProperty < *least) least = &self.curAtkProperty;
        if (self.curEnergyProperty < *least) least = &self.curEnergyProperty;
        ++*least;
        ++stats.pointsSpent;
    }
}

// With 100 health against an attack of 20 the kill takes 5 bites, so the player must withstand at
// least 17 (0.3 * 17 = 5.1); at 16 the product is 4.8 and the creature is left alone. The lower
// bounds on ap keep the divisions away from zero.
bool BotPlayer::CanBeat(const SelfAnimal& player, const EnemyAnimal& creature) const {
    // Bites each side needs: the bot takes on what falls in under a third of the bites it can take.
    const float toKill = std::ceil(creature.curHp() / std::max(player.ap, 1.0f));
    const float toDie = std::ceil(player.curHp() / std::max(creature.ap, 0.1f));
    return toKill <= 0.3f * toDie;
}

EnemyAnimal* BotPlayer::BestPrey(const SelfAnimal& player) const {
    if (!AnimalMgr::HasInstance()) return nullptr;
    const glm::vec3 at = player.GetTransform().Position();
    EnemyAnimal* best = nullptr;
    // Starting from the sight range makes it the cut-off as well: a creature at exactly that
    // distance is not taken, and of two equally near ones the earlier in the list stays.
    float bestDistance = kSightRange;
    for (EnemyAnimal* ea : AnimalMgr::Instance().GetEnemyAnimalList()) {
        if (!ea->isActive || ea->isDead || IsCompanion(*ea) || !CanBeat(player, *ea)) continue;
        const float d = Flat(ea->GetTransform()->Position(), at);
        if (d < bestDistance) {
            bestDistance = d;
            best = ea;
        }
    }
    return best;
}

// Same search as BestPrey with a wider range, but CanBeEat alone decides what qualifies. Returns
// null when nothing is in range.
EnemyAnimal* BotPlayer::NearestCorpse(const SelfAnimal& player) const {
    if (!AnimalMgr::HasInstance()) return nullptr;
    const glm::vec3 at = player.GetTransform().Position();
    EnemyAnimal* best = nullptr;
    float bestDistance = kCorpseRange;
    for (EnemyAnimal* ea : AnimalMgr::Instance().GetEnemyAnimalList()) {
        if (!ea->CanBeEat()) continue;
        const float d = Flat(ea->GetTransform()->Position(), at);
        if (d < bestDistance) {
            bestDistance = d;
            best = ea;
        }
    }
    return best;
}

// Draws up to 64 points from the middle 80 percent of the map and takes the first dry, gentle one.
// On a map 500 wide, x falls between 50 and 450 from the low edge. If all tries fail, the old
// target is kept. Each try uses two numbers of the random stream, so changing the test changes
// every later choice for that seed.
glm::vec3 BotPlayer::RandomLandPoint() {
    if (!island) return target;
    const glm::vec2 lo = island->BoundsMin();
    const float width = static_cast<float>(island->SampleCountX() - 1) * island->CellSize();
    const float depth = static_cast<float>(island->SampleCountZ() - 1) * island->CellSize();
    glm::vec3 found = target;
    for (int tries = 0; tries < 64; ++tries) {
        const float x = lo.x + width * (0.1f + 0.8f * NextUnit());
        const float z = lo.y + depth * (0.1f + 0.8f * NextUnit());
        if (island->IsUnderwater(x, z) || island->SlopeDegreesAt(x, z) > kMaxWalkSlope) continue;
        found = {x, island->HeightAt(x, z), z};
        break;
    }
    return found;
}

// Returns an exact copy of a stored point, which Decide relies on when it looks up the facing by
// equality. An empty list gives back from itself.
glm::vec3 BotPlayer::NearestShore(const glm::vec3& from) const {
    glm::vec3 best = from;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < shore.size(); ++i) {
        const float d = Flat(shore[i], from);
        if (d < bestDistance) {
            bestDistance = d;
            best = shore[i];
        }
    }
    return best;
}

void BotPlayer::Decide(SelfAnimal& player) {
    CharacterMgr& character = *CharacterMgr::Instance();
    SpendPoints();
    // The needs become fractions of their maximum. The lower bound of 1 avoids dividing by zero.
    const float hp = player.curHp() / std::max(player.maxHp, 1.0f);
    const float hunger = player.curHunger() / std::max(player.maxHunger, 1.0f);
    const float thirst = player.curThirsty() / std::max(player.maxThirsty, 1.0f);
    const float energy = player.curEnergy() / std::max(player.maxEnergy, 1.0f);
    const glm::vec3 at = player.GetTransform().Position();

    // The buttons that show now: recruit, eat, drink.
    if (player.DetectMakeFriend()) {
        // The friend count before and after the call decides whether a recruit is recorded, so an
        // attempt that adds nobody is not counted.
        const int before = player.FriendCount();
        character.MakeFriend();
        if (player.FriendCount() > before) ++stats.recruits;
    }
    if ((hunger < kEatUpTo || hp < kEatUpTo) && player.DetectEatEnemy()) {
        character.Eat();
        ++stats.eats;
        holdSeconds = 1.0f;
        // The meal is done, so the goal is freed; the decision goes on below and may pick the next
        // one at once.
        if (goal == Goal::Eat) goal = Goal::None;
    } else if (thirst < kDrinkUpTo && player.DetectCanDrink()) {
        character.Drink();
        ++stats.drinks;
        holdSeconds = 2.0f;
        // Leaves the goal as it is and skips the give-up check below, so a shore where drinking
        // works is not erased on this decision.
        return;
    }
    // Water is sought below 0.45 and held until 0.9. In between, food or prey can still take over;
    // with neither, the bot stays at the shore.
    if (goal == Goal::Water && thirst >= kDrinkUpTo) goal = Goal::None;

    // A goal held too long is dropped; a detour lasts its few seconds.
    if (goalSeconds > kGiveUpGoal || (goal == Goal::Detour && goalSeconds > kDetourAfter)) {
        // A shore where the drink never showed is not tried again.
        if (goal == Goal::Water) {
            for (std::size_t i = 0; i < shore.size(); ++i) {
                // Matched by distance because Steer may have pushed the target toward the water,
                // so it need not equal the stored point any more.
                if (Flat(shore[i], target) > 4.0f) continue;
                shore.erase(shore.begin() + static_cast<std::ptrdiff_t>(i));
                // Both lists lose the same index, or every later point would face the wrong way.
                shoreFacing.erase(shoreFacing.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        goal = Goal::None;
    }
    // Listed comes first and short-circuits the rest, so prey is read only while the creature is
    // still in the list.
    if ((goal == Goal::Hunt || goal == Goal::Eat) &&
        (!Listed(prey) || (goal == Goal::Hunt && prey->isDead) || (goal == Goal::Eat && !prey->CanBeEat())))
        goal = Goal::None;
    if (goal == Goal::Wander && Flat(target, at) < kArrive) goal = Goal::None;

    auto choose = [&](Goal g, const glm::vec3& where, EnemyAnimal* who) {
        // The clock restarts only when the kind of goal changes. Going from one corpse to another
        // keeps it running toward kGiveUpGoal.
        if (g != goal) goalSeconds = 0.0f;
        goal = g;
        target = where;
        prey = who;
    };
    // A detour is left to run out. Otherwise the order is thirst, then food when hungry or weak,
    // then prey when healthy enough, then wandering. A Water or Wander goal already under way
    // continues if nothing earlier applies.
    if (goal != Goal::Detour) {
        if (thirst < kThirsty && !shore.empty()) {
            if (goal != Goal::Water) choose(Goal::Water, NearestShore(at), nullptr);
        } else if (EnemyAnimal* corpse = hunger < kHungry || hp < kWeak ? NearestCorpse(player) : nullptr) {
            choose(Goal::Eat, corpse->GetTransform()->Position(), corpse);
        } else if (EnemyAnimal* best = hp >= kWeak ? BestPrey(player) : nullptr) {
            // A hunt stays with its living prey even if another creature comes nearer. The empty
            // position is filled in from the prey just below.
            if (goal != Goal::Hunt || prey == nullptr || prey->isDead) choose(Goal::Hunt, {}, best);
        } else if (goal == Goal::None || goal == Goal::Hunt || goal == Goal::Eat) {
            choose(Goal::Wander, RandomLandPoint(), nullptr);
        }
    }
    if ((goal == Goal::Hunt || goal == Goal::Eat) && prey != nullptr)
        target = prey->GetTransform()->Position();
    if (goal == Goal::Water) {
        // Finds the facing on the decision that picks this shore. Once Steer has moved the target
        // nothing matches, and the facing found earlier stays.
        for (std::size_t i = 0; i < shore.size(); ++i)
            if (shore[i] == target) facing = shoreFacing[i];
    }

    // The fight: bite what is in reach and ahead, roar and use the skills now and then.
    if (goal == Goal::Hunt && prey != nullptr) {
        const glm::vec3 to = target - at;
        const float turn = AngleDiff(YawOf(to), player.GetTransform().EulerAngles().y);
        const float d = Flat(target, at);
        if (d < player.attackRange + 1.5f && std::abs(turn) < 40.0f) {
            character.Attack();
            ++stats.attacks;
            // One roll serves all three moves. Above 0.6 energy, Skill2 gets 10 percent, Skill1
            // the next 15 and Yell the next 10. At 0.5 energy Skill2 drops out and Skill1 takes
            // its share, 25 percent in all.
            const float roll = NextUnit();
            if (energy > 0.6f && roll < 0.1f)
                character.Skill2();
            else if (energy > 0.4f && roll < 0.25f)
                character.Skill1();
            else if (energy > 0.3f && roll < 0.35f)
                character.Yell();
        } else if (d > 15.0f && energy > 0.6f && !character.IsRunning()) {
            character.Run();
        }
    }
}

void BotPlayer::TrackProgress(SelfAnimal& player, float dt) {
    const glm::vec3 at = player.GetTransform().Position();
    const bool wantsToMove = goal != Goal::None && holdSeconds <= 0.0f && Flat(target, at) > kArrive;
    // Progress is measured from lastPlace, not frame by frame, so slow walking adds up while
    // circling on one spot still counts as stuck. Standing still on purpose resets the clock.
    if (!wantsToMove || Flat(at, lastPlace) > kProgressDistance) {
        lastPlace = at;
        stuckSeconds = 0.0f;
        return;
    }
    stuckSeconds += dt;
    stats.longestStuck = std::max(stats.longestStuck, stuckSeconds);
    if (stuckSeconds > kDetourAfter && goal != Goal::Detour) {
        // Blocked: go somewhere else for a while, then try again.
        goal = Goal::Detour;
        goalSeconds = 0.0f;
        // Turns 120 to 240 degrees away from the current heading; a roll of 0.5 gives 180,
        // straight back.
        const float yaw = player.GetTransform().EulerAngles().y + 120.0f + 120.0f * NextUnit();
        const float r = glm::radians(yaw);
        target = at + glm::vec3(std::sin(r), 0.0f, std::cos(r)) * 20.0f;
        if (island && (!island->Contains(target.x, target.z) || island->IsUnderwater(target.x, target.z)))
            target = RandomLandPoint();
        prey = nullptr;
        ++stats.detours;
    }
}

void BotPlayer::Steer(SelfAnimal& player) {
    MoveMgr* move = MoveMgr::Instance();
    if (move == nullptr) return;
    const glm::vec3 at = player.GetTransform().Position();
    const float yaw = player.GetTransform().EulerAngles().y;
    glm::vec2 axis{0.0f, 0.0f};
    const float d = Flat(target, at);
    // A hunter stops half a unit inside its attack range, but no nearer than 1 unit, so that
    // Decide's reach test holds when it stands still.
    const float reach = goal == Goal::Hunt ? std::max(player.attackRange - 0.5f, 1.0f) : kArrive;
    if (holdSeconds > 0.0f || goal == Goal::None) {
        ReleaseJoystick();
        return;
    }
    if (d > reach) {
        const float turn = AngleDiff(YawOf(target - at), yaw);
        // A turn of 15 degrees gives half stick, 30 or more gives full. Beyond 90 degrees the
        // forward part drops to 0.2, so the bot swings round instead of walking away from its
        // target.
        axis = {std::clamp(turn / kTurnForFullStick, -1.0f, 1.0f), std::abs(turn) > 90.0f ? 0.2f : 1.0f};
    } else if (goal == Goal::Water) {
        // At the shore: face the water so that the drink button shows.
        const float turn = AngleDiff(YawOf({facing.x, 0.0f, facing.y}), yaw);
        // Within 10 degrees the target moves on by half a unit per frame until it is more than
        // kArrive away; then the walking branch above takes over.
        if (std::abs(turn) < 10.0f) {
            // A step nearer the water each time the drink does not show yet.
            target += glm::vec3(facing.x, 0.0f, facing.y) * 0.5f;
            return ReleaseJoystick();
        }
        axis = {std::clamp(turn / kTurnForFullStick, -1.0f, 1.0f), 0.0f};
    } else if (goal == Goal::Hunt) {
        // In reach but off to the side: turn on the spot, since Decide only bites within 40
        // degrees of straight ahead.
        const float turn = AngleDiff(YawOf(target - at), yaw);
        if (std::abs(turn) < 10.0f) return ReleaseJoystick();
        axis = {std::clamp(turn / kTurnForFullStick, -1.0f, 1.0f), 0.0f};
    } else {
        return ReleaseJoystick();
    }
    // OnMoveStart is sent once per hold and OnMove every frame after it; moving remembers that an
    // OnMoveEnd is owed.
    if (!moving) {
        move->OnMoveStart();
        moving = true;
    }
    move->OnMove(axis);
}

// May be called every frame: without a held joystick it does nothing. The flag is cleared even
// when MoveMgr is already gone.
void BotPlayer::ReleaseJoystick() {
    if (!moving) return;
    if (MoveMgr::Instance() != nullptr) MoveMgr::Instance()->OnMoveEnd();
    moving = false;
}

}  // namespace game
