// The game manager: start-up order, the state machine, the gating of the three ticks, the panel
// that follows a death, the free build and the daily gift count.
#include "game/core/GameCoreFixture.h"

#include "engine/audio/NullAudio.h"
#include "engine/core/Log.h"
#include "engine/render/Environment.h"
#include "engine/resources/ObjectPool.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/GameData.h"
#include "game/core/GamePSPool.h"
#include "game/creatures/AnimalMgr.h"
#include "game/data/BuildSetting.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/data/tables/DinosaurSkinData.h"
#include "game/platform/AdManager.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/screens/LoadingPanel.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gamecore_test {
namespace {

using game::GameMgr;
using game::GameState;
using game::PanelType;

// Drives GameMgr through a headless session and checks what its states do to the rest of the game.
// LoadGameScene builds the scene without starting the managers; the first frame after it runs the
// start-up, so tests that watch or influence start-up act between the two. StartGame takes the
// game past that point for the others. State changes come from GameMgr's own methods or, where
// only the gating matters, from writing gameState directly. Delays are counted in frames, 30 to
// the second, so results are exact and do not depend on the wall clock.
class GameLoopTest : public GameCoreFixture {
  protected:
    // Valid only once the game scene is loaded, as the instance pointer is dereferenced unchecked.
    GameMgr& Mgr() { return *GameMgr::Instance(); }
    game::UIManager& Ui() { return game::UIManager::Instance(); }
    /// Panels shown by the run (the loading screen's start screen is left out).
    int PanelsShown() {
        // Counts entries, not kinds of panel, so a panel shown twice counts twice. The test of two
        // deaths relies on this.
        return static_cast<int>(std::count_if(Ui().ShownPanels().begin(), Ui().ShownPanels().end(),
                                              [](PanelType p) { return p != PanelType::MainUIPanel; }));
    }
};

TEST_F(GameLoopTest, ManagersStartInTheFixedOrderEachSeeingWhatCameBefore) {
    LoadGameScene();
    ASSERT_NE(GameMgr::Instance(), nullptr);
    EXPECT_EQ(Mgr().gameState, GameState::UnStart);

    // At each step, what that manager's Init leaves behind, and whether the next one already ran.
    std::vector<std::string> order;
    // Problems are gathered here while the frame runs and judged once it is over, so one run
    // reports them all together with the order.
    std::vector<std::string> faults;
    engine::World& w = *world;
    // Has to be subscribed before the first frame, since the whole start-up happens inside it.
    Mgr().startUpStepEvent.Subscribe([&](std::string_view name) {
        order.emplace_back(name);
        // Looked up afresh at each step, so the checks below can tell between which two steps the
        // pool appeared.
        const bool effectPool = w.Pools().FindPool("GamePSPool") != nullptr;
        if (name == "ResourcesManager" && w.Pools().FindPool("AnimalPool") == nullptr) {
            faults.push_back("no AnimalPool after ResourcesManager");
        }
        if (name == "AnimalMgr") {
            // The creatures bring up the player character first: its body is spawned.
            if (game::CharacterMgr::Instance() == nullptr ||
                game::CharacterMgr::Instance()->SelfAnimalTrans() == nullptr)
                faults.push_back("no player body after AnimalMgr");
        }
        // Together with the next check this pins the pool's creation to the GamePSPool step:
        // absent one step earlier, present right after.
        if (name == "PopUpManager" && effectPool) faults.push_back("effect pool before PopUpManager");
        if (name == "GamePSPool" && !effectPool) faults.push_back("no effect pool after GamePSPool");
        // Loading must still be off at this step and on at the next, so that it cannot begin
        // before the effects it may need exist.
        if (name == "GamePSPool" && game::LoadingPanel::Instance()->IsLoading())
            faults.push_back("loading before the effect pool");
        if (name == "LoadingPanel" && !game::LoadingPanel::Instance()->IsLoading())
            faults.push_back("loading not started");
        // The light serves as a probe. The LoadingPanel step sets it to -1, and the step after it,
        // EnvironmentMgr, must have replaced that with the full daylight value of 1. Without the
        // marker, a light that was 1 from the beginning would pass unnoticed.
        auto* env = w.Scenes().FindComponent<engine::Environment>();
        if (name == "LoadingPanel") env->lightIntensity = -1.0f;  // marks "not applied yet"
        if (name == "EnvironmentMgr" && env->lightIntensity != 1.0f) faults.push_back("day not applied");
    });
    session->RunFrames(1);

    // The full sequence is compared, so a manager that is added, dropped or moved fails the test
    // until this list follows.
    const std::vector<std::string> expected = {
        "AdManager",    "LocalizationManager", "ResourcesManager", "AtlasManager",    "AnimalMgr",
        "CameraFollow", "UIManager",           "HpSliderManager",  "PopUpManager",    "GamePSPool",
        "LoadingPanel", "EnvironmentMgr",      "PlatformSetting",  "GiftCheckManager"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_EQ(Mgr().gameState, GameState::UnStart);
    EXPECT_EQ(world->Loop().TargetFrameRate(), 30);
}

// The cases run one after another on the same manager with no reset between them, so the state one
// case ends in is where the next begins. Each before function makes the calls that its own case
// needs.
TEST_F(GameLoopTest, TransitionsNeverCheckTheStateTheyLeave) {
    StartGame();
    struct Case {
        const char* name;
        std::function<void(GameMgr&)> before;
        std::function<void(GameMgr&)> act;
        GameState expected;
    };
    // Resuming leads to Live whatever the pause interrupted. A pause begun in End, for instance,
    // resumes to Live and not back to End.
    const std::vector<Case> cases = {
        {"start", [](GameMgr&) {}, [](GameMgr& m) { m.GameStart(); }, GameState::Live},
        {"end from live", [](GameMgr& m) { m.GameStart(); }, [](GameMgr& m) { m.GameEnd(); }, GameState::End},
        {"pause from end", [](GameMgr& m) { m.GameEnd(); }, [](GameMgr& m) { m.GamePause(); },
         GameState::Pause},
        {"resume from a pause begun in UnStart",
         [](GameMgr& m) {
             // Written directly, because the case before leaves the manager in Pause and the test
             // needs a pause that begins in UnStart.
             m.gameState = GameState::UnStart;
             m.GamePause();
         },
         [](GameMgr& m) { m.GameResume(); }, GameState::Live},
        {"resume from a pause begun in End",
         [](GameMgr& m) {
             m.GameEnd();
             m.GamePause();
         },
         [](GameMgr& m) { m.GameResume(); }, GameState::Live},
        {"restart from end", [](GameMgr& m) { m.GameEnd(); }, [](GameMgr& m) { m.Restart(); },
         GameState::Live},
        {"reborn from end", [](GameMgr& m) { m.GameEnd(); }, [](GameMgr& m) { m.Reborn(); }, GameState::Live},
    };
    for (const Case& c : cases) {
        c.before(Mgr());
        c.act(Mgr());
        EXPECT_EQ(Mgr().gameState, c.expected) << c.name;
    }
}

TEST_F(GameLoopTest, PauseEndsJoystickMovementAndPausesTheCreatures) {
    StartGame();
    Mgr().GameStart();
    ASSERT_NE(game::MoveMgr::Instance(), nullptr);
    game::MoveMgr::Instance()->OnMoveStart();
    // Confirms that the movement is really under way; otherwise the check after the pause would
    // pass without proving anything.
    ASSERT_TRUE(game::MoveMgr::Instance()->IsMoving());
    Mgr().GamePause();
    EXPECT_FALSE(game::MoveMgr::Instance()->IsMoving());
    EXPECT_TRUE(game::AnimalMgr::Instance().isPaused);
    // Resuming must release the creatures again. Whether the joystick movement comes back is not
    // checked.
    Mgr().GameResume();
    EXPECT_FALSE(game::AnimalMgr::Instance().isPaused);
}

TEST_F(GameLoopTest, TheEndOfLoadingStartsTheBackgroundMusicAtTheSettingsVolume) {
    StartGame();
    // Set while loading is still running, because the music takes its volume when it starts at the
    // end of loading.
    game::SettingData::Instance().SetMusicVol(0.4f);
    // The cast to a reference throws if the world runs another audio backend, so the test cannot
    // go on without records to read.
    auto& audio = dynamic_cast<engine::NullAudio&>(world->Audio());
    audio.ClearRecords();
    // Gives loading at most 120 frames, 4 seconds of game time, so a loading screen that never
    // ends cannot hang the test.
    for (int i = 0; i < 120 && game::LoadingPanel::Instance()->IsLoading(); ++i)
        session->RunFrames(1);
    ASSERT_FALSE(audio.Records().empty());
    // The newest record is taken, so the music has to be the last sound started by the time
    // loading is over.
    const engine::AudioRecord& music = audio.Records().back();
    EXPECT_EQ(music.name, "BGM");
    EXPECT_EQ(music.category, "Music");
    EXPECT_TRUE(music.loop);
    EXPECT_NEAR(music.volume, 0.4f, 1e-4f);
    // The run's start keeps the music playing: it does not start it over.
    audio.ClearRecords();
    Mgr().GameStart();
    // Other sounds may start with the run; only a new record in the Music category would mean the
    // track was started over.
    for (const engine::AudioRecord& record : audio.Records())
        EXPECT_NE(record.category, "Music") << record.name;
}

// What advances in each state: run time, creatures, day-night, effects, the player's vitals timers.
TEST_F(GameLoopTest, EachStateGatesTheThreeTicks) {
    struct Case {
        GameState state;
        bool live;     // creatures, character, day-night, run time
        bool effects;  // the effect pool's delays and lifetimes
    };
    // Effects go on after death and before the start, while the live part stands still. Pause is
    // the one state here that stops both.
    const Case cases[] = {
        {GameState::UnStart, false, true},
        {GameState::Live, true, true},
        {GameState::End, false, true},
        {GameState::Pause, false, false},
    };
    StartGame();
    auto& animals = game::AnimalMgr::Instance();
    auto& environment = game::EnvironmentMgr::Instance();
    auto& data = game::GameData::Instance();
    game::SelfAnimal* self = game::CharacterMgr::Instance()->GetSelfAnimal();
    ASSERT_NE(self, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::EnumName(c.state)));
        // A long-lived effect: its lifetime count shows whether the pool was ticked.
        auto effect = std::make_shared<game::GamePSParam>("TX_Dandelion", 100.0f, nullptr);
        // A lifetime of 100 seconds far outlasts the 31 frames of a case, so the pool does not
        // take the effect back before the last comparison.
        ASSERT_NE(game::GamePSPool::Instance()->PlayPS(effect), nullptr);
        // This frame still runs in the state of the case before: UnStart, UnStart, Live and End in
        // turn. Effects run in all of these. Pause stands last in the table for the same reason: a
        // case after it would try to start its effect in a paused pool.
        session->RunFrames(1);  // started (game state UnStart: effects run)
        // Assigned directly to leave out the side effects of GameStart, GameEnd and GamePause, so
        // that only the gating of the ticks is measured.
        Mgr().gameState = c.state;
        // The readings are taken after the effect's first frame, so that frame does not count as
        // progress in the new state.
        const auto update = animals.updateFrameCount;
        const auto fixed = animals.fixedUpdateFrameCount;
        const auto late = animals.lateUpdateFrameCount;
        const float liveTime = data.liveTime;
        const float envTime = environment.countTime;
        const float hungerClock = self->hungerCT;
        const float effectTime = effect->recycleCountTime;

        session->RunFrames(30);

        EXPECT_EQ(animals.updateFrameCount > update, c.live);
        EXPECT_EQ(animals.fixedUpdateFrameCount > fixed, c.live);
        EXPECT_EQ(animals.lateUpdateFrameCount > late, c.live);
        EXPECT_EQ(data.liveTime > liveTime, c.live);
        EXPECT_EQ(environment.countTime > envTime, c.live);
        // Compared for any change and not for growth, so the check does not depend on which way
        // this clock runs or whether it wraps.
        EXPECT_EQ(self->hungerCT != hungerClock, c.live);  // the character's tick
        EXPECT_EQ(effect->recycleCountTime > effectTime, c.effects);
        // Handed back by hand, since its lifetime would otherwise carry it into the next case.
        game::GamePSPool::Instance()->Recycle(effect);
    }
}

TEST_F(GameLoopTest, LiveTimeCountsOnlyLiveFrames) {
    StartGame();
    Mgr().GameStart();
    session->RunFrames(30);
    Mgr().GamePause();
    session->RunFrames(45);
    Mgr().GameResume();
    session->RunFrames(15);
    Mgr().GameEnd();
    session->RunFrames(20);
    // Only the 30 frames before the pause and the 15 after it count: 45 / 30 = 1.5 seconds. The 45
    // paused frames and the 20 after the end add nothing.
    EXPECT_NEAR(game::GameData::Instance().liveTime, 45.0f / 30.0f, 1e-4f);
    // A new run starts from zero.
    Mgr().Restart();
    // Compared exactly, as no frame has run since the restart.
    EXPECT_EQ(game::GameData::Instance().liveTime, 0.0f);
}

// With the first death at frame 0 and the second at frame 20, the panel is due at frame 50. Each
// death has to replace the pending delay instead of adding one.
TEST_F(GameLoopTest, TwoDeathsWithinOneSecondShowOnePanelOneSecondAfterTheLater) {
    StartGame();
    Mgr().GameStart();
    Mgr().GameEnd();
    session->RunFrames(20);
    Mgr().GameEnd();
    // Ends at frame 49. A delay left over from the first death would have shown its panel at frame
    // 30, and the count would no longer be 0.
    session->RunFrames(29);
    EXPECT_EQ(PanelsShown(), 0);
    session->RunFrames(1);
    ASSERT_EQ(PanelsShown(), 1);
    EXPECT_EQ(Ui().LastShownPanel(), PanelType::RebornPanel);
    // Two more seconds give a stray second panel time to appear.
    session->RunFrames(60);
    EXPECT_EQ(PanelsShown(), 1);
}

TEST_F(GameLoopTest, ThePanelAfterDeathDependsOnTheReviveAndTheGiftSwitch) {
    struct Case {
        bool hasUseReborn;
        bool rebornGift;
        PanelType expected;
    };
    // A revive already used decides first, whatever the gift switch says. The switch only chooses
    // between the two revive panels.
    const Case cases[] = {
        {true, true, PanelType::GameEndPanel},
        {true, false, PanelType::GameEndPanel},
        {false, true, PanelType::RebornGiftPanel},
        {false, false, PanelType::RebornPanel},
    };
    StartGame();
    for (const Case& c : cases) {
        // Has to come before the flag is set, because starting a run clears hasUseReborn.
        Mgr().GameStart();
        game::AdManager::Instance().hasUseReborn = c.hasUseReborn;
        game::BuildSetting::Instance().giftEnableDict[game::GiftType::RebornGift] = c.rebornGift;
        Mgr().GameEnd();
        session->RunSeconds(1.0f);
        // Panels from earlier cases stay in the record, so the latest one is compared and not the
        // count.
        EXPECT_EQ(Ui().LastShownPanel(), c.expected) << c.hasUseReborn << " " << c.rebornGift;
    }
}

TEST_F(GameLoopTest, ASecondDeathAfterAReviveEndsTheRunAndANewRunClearsTheFlag) {
    StartGame();
    game::BuildSetting::Instance().giftEnableDict[game::GiftType::RebornGift] = true;
    Mgr().GameStart();
    Mgr().GameEnd();
    session->RunSeconds(1.0f);
    EXPECT_EQ(Ui().LastShownPanel(), PanelType::RebornGiftPanel);
    // Revived by the gift: the flag is the advert manager's, set by whoever revived.
    game::AdManager::Instance().hasUseReborn = true;
    // Reviving must leave the flag set, unlike a start or a restart: the next death has to lead to
    // the end panel.
    Mgr().Reborn();
    Mgr().GameEnd();
    session->RunSeconds(1.0f);
    EXPECT_EQ(Ui().LastShownPanel(), PanelType::GameEndPanel);

    Mgr().Restart();
    EXPECT_FALSE(game::AdManager::Instance().hasUseReborn);
    // Set again so that GameStart is tested on its own; after the restart the flag is already
    // clear and the next check would prove nothing.
    game::AdManager::Instance().hasUseReborn = true;
    Mgr().GameStart();
    EXPECT_FALSE(game::AdManager::Instance().hasUseReborn);
}

TEST_F(GameLoopTest, ThePlayersDeathEndsTheGame) {
    StartGame();
    Mgr().GameStart();
    // Goes through the character's request and not through GameEnd, so it also covers the
    // subscription that links the two.
    game::CharacterMgr::Instance()->GameEndRequest.Invoke();
    EXPECT_EQ(Mgr().gameState, GameState::End);
    session->RunSeconds(1.0f);
    EXPECT_EQ(Ui().LastShownPanel(), PanelType::RebornPanel);
}

TEST_F(GameLoopTest, TheFreeBuildUnlocksEverythingBeforeTheManagersStart) {
    LoadGameScene();
    // Set between loading and the first frame, the last moment at which start-up can still see it.
    game::BuildSetting::Instance().isFree = true;
    game::PlayerData& save = game::PlayerData::Instance();
    // A list with a duplicate and a high id shows whether the unlock rewrites the list or merely
    // adds to it: the result must be exactly 1, 2, 3 and so on up to the number of skins.
    save.selfSkinInfo().skinUnlockList = {1, 1, 99};
    int levelSeenByManagers = 0;
    Mgr().startUpStepEvent.Subscribe([&](std::string_view name) {
        // AdManager is the first step announced, so the level read here is what the managers find.
        // It stays 0 if the step never comes.
        if (name == "AdManager") levelSeenByManagers = save.PlayerLevel();
    });
    session->RunFrames(1);

    EXPECT_EQ(levelSeenByManagers, 15);
    EXPECT_EQ(save.PlayerLevel(), 15);
    const int skins = static_cast<int>(game::DinosaurSkinData::Instance().GetIDList().size());
    ASSERT_GT(skins, 0);
    std::vector<int> expected;
    for (int id = 1; id <= skins; ++id)
        expected.push_back(id);
    EXPECT_EQ(save.selfSkinInfo().skinUnlockList, expected);
    // Every companion slot must be filled, with the same animal, level and skin.
    for (const auto& slot : save.GetFriends()) {
        ASSERT_TRUE(slot.has_value());
        EXPECT_EQ(slot->animalId, 14);
        EXPECT_EQ(slot->level, 10);
        EXPECT_EQ(slot->curExp, 0);
        EXPECT_EQ(slot->skinId, 1);
    }
}

TEST_F(GameLoopTest, WithoutTheFreeBuildTheRecordIsLeftAlone) {
    LoadGameScene();
    game::BuildSetting::Instance().isFree = false;
    game::PlayerData& save = game::PlayerData::Instance();
    // Level and skins are read after loading but before the first frame, which is when the free
    // build would change them.
    const int level = save.PlayerLevel();
    const auto skins = save.selfSkinInfo().skinUnlockList;
    session->RunFrames(1);
    EXPECT_EQ(save.PlayerLevel(), level);
    EXPECT_EQ(save.selfSkinInfo().skinUnlockList, skins);
}

TEST_F(GameLoopTest, DailyGiftsComeFromTheHostOrFallBackToTwenty) {
    struct Case {
        const char* name;
        std::function<void(engine::ScriptedHost&)> setUp;
        int expected;
        bool errorLogged;
    };
    // A failed call and an answer of the wrong type end alike: 20 gifts and a logged error. Only a
    // 32-bit integer is taken as the count.
    const std::vector<Case> cases = {
        {"host answers",
         [](engine::ScriptedHost& h) { h.SetAnswer("queltGetDailyGiftTimes", std::int32_t{7}); }, 7, false},
        {"host fails", [](engine::ScriptedHost& h) { h.SetFailure("queltGetDailyGiftTimes", "no activity"); },
         20, true},
        {"host answers text",
         [](engine::ScriptedHost& h) { h.SetAnswer("queltGetDailyGiftTimes", std::string("x")); }, 20, true},
    };
    for (const Case& c : cases) {
        // Each case needs a new world with its own host, and the answer must be scripted before
        // LoadGameScene, during which the host is asked.
        MakeGameWorld();
        c.setUp(*host);
        // Opened before the scene loads so that it catches the error line.
        engine::LogCapture log;
        LoadGameScene();
        EXPECT_EQ(game::BuildSetting::Instance().DailyGiftTimes, c.expected) << c.name;
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "Quelt-queltGetDailyGiftTimes:"), c.errorLogged)
            << c.name;
        // Exactly one call, also after a failure: the fallback is used without asking again.
        EXPECT_EQ(host->CountCalls("queltGetDailyGiftTimes"), 1u) << c.name;
    }
}

TEST_F(GameLoopTest, TheAdvertBridgeObjectExistsForTheHost) {
    LoadGameScene();
    // The host addresses its messages by object name, so the exact name matters here and not just
    // the object's presence.
    EXPECT_NE(world->Scenes().Find("TamoSdkUtil"), nullptr);
}

}  // namespace
}  // namespace gamecore_test
