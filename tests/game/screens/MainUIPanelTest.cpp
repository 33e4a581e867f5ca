// The start screen of the shipped game: once the loading screen leaves it shows the start button
// (focused, captioned in the current language), the logo of that language at its own size and
// the notice in Chinese only; a language switch over it re-captions it; the button, by a tap or by
// Enter, opens the HUD and begins the run.
#include "game/core/GameCoreFixture.h"

#include "engine/audio/NullAudio.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameFlow.h"
#include "game/data/LocalizationManager.h"
#include "game/screens/LoadingPanel.h"
#include "game/screens/MainUIPanel.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using game::LanguageType;
using game::PanelType;

class MainUIPanelTest : public gamecore_test::GameCoreFixture {
  protected:
    /// The game as it stands once the loading screen has left.
    void ToStartScreen(LanguageType language = LanguageType::CN) {
        StartGame();
        // While the panels load, as a language kept from the last launch would be.
        game::LocalizationManager::Instance().SetLanguage(language);
        game::UIManager& ui = game::UIManager::Instance();
        for (int i = 0; i < 120 && (!ui.IsLoaded() || game::LoadingPanel::Instance()->IsLoading()); ++i)
            session->RunFrames(1);
        ASSERT_EQ(ui.curUIPanelType, PanelType::MainUIPanel);
        panel = dynamic_cast<game::MainUIPanel*>(ui.panelDict.at(PanelType::MainUIPanel));
        ASSERT_NE(panel, nullptr) << "the start screen's layout carries the MainUIPanel class";
    }
    void ExpectLanguageParts(LanguageType language) {
        const bool chinese = language == LanguageType::CN;
        ASSERT_NE(panel->startBtnText, nullptr);
        EXPECT_EQ(panel->startBtnText->text, chinese ? "开始游戏" : "Start");
        ASSERT_NE(panel->tips, nullptr);
        EXPECT_EQ(panel->tips->ActiveSelf(), chinese) << "the notice shows in Chinese only";
        ASSERT_NE(panel->logo, nullptr);
        ASSERT_NE(panel->logo->sprite, nullptr);
        EXPECT_EQ(panel->logo->sprite->name, chinese ? "logo_CN" : "logo_EN");
    }

    game::MainUIPanel* panel = nullptr;
};

TEST_F(MainUIPanelTest, ShowsTheLanguagesCaptionLogoAndNoticeWithTheButtonFocused) {
    for (LanguageType language : {LanguageType::CN, LanguageType::EN}) {
        SCOPED_TRACE(game::EnumName(language));
        MakeGameWorld();
        ToStartScreen(language);
        if (HasFatalFailure()) return;
        EXPECT_EQ(game::LocalizationManager::Instance().curLanguage, language);
        ExpectLanguageParts(language);
        EXPECT_EQ(world->Events().Selected(), &panel->startBtn->Owner())
            << "Enter starts from the start screen";
        EXPECT_FALSE(game::LoadingPanel::Instance()->Owner().ActiveInHierarchy());
    }
}

TEST_F(MainUIPanelTest, ALanguageSwitchOverTheStartScreenReCaptionsIt) {
    ToStartScreen();
    if (HasFatalFailure()) return;
    for (LanguageType language : {LanguageType::EN, LanguageType::CN, LanguageType::EN}) {
        SCOPED_TRACE(game::EnumName(language));
        game::LocalizationManager::Instance().SetLanguage(language);
        ExpectLanguageParts(language);
    }
}

TEST_F(MainUIPanelTest, TheStartButtonOpensTheHUDAndBeginsTheRun) {
    struct Case {
        const char* how;
        std::function<void(engine::World&, game::MainUIPanel&)> press;
    };
    const std::vector<Case> cases = {
        {"a click", [](engine::World&, game::MainUIPanel& p) { p.startBtn->Press(); }},
        {"Enter on the focused button",
         [](engine::World& w, game::MainUIPanel&) {
             w.Events().UpdateLayout();  // as each frame's dispatch does
             w.Events().Submit();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MakeGameWorld();
        ToStartScreen();
        if (HasFatalFailure()) return;
        game::UIManager& ui = game::UIManager::Instance();
        ASSERT_EQ(game::GameFlow::Instance()->CurrentState(), game::GameState::UnStart);
        auto& audio = dynamic_cast<engine::NullAudio&>(world->Audio());
        audio.ClearRecords();
        c.press(*world, *panel);
        bool clicked = false;
        for (const engine::AudioRecord& record : audio.Records())
            clicked = clicked || (record.kind == engine::AudioRecord::Kind::Play && record.name == "click");
        EXPECT_TRUE(clicked) << "the button sounds";
        EXPECT_EQ(ui.curUIPanelType, PanelType::GameUIPanel);
        EXPECT_EQ(ui.panelStack.size(), 2u);
        EXPECT_FALSE(panel->Owner().ActiveSelf());
        EXPECT_EQ(game::GameFlow::Instance()->CurrentState(), game::GameState::Live);
    }
}

}  // namespace
