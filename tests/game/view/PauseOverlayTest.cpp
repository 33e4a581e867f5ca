// The window's pause overlay: shown exactly while the game is paused, dimming the frame, with the
// title and the resume key in the current language.
#include "game/core/GameCoreFixture.h"

#include "engine/ui/UiImage.h"
#include "game/data/LocalizationManager.h"
#include "game/run/GameMgr.h"
#include "game/ui/UIManager.h"
#include "game/view/PauseOverlay.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace gamecore_test {
namespace {

// Checks two separate parts of the pause overlay against a started game: the overlay object, which
// is told through Update whether to show, and the static PausedByThePlayer, which has to tell two
// causes of the same Pause state apart. The first test passes Update the plain state comparison;
// the second builds no overlay. Both call StartGame before they reach for the managers.
class PauseOverlayTest : public GameCoreFixture {};

TEST_F(PauseOverlayTest, ShowsWhilePausedInTheCurrentLanguageAndHidesOnResume) {
    StartGame();
    game::GameMgr& mgr = *game::GameMgr::Instance();
    mgr.GameStart();
    game::PauseOverlay overlay;
    overlay.Update(*world, mgr.gameState == game::GameState::Pause);
    ASSERT_NE(overlay.Root(), nullptr) << "built in the game scene";
    EXPECT_FALSE(overlay.IsShown());

    struct Case {
        game::LanguageType language;
        const char* text;
    };
    const Case cases[] = {{game::LanguageType::CN, "已暂停\n按 Esc 键继续"},
                          {game::LanguageType::EN, "Paused\nPress Esc to resume"}};
    for (const Case& c : cases) {
        // The language changes under one overlay already built, so the second case fails if the
        // text is fixed at building time.
        game::LocalizationManager::Instance().SetLanguage(c.language);
        mgr.GamePause();
        overlay.Update(*world, mgr.gameState == game::GameState::Pause);
        EXPECT_TRUE(overlay.IsShown());
        EXPECT_EQ(overlay.Text(), c.text);
        mgr.GameResume();
        overlay.Update(*world, mgr.gameState == game::GameState::Pause);
        EXPECT_FALSE(overlay.IsShown());
    }
    // The frame is dimmed, not hidden.
    engine::GameObject* dim = overlay.Root()->FindChild("Dim");
    ASSERT_NE(dim, nullptr);
    const float alpha = dim->GetComponent<engine::UiImage>()->color.a;
    EXPECT_GT(alpha, 0.3f);
    EXPECT_LT(alpha, 0.8f);
}

TEST_F(PauseOverlayTest, ThePauseNoteIsForThePlayersPauseNotForAPanelThatPausesTheRun) {
    StartGame();
    game::GameMgr& mgr = *game::GameMgr::Instance();
    game::UIManager& ui = game::UIManager::Instance();
    // Stops at the first loaded frame; the ceiling of 120 keeps a load that does not finish from
    // hanging the test.
    for (int i = 0; i < 120 && !ui.IsLoaded(); ++i)
        session->RunFrames(1);
    session->RunFrames(40);
    ui.ShowPanel(game::PanelType::GameUIPanel);
    mgr.GameStart();
    struct Case {
        const char* what;
        std::function<void()> act;
        bool note;
    };
    // The rows are steps of one sequence: "resumed" must undo the player's pause before the notice
    // causes its own.
    const Case cases[] = {
        {"playing", [] {}, false},
        {"the back key over the HUD", [&] { mgr.GamePause(); }, true},
        {"resumed", [&] { mgr.GameResume(); }, false},
        {"a notice in front pauses the run", [&] { ui.ShowPanel(game::PanelType::TipsPanel); }, false},
        {"the notice closed", [&] { ui.HidePanel(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Without this check the row would also pass if the notice had not paused anything.
        if (std::string(c.what) == "a notice in front pauses the run")
            ASSERT_EQ(mgr.gameState, game::GameState::Pause) << "the notice pauses";
        EXPECT_EQ(game::PauseOverlay::PausedByThePlayer(), c.note);
    }
}

}  // namespace
}  // namespace gamecore_test
