// The autoplay bot plays the whole game on the virtual clock: ten minutes of game time here (CI),
// ten hours by the documented command (DINO_BOT_SOAK_MINUTES=600, see docs/RELIABILITY.md).
// After every frame the population must stay sound (PopulationInvariants) and so must the
// player: vitals within their ranges, on the island's ground (not below it, not in the air for
// long), and never wanting to move without getting anywhere for a minute. The process's memory
// is sampled every minute of game time.
#include "game/core/GameCoreFixture.h"
#include "game/creatures/PopulationInvariants.h"

#include "engine/core/Log.h"
#include "engine/geometry/Heightmap.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "game/core/GameData.h"
#include "game/core/SceneNames.h"
#include "game/creatures/AnimalMgr.h"
#include "game/data/PlayerData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/BotPlayer.h"
#include "game/run/GameMgr.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace gamecore_test {
namespace {

constexpr int kFramesPerSecond = 30;
/// The player may be this far above the ground (a step, a slope) for any time, and higher for a
/// fall of at most this long.
constexpr float kAboveGroundSlack = 1.5f;
constexpr int kLongestFallFrames = 3 * kFramesPerSecond;
constexpr float kBelowGroundSlack = 0.6f;
constexpr float kLongestStuckSeconds = 60.0f;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? std::atoi(value) : fallback;
}

/// Resident memory of this process in MB.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class BotSoakTest : public GameCoreFixture {};

TEST_F(BotSoakTest, TheBotPlaysAndTheGameStaysSound) {
    engine::Log::SetConsoleEnabled(false);
    const int minutes = EnvInt("DINO_BOT_SOAK_MINUTES", 10);
    const auto seed = static_cast<std::uint64_t>(EnvInt("DINO_BOT_SEED", 1));
    // A player of level 10 may recruit three companions, so they take part too.
    LoadGameScene();
    game::PlayerData::Instance().SetPlayerLevel(10);
    session->RunFrames(1);
    ASSERT_NE(game::GameMgr::Instance(), nullptr);
    game::CharacterMgr* character = game::CharacterMgr::Instance();
    ASSERT_NE(character, nullptr);
    game::SelfAnimal* player = character->GetSelfAnimal();
    ASSERT_NE(player, nullptr);
    game::AnimalMgr& animals = game::AnimalMgr::Instance();
    std::optional<engine::Heightmap> ground =
        engine::Heightmap::Load(world->GetResources(), game::kIslandHeightmap);
    ASSERT_TRUE(ground.has_value());
    PopulationInvariants invariants(animals.GetPopulation(), *ground);

    game::BotPlayer bot(*world, seed);
    ASSERT_TRUE(bot.HasGround());
    session->SetInputSource([&bot](engine::Input&) { bot.Tick(); });

    std::vector<std::string> faults;
    int frame = 0;
    auto fault = [&](const std::string& text) {
        if (faults.size() < 20) faults.push_back(fmt::format("t={:.1f}s: {}", frame / 30.0f, text));
    };
    std::vector<double> memory;
    int airborne = 0;
    int maxKills = 0;
    const int frames = minutes * 60 * kFramesPerSecond;
    for (frame = 0; frame < frames && faults.size() < 20; ++frame) {
        session->RunFrames(1);
        invariants.Check(animals, fault);

        // The player's own.
        auto inRange = [&](const char* what, float value, float max) {
            if (!(value >= 0.0f && value <= max))
                fault(fmt::format("player {} {} outside 0..{}", what, value, max));
        };
        inRange("health", player->curHp(), player->maxHp);
        inRange("hunger", player->curHunger(), player->maxHunger);
        inRange("thirst", player->curThirsty(), player->maxThirsty);
        inRange("energy", player->curEnergy(), player->maxEnergy);
        const glm::vec3 p = player->GetTransform().Position();
        if (!ground->Contains(p.x, p.z)) {
            fault(fmt::format("the player is off the island at {},{}", p.x, p.z));
        } else {
            const float h = ground->HeightAt(p.x, p.z);
            if (p.y < h - kBelowGroundSlack)
                fault(fmt::format("the player is below the ground: y {} under {}", p.y, h));
            airborne = p.y > h + kAboveGroundSlack ? airborne + 1 : 0;
            if (airborne == kLongestFallFrames)
                fault(fmt::format("the player has been in the air for {} s at y {} over {}",
                                  kLongestFallFrames / kFramesPerSecond, p.y, h));
        }
        if (bot.StuckSeconds() >= kLongestStuckSeconds)
            fault(fmt::format("the bot has wanted to move for {} s without getting anywhere ({})",
                              bot.StuckSeconds(), game::BotPlayer::GoalName(bot.CurrentGoal())));
        maxKills = std::max(maxKills, static_cast<int>(game::GameData::Instance().killCount));
        if (frame % (60 * kFramesPerSecond) == 0) memory.push_back(ResidentMegabytes());
    }
    memory.push_back(ResidentMegabytes());
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);

    // It played: fought and killed, ate, drank at the lake, spent its points, recruited.
    const game::BotStats& s = bot.Stats();
    EXPECT_EQ(s.starts, 1);
    EXPECT_GT(s.attacks, 50);
    EXPECT_GT(invariants.Deaths(), 3);
    // With the hunters spawned out of sense of the restart point the bot meets fewer of them.
    EXPECT_GE(maxKills, 3);
    EXPECT_GT(s.eats, 0);
    EXPECT_GT(s.drinks, 0);
    EXPECT_GT(s.pointsSpent, 0);
    EXPECT_GT(s.recruits, 0);
    // Memory levels off: what the first minute built is most of what the run holds. Under the
    // address sanitizer freed blocks wait in its quarantine (256 MB by default) and its allocator
    // keeps what it had, so the resident size there says nothing of the game's own.
    ASSERT_GE(memory.size(), 2u);
    if (!kAddressSanitizer) EXPECT_LT(memory.back() - memory[1], 256.0) << ::testing::PrintToString(memory);

    const std::string summary = fmt::format(
        "bot soak: {} min played, seed {}: {} attacks, {} creature deaths, {} respawns, {} eats, {} drinks, "
        "{} "
        "recruits, "
        "{} points, {} revives, {} restarts, {} detours, longest stuck {:.1f} s; memory {:.0f} MB after a "
        "minute, "
        "{:.0f} MB at the end",
        frame / (60 * kFramesPerSecond), seed, s.attacks, invariants.Deaths(), invariants.Respawns(), s.eats,
        s.drinks, s.recruits, s.pointsSpent, s.revives, s.restarts, s.detours, s.longestStuck, memory[1],
        memory.back());
    std::printf("%s\n", summary.c_str());
    RecordProperty("summary", summary);
}

}  // namespace
}  // namespace gamecore_test
