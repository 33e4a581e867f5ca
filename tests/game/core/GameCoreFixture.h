// GameCoreFixture: a headless World over the shipped resources and the build's generated content
// (the island), with a GameSession that runs the whole game. StartGame runs the two frames that
// load the game scene and start it; the game is then initialised and UnStart.
#pragma once

#include "WorldFixture.h"

#include "engine/platform/HostActivity.h"
#include "engine/world/World.h"
#include "game/run/GameSession.h"
#include "game/ui/UIManager.h"

#include <filesystem>
#include <memory>

namespace gamecore_test {

class GameCoreFixture : public testing_support::WorldFixture {
  protected:
    void SetUp() override { MakeGameWorld(); }
    void TearDown() override {
        session.reset();
        world.reset();
    }

    /// A fresh World on the same data directory (what the next launch sees), over the build's
    /// generated content or another folder of it; hostApp replaces the scripted host.
    void MakeGameWorld(const std::filesystem::path& generated = DINO_TEST_GENERATED_DIR,
                       std::shared_ptr<engine::HostActivity> hostApp = nullptr) {
        session.reset();
        world.reset();
        host = std::make_shared<engine::ScriptedHost>();
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = testing_support::ShippedResources();
        config.extraResourceRoots = {generated};
        config.dataDir = DataDir();
        config.seed = 12345;
        config.host = hostApp ? std::move(hostApp) : host;
        config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
        world = std::make_unique<engine::World>(std::move(config));
        session = std::make_unique<game::GameSession>(*world);
    }

    /// Loads the start scene and runs its frame: the game scene is built, its managers created.
    void LoadGameScene() {
        session->Begin();
        session->RunFrames(1);
    }
    /// LoadGameScene, then the frame whose scene start initialises every manager.
    void StartGame() {
        LoadGameScene();
        session->RunFrames(1);
    }

    /// StartGame, then the frames of the panel loading and the loading bar's fill: the start
    /// screen is up. False when the panels did not load.
    bool StartGameWithPanels() {
        StartGame();
        game::UIManager& ui = game::UIManager::Instance();
        for (int i = 0; i < 60 && !ui.IsLoaded(); ++i)
            session->RunFrames(1);
        session->RunFrames(40);  // the bar's fill, then the start screen
        return ui.IsLoaded();
    }

    std::unique_ptr<game::GameSession> session;
};

}  // namespace gamecore_test
