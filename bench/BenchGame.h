// BenchGame: the whole headless game over the shipped resources and the generated content, started
// and live, in a temporary data folder removed afterwards. Shared by the game benchmarks.
#pragma once

#include "engine/core/Log.h"
#include "engine/world/World.h"
#include "game/run/GameMgr.h"
#include "game/run/GameSession.h"
#include "game/screens/LoadingPanel.h"
#include "game/ui/UIManager.h"

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>

namespace bench {

struct BenchGame {
    std::filesystem::path dataDir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<game::GameSession> session;

    BenchGame() {
        namespace fs = std::filesystem;
        engine::Log::SetConsoleEnabled(false);
        std::random_device rd;
        dataDir = fs::temp_directory_path() / ("dinoisle-bench-" + std::to_string(rd()));
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = DINO_BENCH_RESOURCE_DIR;
        config.extraResourceRoots.push_back(DINO_BENCH_GENERATED_DIR);
        config.dataDir = dataDir;
        config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
        world = std::make_unique<engine::World>(std::move(config));
        session = std::make_unique<game::GameSession>(*world);
        session->Begin();
        session->RunFrames(2);
        game::GameMgr::Instance()->GameStart();
    }
    ~BenchGame() {
        session.reset();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

/// The HUD comes up when the loading screen leaves, as in the game's window (the start screen
/// would otherwise stay over the run). Call right after the run started.
inline void ShowHudWhenLoaded() {
    if (game::LoadingPanel* loading = game::LoadingPanel::Instance())
        loading->endLoadEvent.Subscribe(
            [] { game::UIManager::Instance().ShowPanel(game::PanelType::GameUIPanel); });
}

/// Shows or hides the game's whole screen interface (every panel layer, the loading screen).
inline void SetGameScreensShown(bool shown) {
    const auto& layers = game::UIManager::Instance().layerList;
    if (layers.empty() || layers.front().Get() == nullptr) return;
    if (engine::GameObject* root = layers.front()->Parent()) root->SetActive(shown);
}

}  // namespace bench
