// Loading every table and document, and saving the player record.
// Targets: everything loaded in under 10 ms; one save in under 1 ms.
#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "game/data/BuildSetting.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/data/UIPanelData.h"
#include "game/data/tables/AnimatorData.h"
#include "game/data/tables/AnimatorEventData.h"
#include "game/data/tables/AudioData.h"
#include "game/data/tables/DinosaurSkinData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/EnemyAnimalMapIconData.h"
#include "game/data/tables/FriendData.h"
#include "game/data/tables/GuideTextData.h"
#include "game/data/tables/LoadingTipData.h"
#include "game/data/tables/LocalizationData.h"
#include "game/data/tables/MissionData.h"
#include "game/data/tables/PayData.h"
#include "game/data/tables/SelfAnimalData.h"
#include "game/data/tables/SelfPropertyData.h"
#include "game/data/tables/SelfPropertyInfoData.h"
#include "game/data/tables/SkillData.h"
#include "game/data/tables/SkillDescData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {
namespace fs = std::filesystem;

// Owns a temporary folder for one benchmark. Declare it before the World that uses it: locals are
// destroyed in reverse order, so the World closes first and the folder is deleted after it.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        std::random_device rd;
        // The random suffix keeps two runs on one machine from sharing saved data.
        path = fs::temp_directory_path() / ("dinoisle-bench-" + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~ScratchDir() {
        // The error_code overload reports failure instead of throwing; an exception leaving a
        // destructor would end the process, so a folder that cannot be deleted is simply left
        // behind.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Worlds made over the same folder share its saved files, which is how a later World finds what an
// earlier one wrote. The device id is fixed, so it does not vary between Worlds or machines.
std::unique_ptr<engine::World> MakeWorld(const fs::path& dataDir) {
    engine::WorldConfig config;
    config.headless = true;
    config.resourceRoot = DINO_BENCH_RESOURCE_DIR;
    config.dataDir = dataDir;
    config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
    return std::make_unique<engine::World>(std::move(config));
}

// Call it with a World alive. The tables are loaded through JustInit().
void LoadEverything() {
    using namespace game;
    EnemyAnimalData::Instance().JustInit();
    SelfAnimalData::Instance().JustInit();
    SkillData::Instance().JustInit();
    SkillDescData::Instance().JustInit();
    MissionData::Instance().JustInit();
    DinosaurSkinData::Instance().JustInit();
    SelfPropertyData::Instance().JustInit();
    SelfPropertyInfoData::Instance().JustInit();
    LoadingTipData::Instance().JustInit();
    FriendData::Instance().JustInit();
    LocalizationData::Instance().JustInit();
    EnemyAnimalMapIconData::Instance().JustInit();
    GuideTextData::Instance().JustInit();
    PayData::Instance().JustInit();
    AnimatorData::Instance().JustInit();
    AnimatorEventData::Instance().JustInit();
    AudioData::Instance().JustInit();
    // For these five the first Instance() call does the loading, so the returned reference is
    // dropped.
    PlayerData::Instance();
    SettingData::Instance();
    GameScriptableObj::Instance();
    BuildSetting::Instance();
    UIPanelData::Instance();
}

// A fresh World per iteration: every table, config and document is parsed from its file, and
// the player's copies already exist (the common case after the first launch).
void BM_LoadAllTablesAndDocuments(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    ScratchDir dir;
    {
        // Untimed warm-up that leaves the player's copies in the folder. The inner scope destroys
        // this World before the loop builds its own.
        auto first = MakeWorld(dir.path);
        LoadEverything();
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto world = MakeWorld(dir.path);
        state.ResumeTiming();
        LoadEverything();
        state.PauseTiming();
        // Reset by hand while the timer is paused; left to the end of the loop body, the teardown
        // would run after ResumeTiming and be counted. The timer must be running again when the
        // iteration ends.
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAllTablesAndDocuments)->Unit(benchmark::kMillisecond);

void BM_SavePlayerRecord(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    ScratchDir dir;
    auto world = MakeWorld(dir.path);
    // Fetched before the loop so that loading the record is not timed. Nothing changes the record
    // between iterations, so each save writes the same content.
    game::PlayerData& player = game::PlayerData::Instance();
    for (auto _ : state) {
        player.SaveData();
    }
}
// In this unit the 1 ms target reads as 1000.
BENCHMARK(BM_SavePlayerRecord)->Unit(benchmark::kMicrosecond);

// The same save without the flush to disk, to show what the crash safety costs.
void BM_SerialisePlayerRecord(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    ScratchDir dir;
    auto world = MakeWorld(dir.path);
    game::PlayerData& player = game::PlayerData::Instance();
    for (auto _ : state) {
        // The text is otherwise unused; DoNotOptimize keeps the compiler from discarding the work.
        benchmark::DoNotOptimize(player.ToJsonText());
    }
}
BENCHMARK(BM_SerialisePlayerRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
