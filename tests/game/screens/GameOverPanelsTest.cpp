// The revive offer and the end-of-run summary in the running game, with the scripted host
// answering the adverts: the countdown and what stops it, one revive per run, the summary's
// figures, and restart and home starting a fresh run.
#include "game/core/GameCoreFixture.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/core/GameData.h"
#include "game/data/LocalizationManager.h"
#include "game/platform/AdManager.h"
#include "game/platform/ScriptedAdHost.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/screens/GameEndPanel.h"
#include "game/screens/RebornPanel.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using game::PanelType;
using Answer = game::ScriptedAdHost::AdAnswer;

// Shared state of the tests here: the scripted advert host, which a test reprograms through its
// own pointer while the game runs, and plain pointers to the two panels, looked up once. The
// panels belong to the game world, so they are meant for use only while the fixture's world
// stands.
class GameOverPanelsTest : public gamecore_test::GameCoreFixture {
  protected:
    // The order matters. The host must exist before the world is built with it, and the panels
    // must be loaded before they are looked up. The run is then started and the HUD brought up, so
    // a test body begins with a live player. A fatal assertion here makes GoogleTest skip the test
    // body.
    void SetUp() override {
        ads = std::make_shared<game::ScriptedAdHost>();
        MakeGameWorld(DINO_TEST_GENERATED_DIR, ads);
        ASSERT_TRUE(StartGameWithPanels());
        game::UIManager& ui = game::UIManager::Instance();
        // A panel missing from the dictionary throws in at(), while one of another class becomes
        // null in the cast and is caught by the assertions that follow.
        reborn = dynamic_cast<game::RebornPanel*>(ui.panelDict.at(PanelType::RebornPanel));
        end = dynamic_cast<game::GameEndPanel*>(ui.panelDict.at(PanelType::GameEndPanel));
        ASSERT_NE(reborn, nullptr) << "the revive layout carries the RebornPanel";
        ASSERT_NE(end, nullptr) << "the summary layout carries the GameEndPanel";
        Mgr().GameStart();
        ui.ShowPanel(PanelType::GameUIPanel);
    }

    game::GameMgr& Mgr() { return *game::GameMgr::Instance(); }
    game::UIManager& Ui() { return game::UIManager::Instance(); }
    game::SelfAnimal& Player() { return *game::CharacterMgr::Instance()->GetSelfAnimal(); }

    /// The player dies and the panel that follows the death comes up.
    void Die() {
        // Health at zero is the whole trigger; the panel comes after the delay, and the extra 0.1
        // s carries the run past it. Part of that margin may already have gone from the revive
        // countdown on return, so tests work from cancleTime and do not assume a full ten seconds.
        Player().SetCurHp(0.0f);
        session->RunSeconds(game::GameMgr::kShowGameEndDelay + 0.1f);
    }
    // A fatal assertion in this helper leaves only the helper, and the calling test goes on. A
    // button that refuses the press counts as a failure too, so it suits only buttons expected to
    // be pressable.
    void Press(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        auto* button = object->GetComponent<engine::UiButton>();
        ASSERT_NE(button, nullptr) << object->Name();
        EXPECT_TRUE(button->Press()) << object->Name();
    }
    engine::GameObject* Object(game::BasePanel* panel, const char* path) { return panel->Owner().Find(path); }
    // A missing object or text component yields a marker with the path in it, so the comparison
    // fails with a readable message and no null pointer is followed.
    std::string Text(game::BasePanel* panel, const char* path) {
        engine::GameObject* object = Object(panel, path);
        return object != nullptr && object->GetComponent<engine::UiText>() != nullptr
                   ? object->GetComponent<engine::UiText>()->text
                   : "(no text at " + std::string(path) + ")";
    }
    std::string CancleText() { return Text(reborn, "Dialog/CloseBtn/Text"); }
    bool Shown(PanelType type) { return Ui().panelDict.at(type)->Owner().ActiveSelf(); }
    // The list of shown panels keeps repeats, which lets a test tell one showing from two even
    // when the panel in front is the same.
    std::size_t TimesShown(PanelType type) {
        const auto& shown = Ui().ShownPanels();
        return static_cast<std::size_t>(std::count(shown.begin(), shown.end(), type));
    }

    std::shared_ptr<game::ScriptedAdHost> ads;
    game::RebornPanel* reborn = nullptr;
    game::GameEndPanel* end = nullptr;
};

// The seconds left are rounded up: 9.5 reads as 10, 8.5 as 9 and 0.5 as 1. The steps sit at half
// seconds so that a frame more or less cannot move the text to the next number.
TEST_F(GameOverPanelsTest, TheCountdownCountsWholeSecondsDownOnTheCancelButtonThenShowsTheSummary) {
    Die();
    ASSERT_EQ(Ui().curUIPanelType, PanelType::RebornPanel);
    // Frames since the showing (the death's panel came a few frames ago), by the text they show.
    struct Step {
        float secondsLeft;  // run until this much is left
        const char* cn;
        const char* en;
    };
    const Step steps[] = {
        {9.5f, "取消(10)", "Cancel(10)"}, {8.5f, "取消(9)", "Cancel(9)"}, {0.5f, "取消(1)", "Cancel(1)"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cn);
        // The time to run comes from the countdown's present value, because the wait after the
        // death and the English frame of the previous step have used some of it.
        session->RunSeconds(reborn->cancleTime - s.secondsLeft);
        EXPECT_EQ(CancleText(), s.cn);
        EXPECT_TRUE(Shown(PanelType::RebornPanel));
        // The caption is read again after one frame, which gives the panel's update a chance to
        // rewrite it in the new language. Chinese is put back afterwards because the next step
        // expects it and the language is held by a shared instance.
        game::LocalizationManager::Instance().SetLanguage(game::LanguageType::EN);
        session->RunFrames(1);
        EXPECT_EQ(CancleText(), s.en);
        game::LocalizationManager::Instance().SetLanguage(game::LanguageType::CN);
    }
    // The last fraction of a second shows 0 as the offer runs out.
    reborn->cancleTime = 0.02f;
    // Calling the update directly gives exact steps. From 0.02, a step of 0.01 leaves 0.01, which
    // rounds up to 1; the next step of 0.03 takes it below zero, which shows as 0 and opens the
    // summary within the same call.
    reborn->UIUpdate(0.01f);
    EXPECT_EQ(CancleText(), "取消(1)");
    reborn->UIUpdate(0.03f);
    EXPECT_EQ(CancleText(), "取消(0)");
    EXPECT_EQ(Ui().curUIPanelType, PanelType::GameEndPanel);
    // The summary hid the revive panel: the spent countdown does not ask for it again.
    EXPECT_FALSE(Shown(PanelType::RebornPanel));
    // A spent countdown that fired again on later frames would raise the count above one during
    // this extra second.
    session->RunSeconds(1.0f);
    EXPECT_EQ(TimesShown(PanelType::GameEndPanel), 1u);
    EXPECT_FALSE(Mgr().CurrentState() == game::GameState::Live) << "declining grants nothing";
}

TEST_F(GameOverPanelsTest, WaitingForTheAdvertStopsTheCountdownAndAWatchedOneRevivesInPlace) {
    // With this answer the host holds a request open until AnswerPending is called, which leaves
    // room to watch the panel while it waits.
    ads->answer = Answer::Pending;
    Die();
    session->RunSeconds(reborn->cancleTime - 3.0f);  // 3 s left
    // Requests made before the press are already in the list, so the later check compares against
    // this count and not against a fixed number.
    const std::size_t before = ads->Requests().size();
    Press(Object(reborn, "Dialog/RebornBtn"));
    EXPECT_EQ(ads->PendingRequests().back(), "Reborn");
    const float left = reborn->cancleTime;
    // Twenty seconds is well beyond the three that were left, so a countdown still running would
    // have ended in the summary.
    session->RunSeconds(20.0f);
    EXPECT_EQ(Ui().curUIPanelType, PanelType::RebornPanel) << "the offer did not expire";
    EXPECT_FLOAT_EQ(reborn->cancleTime, left);
    EXPECT_EQ(CancleText(), "取消(3)");
    // The button still accepts this press, as the helper requires; it is the panel that sends no
    // second request while one is open.
    Press(Object(reborn, "Dialog/RebornBtn"));  // a second press while waiting asks nothing more
    EXPECT_EQ(ads->Requests().size(), before + 1);
    EXPECT_EQ(ads->Requests().back(), "Reborn");

    // The watched answer reaches the game here, and one frame later the HUD is in front with the
    // same run live. hasUseReborn records that this run's revive is spent.
    ads->AnswerPending(true);
    session->RunFrames(1);
    EXPECT_EQ(Ui().curUIPanelType, PanelType::GameUIPanel);
    EXPECT_FALSE(Shown(PanelType::RebornPanel));
    EXPECT_TRUE(Shown(PanelType::GameUIPanel));
    EXPECT_EQ(Mgr().CurrentState(), game::GameState::Live);
    EXPECT_FALSE(Player().isDead);
    EXPECT_TRUE(game::AdManager::Instance().hasUseReborn);
    EXPECT_EQ(TimesShown(PanelType::GameEndPanel), 0u);
}

TEST_F(GameOverPanelsTest, AnAdvertNotWatchedOrUnavailableLeadsToTheSummaryAndGrantsNothing) {
    for (Answer answer : {Answer::NotWatched, Answer::Unavailable}) {
        SCOPED_TRACE(std::string(game::ScriptedAdHost::AnswerName(answer)));
        // The restart clears the death left by the previous pass, and the HUD is shown again so
        // both answers start from the same state. Since neither answer sets hasUseReborn, the
        // second pass is offered the revive as well.
        Mgr().Restart();
        Ui().ShowPanel(PanelType::GameUIPanel);
        ads->answer = answer;
        Die();
        ASSERT_EQ(Ui().curUIPanelType, PanelType::RebornPanel);
        Press(Object(reborn, "Dialog/RebornBtn"));
        session->RunFrames(1);
        EXPECT_EQ(Ui().curUIPanelType, PanelType::GameEndPanel);
        EXPECT_FALSE(Shown(PanelType::RebornPanel));
        EXPECT_TRUE(Player().isDead);
        EXPECT_FALSE(game::AdManager::Instance().hasUseReborn);
        EXPECT_FALSE(reborn->isUpdateCancle) << "the countdown does not come back";
    }
}

// The advert is still open when the cancel button closes the offer. The watched answer that
// arrives afterwards must find the offer gone, leaving the player dead and the revive unspent.
TEST_F(GameOverPanelsTest, AnAnswerAfterTheOfferWasDeclinedGrantsNothing) {
    ads->answer = Answer::Pending;
    Die();
    Press(Object(reborn, "Dialog/RebornBtn"));
    Press(Object(reborn, "Dialog/CloseBtn"));
    ASSERT_EQ(Ui().curUIPanelType, PanelType::GameEndPanel);
    ads->AnswerPending(true);
    session->RunFrames(1);
    EXPECT_EQ(Ui().curUIPanelType, PanelType::GameEndPanel);
    EXPECT_TRUE(Player().isDead);
    EXPECT_FALSE(game::AdManager::Instance().hasUseReborn);
}

TEST_F(GameOverPanelsTest, ADeathAfterARevivesGoesStraightToTheSummaryAndHomeMakesTheReviveAvailableAgain) {
    ads->answer = Answer::Watched;
    Die();
    Press(Object(reborn, "Dialog/RebornBtn"));
    session->RunFrames(1);
    ASSERT_EQ(Ui().curUIPanelType, PanelType::GameUIPanel);
    Die();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::GameEndPanel);
    // One showing over two deaths: the first death made the offer and the second skipped it.
    EXPECT_EQ(TimesShown(PanelType::RebornPanel), 1u);
    // A value other than zero is planted so that the check after Home can tell a reset from a
    // counter that was zero all along.
    game::GameData::Instance().killCount = 4.0f;

    Press(Object(end, "Dialog/HomeBtn"));
    EXPECT_EQ(Ui().curUIPanelType, PanelType::MainUIPanel);
    EXPECT_FALSE(game::AdManager::Instance().hasUseReborn) << "the run was reset before the start screen";
    EXPECT_EQ(game::GameData::Instance().killCount, 0.0f);
    EXPECT_FALSE(Player().isDead);
    // Home leaves the start screen in front, so the run is started and the HUD shown by hand, in
    // the same order as in SetUp.
    Mgr().GameStart();
    Ui().ShowPanel(PanelType::GameUIPanel);
    Die();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::RebornPanel) << "a fresh run offers the revive again";
    EXPECT_EQ(CancleText(), "取消(10)");
}

// Time is minutes and seconds with no hours, so 3725 s gives 62 minutes and 5 seconds, "62:05",
// and 6000.5 s gives "100:00". Fractions of time and distance are cut off, not rounded: 59.99 s
// reads "00:59" and 1287.9 reads "1287". Coins keep their fraction, as 2.5 shows.
TEST_F(GameOverPanelsTest, TheSummaryShowsTheRunsFigures) {
    struct Case {
        float kills, missions, coins, liveTime, moveLength;
        const char *killText, *missionText, *coinText, *timeText, *moveText;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "0", "0", "0", "00:00", "0"},
        {3, 1, 250, 3725.0f, 1287.9f, "3", "1", "250", "62:05", "1287"},
        {12, 2, 2.5f, 59.99f, 0.4f, "12", "2", "2.5", "00:59", "0"},
        {1, 0, 40, 6000.5f, 99999.5f, "1", "0", "40", "100:00", "99999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeText);
        // The figures are written before the panel is shown, and the panel is hidden at the end of
        // the pass, so the next row is read from a new showing.
        game::GameData& data = game::GameData::Instance();
        data.killCount = c.kills;
        data.missionCount = c.missions;
        data.coinCount = c.coins;
        data.liveTime = c.liveTime;
        data.moveLength = c.moveLength;
        Ui().ShowPanel(PanelType::GameEndPanel);
        EXPECT_EQ(Text(end, "Dialog/Stats/KillRow/Value"), c.killText);
        EXPECT_EQ(Text(end, "Dialog/Stats/MissionRow/Value"), c.missionText);
        EXPECT_EQ(Text(end, "Dialog/Stats/CoinRow/Value"), c.coinText);
        EXPECT_EQ(Text(end, "Dialog/Stats/LiveTimeRow/Value"), c.timeText);
        EXPECT_EQ(Text(end, "Dialog/Stats/MoveRow/Value"), c.moveText);
        EXPECT_EQ(Text(end, "Dialog/Stats/KillRow/Label"), "捕食生物数量:");
        EXPECT_EQ(Text(end, "Dialog/Header/LevelText"), "等级1");
        EXPECT_EQ(Text(end, "Dialog/Header/NameText"), "霸王龙");
        Ui().HidePanel();
    }
}

TEST_F(GameOverPanelsTest, TheSummaryAndItsButtonsAskForTheirAdvertPlacements) {
    struct Case {
        const char* button;
        PanelType next;
        std::vector<std::string> requests;
    };
    const Case cases[] = {
        {"Dialog/RestartBtn", PanelType::GameUIPanel, {"GameEnd", "GameEnd_Hide", "RestartGame"}},
        {"Dialog/HomeBtn",
         PanelType::MainUIPanel,
         {"GameEnd", "GameEnd_Hide", "MainPage"}},  // the start screen's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Die();
        Press(Object(reborn, "Dialog/CloseBtn"));
        const std::size_t before = ads->Requests().size();
        Press(Object(end, c.button));
        // The slice starts one entry before the button's own requests, because "GameEnd" was asked
        // for when the cancel button brought up the summary. With five requests before the press
        // it starts at index 4. At least one earlier request is needed for this start to be valid.
        const std::vector<std::string> made(ads->Requests().begin() + static_cast<long>(before) - 1,
                                            ads->Requests().end());
        EXPECT_EQ(made, c.requests);
        EXPECT_EQ(Ui().curUIPanelType, c.next);
        // Both ways out leave the state Live, even though Home ends on the start screen.
        EXPECT_EQ(Mgr().CurrentState(), game::GameState::Live);
        EXPECT_FALSE(Player().isDead) << "the character was restarted";
        if (c.next == PanelType::MainUIPanel) Ui().ShowPanel(PanelType::GameUIPanel);
    }
}

TEST_F(GameOverPanelsTest, TheReviveButtonShowsTheAdvertMarkOnlyWhenThePlacementIsEnabled) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        Mgr().Restart();
        Ui().ShowPanel(PanelType::GameUIPanel);
        ads->answer = Answer::Watched;
        // The switch is set before the death, so it is in place when the panel comes up and asks
        // the host about "Reborn". The caption's position and the mark's visibility must both
        // follow it.
        ads->enabled = enabled;
        Die();
        ASSERT_EQ(Ui().curUIPanelType, PanelType::RebornPanel);
        auto* caption = Object(reborn, "Dialog/RebornBtn/Text")->GetComponent<engine::RectTransform>();
        EXPECT_EQ(caption->anchoredPosition,
                  enabled ? game::RebornPanel::kTextBesideMark : game::RebornPanel::kTextAlone);
        EXPECT_EQ(Object(reborn, "Dialog/RebornBtn/Image")->ActiveSelf(), enabled);
        EXPECT_EQ(ads->EnabledChecks().back(), "Reborn");
        Press(Object(reborn, "Dialog/CloseBtn"));
    }
}

TEST_F(GameOverPanelsTest, EnterPressesEachPanelsMainButtonAndTheArrowsReachTheOther) {
    ads->answer = Answer::Watched;
    Die();
    engine::EventSystem& events = world->Events();
    // Showing a panel also moves the selection to its main button, so Submit revives here and
    // would restart on the summary.
    EXPECT_EQ(events.Selected(), Object(reborn, "Dialog/RebornBtn"));
    events.Submit();  // revive
    session->RunFrames(1);
    ASSERT_EQ(Ui().curUIPanelType, PanelType::GameUIPanel);
    Die();
    ASSERT_EQ(Ui().curUIPanelType, PanelType::GameEndPanel);
    EXPECT_EQ(events.Selected(), Object(end, "Dialog/RestartBtn"));
    // The layout is brought up to date before the arrow move. On the summary, Left goes from the
    // restart button to Home.
    events.UpdateLayout();
    events.Navigate(engine::MoveDirection::Left);
    EXPECT_EQ(events.Selected(), Object(end, "Dialog/HomeBtn"));
    events.Submit();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::MainUIPanel);
}

}  // namespace
