// Keys and a controller on the HUD and in menus: where the input goes (the route table), a key
// presses the on-screen button (its pressed look shows, a cooling or locked skill's key does
// nothing), the joystick keys move the on-screen knob, and with another panel in front the keys
// leave the dinosaur alone, the arrows move the focus and Escape goes back.
#include "DesktopPlayFixture.h"

#include "app/DesktopInput.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "game/core/GameCoreFixture.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/run/GameMgr.h"
#include "game/screens/GameUIPanel.h"
#include "game/screens/TipsPanel.h"
#include "game/ui/BasePanel.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using app::KeyRoute;
using game::HudControl;
using game::PanelType;

TEST(HudKeys, TheKeysGoToTheHudToAMenuOrStraightToTheDinosaur) {
    struct Case {
        PanelType front;
        bool frontShown, hudShown, live;
        KeyRoute route;
    };
    const Case cases[] = {
        {PanelType::GameUIPanel, true, true, true, KeyRoute::Hud},
        {PanelType::GameUIPanel, true, true, false, KeyRoute::Hud},     // paused: Escape resumes
        {PanelType::None, false, false, true, KeyRoute::Direct},        // still loading
        {PanelType::MainUIPanel, true, false, true, KeyRoute::Direct},  // a script's run
        {PanelType::MainUIPanel, true, false, false, KeyRoute::Menu},   // the start screen
        {PanelType::PropertyPanel, true, false, true, KeyRoute::Menu},
        {PanelType::TipsPanel, true, true, false, KeyRoute::Menu},  // a dialog over the HUD
        {PanelType::GameEndPanel, true, false, false, KeyRoute::Menu},
        {PanelType::PropertyPanel, false, false, true, KeyRoute::Direct},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << game::EnumName(c.front) << " shown " << c.frontShown << " hud "
                                        << c.hudShown << " live " << c.live);
        EXPECT_EQ(app::RouteKeys(c.front, c.frontShown, c.hudShown, c.live), c.route);
    }
}

using desktop_test::KeyEvent;

engine::WindowEvent PadButton(engine::ControllerButton button, bool down) {
    return desktop_test::Button(3, button, down);
}

/// The game running with the HUD in front; its input is DesktopInput fed with queued events.
class HudKeysPlayTest : public desktop_test::DesktopPlayFixture {
  protected:
    void SetUp() override {
        DesktopPlayFixture::SetUp();
        StartDesktop();
        game::UIManager& ui = game::UIManager::Instance();
        for (int i = 0; i < 60 && !ui.IsLoaded(); ++i)
            session->RunFrames(1);
        session->RunFrames(40);
        game::GameMgr::Instance()->GameStart();
        ui.ShowPanel(PanelType::GameUIPanel);
        Frame({});
        hud = game::GameUIPanel::Instance();
        ASSERT_NE(hud, nullptr);
        self = game::CharacterMgr::Instance()->GetSelfAnimal();
    }
    void Press(engine::Key key) { Frame({KeyEvent(key, true), KeyEvent(key, false)}); }
    engine::UiImage* YellMask() {
        return hud->Owner().Find("EtcController/RightContent/Yell/Mask")->GetComponent<engine::UiImage>();
    }

    game::GameUIPanel* hud = nullptr;
    game::SelfAnimal* self = nullptr;
};

TEST_F(HudKeysPlayTest, AKeyPressesTheOnScreenButtonAndRespectsItsCoolDown) {
    Press(engine::Key::R);
    ASSERT_EQ(hud->CoolTimes().size(), 1u) << "R pressed the yell button";
    EXPECT_TRUE(hud->ControlButton(HudControl::Yell)->IsPressed()) << "its pressed look shows";
    EXPECT_FALSE(hud->ControlButton(HudControl::Yell)->isActive);
    session->RunFrames(30);
    const float fill = YellMask()->fillAmount;
    Press(engine::Key::R);
    EXPECT_EQ(hud->CoolTimes().size(), 1u) << "a cooling skill's key does nothing";
    EXPECT_LT(YellMask()->fillAmount, fill) << "the mask runs on, not restarted";
    EXPECT_FALSE(hud->ControlButton(HudControl::Yell)->IsPressed());

    // The tail throw is locked at level 1: its key does nothing at all.
    const float energy = self->curEnergy();
    session->RunFrames(60);  // the yell's clip is over
    Press(engine::Key::Digit1);
    EXPECT_EQ(hud->CoolTimes().size(), 1u);
    EXPECT_EQ(self->curEnergy(), energy);

    // A controller's A bites through the attack button.
    Frame({PadButton(engine::ControllerButton::A, true), PadButton(engine::ControllerButton::A, false)});
    EXPECT_TRUE(hud->ControlButton(HudControl::Attack)->IsPressed());
    session->RunFrames(30);  // the bite's clip takes its energy
    EXPECT_LT(self->curEnergy(), energy);
}

TEST_F(HudKeysPlayTest, TheJoystickKeysMoveTheOnScreenKnob) {
    game::MoveMgr& move = *game::MoveMgr::Instance();
    Frame({KeyEvent(engine::Key::W, true)});
    ASSERT_NE(hud->Joystick(), nullptr);
    EXPECT_TRUE(hud->Joystick()->IsMoving());
    EXPECT_NEAR(hud->Joystick()->Axis().y, 1.0f, 1e-4f);
    EXPECT_TRUE(move.IsMoving());
    EXPECT_NEAR(move.InputVec().y, 1.0f, 1e-4f);
    Frame({KeyEvent(engine::Key::W, false)});
    EXPECT_FALSE(hud->Joystick()->IsMoving());
    EXPECT_FALSE(move.IsMoving());
}

TEST_F(HudKeysPlayTest, InAMenuTheKeysLeaveTheDinosaurAloneMoveTheFocusAndGoBack) {
    game::UIManager& ui = game::UIManager::Instance();
    ui.ShowPanel(PanelType::PropertyPanel);
    Frame({});
    const float energy = self->curEnergy();
    Press(engine::Key::J);
    Press(engine::Key::R);
    session->RunFrames(30);
    EXPECT_EQ(self->curEnergy(), energy);
    EXPECT_TRUE(hud->CoolTimes().empty());
    game::MoveMgr& move = *game::MoveMgr::Instance();
    Frame({KeyEvent(engine::Key::Down, true)});
    EXPECT_FALSE(move.IsMoving()) << "the arrows do not steer behind a menu";
    Frame({KeyEvent(engine::Key::Down, false)});
    EXPECT_NE(world->Events().Selected(), nullptr) << "they move the focus";
    Press(engine::Key::Escape);
    EXPECT_EQ(ui.curUIPanelType, PanelType::GameUIPanel) << "Escape pressed the top bar's back arrow";
    EXPECT_EQ(game::GameMgr::Instance()->gameState, game::GameState::Live);
    Press(engine::Key::J);
    session->RunFrames(30);
    EXPECT_LT(self->curEnergy(), energy) << "back on the HUD, the keys bite again";
}

}  // namespace

namespace {

TEST_F(HudKeysPlayTest, EscapeOnADialogCancelsItOrDismissesANotice) {
    struct Case {
        const char* name;
        bool withCancel;
        const char* ran;  ///< the callback Escape runs
    };
    const Case cases[] = {{"a confirmation", true, "cancel"}, {"a notice", false, "sure"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string ran;
        game::TipsPanel* tips = game::TipsPanel::Instance();
        ASSERT_NE(tips, nullptr);
        std::function<void()> cancel;
        if (c.withCancel) cancel = [&ran] { ran = "cancel"; };
        tips->SetData(
            "title", "text", [&ran] { ran = "sure"; }, cancel);
        game::UIManager::Instance().ShowPanel(PanelType::TipsPanel);
        Frame({});
        Press(engine::Key::Escape);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(game::UIManager::Instance().curUIPanelType, PanelType::GameUIPanel);
    }
}

}  // namespace
