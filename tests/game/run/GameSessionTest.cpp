// A whole game run headless: the scenes it builds, the frame order it drives, host messages, and
// the save point of quitting.
#include "game/core/GameCoreFixture.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/render/Environment.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/HostMessageReceiver.h"
#include "game/core/WaterDepth.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/platform/PlatformSetting.h"
#include "game/player/CharacterMgr.h"
#include "game/run/GameMgr.h"
#include "game/run/GameScene.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gamecore_test {
namespace {

// Runs the game from its start scene to quitting and checks what a session leaves in the world, in
// the frame count and on disk. The session is driven by Begin, RunFrames, RunSeconds, Pause and
// Quit, while the scripted host queues messages that the next frame delivers by object name.
// Saving is checked by reading the files again, either with a new PlayerData beside the running
// one or by building a second world in the same data folder. RecordingReceiver keeps the messages
// it gets in order of arrival.
class RecordingReceiver : public game::HostMessageReceiver {
  public:
    // Makes its own copies, since the text behind the views need not outlive the call.
    void OnHostMessage(std::string_view operation, std::string_view text) override {
        received.emplace_back(std::string(operation), std::string(text));
    }
    std::vector<std::pair<std::string, std::string>> received;
};

using GameSessionTest = GameCoreFixture;

TEST_F(GameSessionTest, TheStartSceneLoadsTheGameSceneWithItsObjects) {
    // Begin only sets up the start scene. The single frame after it replaces that scene with the
    // game scene, so exactly one scene remains.
    session->Begin();
    ASSERT_NE(world->Scenes().Find("StartSceneManager"), nullptr);
    session->RunFrames(1);
    ASSERT_EQ(world->Scenes().SceneCount(), 1u);
    EXPECT_EQ(world->Scenes().SceneAt(0).Name(), "Game");
    EXPECT_EQ(world->Scenes().Find("StartSceneManager"), nullptr);
    // The host receiver came up first and stays for the host.
    engine::GameObject* receiver = world->Scenes().Find("PlatformSetting");
    ASSERT_NE(receiver, nullptr);
    // The singleton must belong to the very object found by name, or host messages sent to that
    // name would miss it.
    EXPECT_EQ(&game::PlatformSetting::Instance().Owner(), receiver);

    // These objects are looked up by name here and in other tests, so renaming one breaks more
    // than this list.
    for (const char* name : {"GameMgr", "Terrain1", "Water", "Directional Light", "Player", "MainCamera",
                             "GamePSPool", "LoadingPanel"}) {
        EXPECT_NE(world->Scenes().Find(name), nullptr) << name;
    }
    engine::GameObject* terrain = world->Scenes().Find("Terrain1");
    EXPECT_EQ(terrain->Layer(), 10);
    EXPECT_TRUE(terrain->CompareTag("Terrain"));
    EXPECT_EQ(terrain->GetTransform().Position(), glm::vec3(0.0f));
    auto* ground = terrain->GetComponent<engine::HeightfieldCollider>();
    ASSERT_NE(ground, nullptr) << "the island heightfield was not found in the generated resources";
    EXPECT_TRUE(ground->IsValid());
    engine::GameObject* water = world->Scenes().Find("Water");
    EXPECT_EQ(water->Layer(), 4);
    EXPECT_NE(water->GetComponent<engine::PlaneCollider>(), nullptr);
    ASSERT_NE(water->GetComponent<game::WaterDepth>(), nullptr);
    // The link to the camera must be made while the scene is built; finding the component alone
    // would not show that.
    EXPECT_EQ(water->GetComponent<game::WaterDepth>()->cam, world->Scenes().Find("MainCamera"));
    // The loading screen brought up the sound manager: the player's sounds have their items.
    EXPECT_NE(world->Scenes().Find("AudioContainer"), nullptr);
    EXPECT_GE(world->Audio().Container().FindItem("move"), 0);
}

TEST_F(GameSessionTest, ThePlayerStandsOnTheIsland) {
    StartGame();
    game::GameMgr::Instance()->GameStart();
    // Three seconds give the body time to settle on the ground before its height is read.
    session->RunSeconds(3.0f);
    engine::GameObject* player = world->Scenes().Find("Player");
    const glm::vec3 p = player->GetTransform().Position();
    auto* ground = world->Scenes().Find("Terrain1")->GetComponent<engine::HeightfieldCollider>();
    // Empty when the point lies off the heightfield, which would mean that the player has left the
    // island.
    const std::optional<float> h = ground->WorldHeightAt(p.x, p.z);
    ASSERT_TRUE(h.has_value());
    // The capsule rests on the ground: neither sunk through it nor hanging in the air.
    EXPECT_GT(p.y, *h - 0.5f);
    EXPECT_LT(p.y, *h + 2.0f);
}

TEST_F(GameSessionTest, RunSecondsRunsWholeFramesAtThirtyPerSecond) {
    StartGame();
    // Taken once and used for both checks, so the second expects the sum: 30 frames for the full
    // second and 15 for the half.
    const auto before = world->Loop().FrameCount();
    session->RunSeconds(1.0f);
    EXPECT_EQ(world->Loop().FrameCount() - before, 30);
    session->RunSeconds(0.5f);
    EXPECT_EQ(world->Loop().FrameCount() - before, 45);
}

TEST_F(GameSessionTest, HostMessagesReachTheObjectOfThatNameBeforeTheFrameRuns) {
    StartGame();
    auto* receiver = world->Scenes()
                         .ActiveScene()
                         .CreateGameObject("PayBuildPayManage")
                         ->AddComponent<RecordingReceiver>();
    host->InjectMessage("PayBuildPayManage", "CallBack", "ok|1");
    host->InjectMessage("Nobody", "CallBack", "x");
    host->InjectMessage("PayBuildPayManage", "CallBack", "ok|2");
    // An object of this name exists but has no receiver for the message, which must give a warning
    // just as an unknown name does.
    host->InjectMessage("GameMgr", "Hello", "");
    // Opened after the messages are queued, so the warnings found below come from their delivery
    // within the frame.
    engine::LogCapture log;
    session->RunFrames(1);
    const std::vector<std::pair<std::string, std::string>> expected = {{"CallBack", "ok|1"},
                                                                       {"CallBack", "ok|2"}};
    // Both messages arrive in the order sent, and the undeliverable one between them does not hold
    // up the second.
    EXPECT_EQ(receiver->received, expected);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"Nobody\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"GameMgr\""));
}

TEST_F(GameSessionTest, QuittingSavesThePositionTheDayAndTheSettings) {
    StartGame();
    game::GameMgr::Instance()->GameStart();
    session->RunFrames(5);
    engine::GameObject* player = world->Scenes().Find("Player");
    // The coordinates are chosen to show the rounding to one decimal: 123.44 is saved as 123.4 and
    // 210.06 as 210.1.
    player->GetTransform().SetPosition({123.44f, 7.0f, 210.06f});
    auto& environment = game::EnvironmentMgr::Instance();
    environment.curEnvironmentState = game::EnvironmentState::NightToDay;
    environment.countTime = 20.0f;
    game::SettingData::Instance().settingData.musicVol = 0.25f;
    session->Quit();

    // A new world on the same data folder has to read everything back from disk, so values kept
    // only in memory would be lost here.
    MakeGameWorld();  // the next launch
    game::PlayerData& save = game::PlayerData::Instance();
    const glm::vec3 quit = save.lastQuitPos();
    EXPECT_NEAR(quit.x, 123.4f, 1e-3f);
    EXPECT_NEAR(quit.y, 7.0f, 1e-3f);
    EXPECT_NEAR(quit.z, 210.1f, 1e-3f);
    EXPECT_EQ(save.environmentState(), game::EnvironmentState::NightToDay);
    EXPECT_FLOAT_EQ(save.environmentCountTime(), 20.0f);
    EXPECT_FLOAT_EQ(game::SettingData::Instance().settingData.musicVol, 0.25f);

    // The day resumes where it was, at its brightness.
    StartGame();
    auto* env = world->Scenes().FindComponent<engine::Environment>();
    // At 20 of 60 seconds a third of the way from 0.3 to 1 is done, which gives about 0.533.
    EXPECT_NEAR(env->lightIntensity, 0.3f + 0.7f * 20.0f / 60.0f, 1e-4f);
}

TEST_F(GameSessionTest, GoingToTheBackgroundSavesComingBackDoesNot) {
    StartGame();
    auto& environment = game::EnvironmentMgr::Instance();
    environment.curEnvironmentState = game::EnvironmentState::Night;
    // The argument tells whether the game goes to the background. With false it comes back, and
    // the file must stay as it was.
    session->Pause(false);
    {
        game::PlayerData fresh;  // what is on disk now
        EXPECT_NE(fresh.environmentState(), game::EnvironmentState::Night);
    }
    session->Pause(true);
    game::PlayerData fresh;
    EXPECT_EQ(fresh.environmentState(), game::EnvironmentState::Night);
}

TEST_F(GameSessionTest, TheGameSavesEveryTwoMinutesOfPlayAndAtEachLevelUp) {
    StartGame();
    game::GameMgr::Instance()->GameStart();
    session->RunFrames(2);
    // Builds a separate PlayerData on each call, so the coins come from the file and not from the
    // running record.
    auto onDisk = [] { return game::PlayerData().Coin(); };
    game::PlayerData::Instance().SetCoin(4321);
    session->RunSeconds(game::GameMgr::kAutosaveSeconds - 1.0f);
    EXPECT_NE(onDisk(), 4321) << "saved too early";
    // Takes the play time half a second past the interval, after the check one second before it.
    session->RunSeconds(1.5f);
    EXPECT_EQ(onDisk(), 4321) << "two minutes of play without a save";

    // Paused time is not play.
    game::PlayerData::Instance().SetCoin(99);
    game::GameMgr::Instance()->GamePause();
    session->RunSeconds(game::GameMgr::kAutosaveSeconds + 5.0f);
    // The file still holds the old amount although more than a full interval has passed, so the
    // paused seconds were not counted.
    EXPECT_EQ(onDisk(), 4321);
    game::GameMgr::Instance()->GameResume();

    // A level-up saves at the end of its frame.
    game::PlayerData::Instance().SetCoin(55);
    game::PlayerData::Instance().SetPlayerLevel(game::PlayerData::Instance().PlayerLevel() + 1);
    // Little play time has passed since the last timed save, so a write in this one frame can only
    // come from the level-up.
    session->RunFrames(1);
    EXPECT_EQ(onDisk(), 55);
}

TEST_F(GameSessionTest, ASaveThatCannotBeWrittenIsReportedAndTriedAgainAtTheNextSavePoint) {
    StartGame();
    game::GameMgr::Instance()->GameStart();
    session->RunFrames(2);
    // A folder where the save should be: no write can replace it.
    const std::filesystem::path file = DataDir() / "PlayerData";
    // The file has to go first, because a folder cannot be created under a name that is taken.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    game::PlayerData::Instance().SetCoin(777);
    {
        engine::LogCapture log;
        // Going to the background is the save point used here. The failure must reach both the UI
        // flag and the log.
        session->Pause(true);
        EXPECT_TRUE(game::UIManager::Instance().ProgressUnsaved());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 "SAVE: the progress could not be saved (the player record)"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is a folder, not a regular file"));
    }
    // A failed quit leaves the session usable, which the rest of the test depends on.
    EXPECT_FALSE(session->Quit()) << "the quit reports the progress it could not save";

    std::filesystem::remove(file);
    // A second capture, so the message about the recovery can only come from the retry.
    engine::LogCapture log;
    session->Pause(true);
    EXPECT_FALSE(game::UIManager::Instance().ProgressUnsaved());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SAVE: the progress is saved again"));
    // The coins set before the failure reach the disk now: the failed attempt did not lose them
    // from memory.
    EXPECT_EQ(game::PlayerData().Coin(), 777);
    EXPECT_TRUE(session->Quit());
}

}  // namespace
}  // namespace gamecore_test
