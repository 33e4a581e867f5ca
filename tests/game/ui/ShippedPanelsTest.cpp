// The shipped panel configuration and layouts in the running game: every listed panel is made
// under its layer with nothing missing, the play-time dialogs leave the HUD visible, and a
// dialog's blocker keeps touches from the HUD behind it.
#include "game/core/GameCoreFixture.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"
#include "game/data/UIPanelData.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

namespace {

using game::PanelLayerType;
using game::PanelType;

// Starts the game with its real panel set and inspects the UI manager that results. One test walks
// the configured list and checks each panel's place in the object tree; the other opens dialogs
// over the HUD and asks the event system whether a HUD button can be pressed. That answer depends
// on the layout, so UpdateLayout comes between a change of panels and the question.
class ShippedPanelsTest : public gamecore_test::GameCoreFixture {
  protected:
    // Called by each test instead of from SetUp, so a test can start capturing the log before the
    // loading begins.
    game::UIManager& Loaded() {
        StartGameWithPanels();
        return game::UIManager::Instance();
    }
};

TEST_F(ShippedPanelsTest, EveryListedPanelIsMadeUnderItsLayer) {
    engine::LogCapture log;
    game::UIManager& ui = Loaded();
    ASSERT_TRUE(ui.IsLoaded());
    EXPECT_TRUE(ui.MissingPanels().empty());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "load fail"));
    const auto& list = game::UIPanelData::Instance().MainSceneUIList;
    EXPECT_EQ(ui.loadingPanelCount, static_cast<int>(list.size()));
    for (const game::UIPanelStruct& entry : list) {
        SCOPED_TRACE(game::EnumName(entry.panelType));
        // Asserted, since at() below would throw for a type without a panel.
        ASSERT_EQ(ui.panelDict.count(entry.panelType), 1u);
        const game::BasePanel* panel = ui.panelDict.at(entry.panelType);
        ASSERT_NE(panel->Owner().Parent(), nullptr);
        EXPECT_EQ(panel->Owner().Parent()->Name(), game::EnumName(entry.layerType));
    }
    // Every listed panel is loaded, but loading does not open them: only the start screen has been
    // pushed.
    EXPECT_EQ(ui.panelStack.size(), 1u);
    EXPECT_EQ(ui.curUIPanelType, PanelType::MainUIPanel) << "the loading screen shows the start screen";
    EXPECT_TRUE(ui.infoPanel->Owner().ActiveSelf());
}

TEST_F(ShippedPanelsTest, ADialogOverTheHUDLeavesItVisibleButOutOfReach) {
    game::UIManager& ui = Loaded();
    ui.ShowPanel(PanelType::GameUIPanel);
    engine::GameObject* button = ui.panelDict.at(PanelType::GameUIPanel)->Owner().Find("PropertyBtn");
    ASSERT_NE(button, nullptr);
    engine::EventSystem& events = world->Events();
    std::string why;
    events.UpdateLayout();
    EXPECT_TRUE(events.IsPressable(*button, &why)) << why;
    // Each dialog is closed before the next opens, so each starts from the HUD on top of the stack
    // with its button pressable.
    for (PanelType dialog : {PanelType::TipsPanel, PanelType::MissionAccomplishPanel,
                             PanelType::PlayerUpgradeAwardPanel, PanelType::CoinGiftPanel}) {
        SCOPED_TRACE(game::EnumName(dialog));
        ui.ShowPanel(dialog);
        events.UpdateLayout();
        EXPECT_TRUE(ui.panelDict.at(PanelType::GameUIPanel)->Owner().ActiveSelf());
        EXPECT_FALSE(events.IsPressable(*button, &why)) << "the dialog's blocker takes the touch";
        ui.HidePanel();
        events.UpdateLayout();
        EXPECT_TRUE(events.IsPressable(*button, &why)) << why;
    }
}

}  // namespace
