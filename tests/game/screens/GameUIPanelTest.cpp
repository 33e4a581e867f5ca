// The HUD in a running game, headless: the gauges follow the player dinosaur (and the low-health
// shake starts below 0.3 only), the level and its hints, the skill buttons' presses and refusals,
// the bottle and the gift with no advert to show, the daily reset at initialisation, the context
// buttons, and cool-downs that stand still while another panel hides the HUD.
#include "game/core/GameCoreFixture.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/audio/AudioManager.h"
#include "game/core/GameFlow.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/data/AtlasManager.h"
#include "game/data/BuildSetting.h"
#include "game/data/DateTimeText.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PlayerData.h"
#include "game/platform/AdManager.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/screens/GameUIPanel.h"
#include "game/screens/PropertyPanel.h"
#include "game/screens/TipsPanel.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>

namespace {

using game::GameUIPanel;
using game::HudControl;
using game::PanelType;

// Runs the HUD with no advert host, so an advert that is asked for counts as not watched. A test
// must call StartWithHud first: it brings the game to a live run and fills in self, which is null
// until then. Text, slider and visibility are then read by path from the HUD's own object tree.
class GameUIPanelTest : public gamecore_test::GameCoreFixture {
  protected:
    /// The game started and the HUD in front, as after the start button.
    GameUIPanel* StartWithHud() {
        StartGame();
        game::UIManager& ui = game::UIManager::Instance();
        // The wait ends as soon as the interface is loaded, or after 60 frames at most. Reaching
        // the limit raises no failure here, so callers check the returned HUD for null.
        for (int i = 0; i < 60 && !ui.IsLoaded(); ++i)
            session->RunFrames(1);
        session->RunFrames(40);  // the bar's fill, then the start screen
        // The run starts before the HUD is shown, and one frame passes before the player is
        // fetched and the HUD handed out, so tests see it after it has been through an update.
        game::GameFlow::Instance()->GameStart();
        ui.ShowPanel(PanelType::GameUIPanel);
        session->RunFrames(1);
        self = game::CharacterMgr::Instance()->GetSelfAnimal();
        return GameUIPanel::Instance();
    }
    std::string TextAt(GameUIPanel& hud, const char* path) {
        engine::GameObject* o = hud.Owner().Find(path);
        auto* text = o != nullptr ? o->GetComponent<engine::UiText>() : nullptr;
        return text != nullptr ? text->text : "<no text at " + std::string(path) + ">";
    }
    // A missing slider gives -1, a value no gauge ratio in these tests can match.
    float SliderAt(GameUIPanel& hud, const char* path) {
        engine::GameObject* o = hud.Owner().Find(path);
        auto* slider = o != nullptr ? o->GetComponent<engine::UiSlider>() : nullptr;
        return slider != nullptr ? slider->value : -1.0f;
    }
    // The check covers the parents too: a part that is switched on inside a hidden parent is not
    // shown. A missing object also counts as not shown.
    bool Shown(GameUIPanel& hud, const char* path) {
        engine::GameObject* o = hud.Owner().Find(path);
        return o != nullptr && o->ActiveInHierarchy();
    }
    // Takes the skill's object name, such as "Yell", and returns the image that covers the button
    // while it cools down. Its fillAmount is what the tests read as the cool-down's progress.
    engine::UiImage* Mask(GameUIPanel& hud, const char* skill) {
        engine::GameObject* o =
            hud.Owner().Find(std::string("EtcController/RightContent/") + skill + "/Mask");
        return o != nullptr ? o->GetComponent<engine::UiImage>() : nullptr;
    }
    // Expected texts go through the same lookup as the game's, so a comparison holds whichever
    // language is active.
    std::string Text(const char* key) { return game::LocalizationManager::Instance().GetText(key); }
    game::GameState State() { return game::GameFlow::Instance()->CurrentState(); }

    game::SelfAnimal* self = nullptr;
};

// At the start hunger and energy are shown against a fixed 100, whatever the player's real maximum
// is, while health is shown against maxHp from the beginning.
TEST_F(GameUIPanelTest, TheGaugesFollowThePlayerAndShowTheConstantHundredUntilTheFirstChange) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->IsInit());
    EXPECT_EQ(TextAt(*hud, "Status/Gauges/Hp/Text"), game::GaugeText(self->curHp(), self->maxHp));
    EXPECT_EQ(TextAt(*hud, "Status/Gauges/Hunger/Text"), game::GaugeText(self->curHunger(), 100.0f));
    EXPECT_EQ(TextAt(*hud, "Status/Gauges/Energy/Text"), game::GaugeText(self->curEnergy(), 100.0f));

    // The maximum is assigned first, so that it is in place when the setter reports the change.
    // The text cuts 57.9 down to 57.
    self->maxHunger = 150.0f;
    self->SetCurHunger(57.9f);
    EXPECT_EQ(TextAt(*hud, "Status/Gauges/Hunger/Text"), "57/150")
        << "the first change tells the true maximum";
    // The bar keeps the fraction the text drops: 57.9 / 150 is 0.386, while 57 / 150 would be 0.38
    // and fall outside the tolerance.
    EXPECT_NEAR(SliderAt(*hud, "Status/Gauges/Hunger"), 57.9f / 150.0f, 1e-5f);
    self->maxThirsty = 100.0f;
    self->SetCurThirsty(57.9f);
    EXPECT_EQ(TextAt(*hud, "Status/Gauges/Thirsty/Text"), "57/100");
}

TEST_F(GameUIPanelTest, TheBottleShakesWhileHealthIsBelowThreeTenthsOnly) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    struct Case {
        float value, maxValue;
        bool shaking;
    };
    // The rows switch the shake on and off in turn, so starting and stopping are both tested from
    // the opposite state. The limit is strict: 29.9 of 100 shakes and 30 of 100 does not. Zero
    // health still shakes.
    const Case cases[] = {
        {10.0f, 100.0f, true}, {30.0f, 100.0f, false},  // exactly 0.3 stops it
        {29.9f, 100.0f, true}, {100.0f, 100.0f, false}, {0.0f, 100.0f, true}, {31.0f, 100.0f, false},
    };
    engine::TweenManager& tweens = world->Tweens();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << "/" << c.maxValue);
        // The handler receives the figures directly, without going through the player's health.
        hud->HpChangeEvent(c.value, c.maxValue);
        EXPECT_EQ(hud->IsShaking(), c.shaking);
        // The tween is looked up by the HUD's instance id, so the flag and the running animation
        // must agree. Two frames later they must still agree, which a shake that ended after one
        // short move might not.
        EXPECT_EQ(tweens.IsTweening(hud->InstanceId()), c.shaking);
        session->RunFrames(2);
        EXPECT_EQ(tweens.IsTweening(hud->InstanceId()), c.shaking) << "the shake loops on";
    }
}

TEST_F(GameUIPanelTest, TheLevelTheUnlockHintsAndThePropertyTip) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    game::PlayerData& record = game::PlayerData::Instance();
    // The hints below depend on a new record at level 1, so the test stops here if the record
    // starts anywhere else.
    ASSERT_EQ(record.PlayerLevel(), 1);
    EXPECT_FALSE(Shown(*hud, "PropertyBtn/RedTip")) << "level 1 with no extra points";
    EXPECT_EQ(TextAt(*hud, "Status/LvText"), Text("等级") + ":1");
    EXPECT_TRUE(Shown(*hud, "EtcController/RightContent/ThrowTail/UnlockTip"));
    EXPECT_TRUE(Shown(*hud, "EtcController/RightContent/Tread/UnlockTip"));
    EXPECT_FALSE(Shown(*hud, "EtcController/RightContent/Yell/UnlockTip"));
    EXPECT_EQ(TextAt(*hud, "EtcController/RightContent/ThrowTail/UnlockTip/Text"), Text("5级解锁"));

    // No frame runs between this call and the checks, so the level text, the tip and the hints
    // must change within the call itself. Level 5 unlocks the tail throw, while the tread stays
    // locked.
    record.SetPlayerLevel(5);
    EXPECT_EQ(TextAt(*hud, "Status/LvText"), Text("等级") + ":5");
    EXPECT_TRUE(Shown(*hud, "PropertyBtn/RedTip")) << "points to spend";
    EXPECT_FALSE(Shown(*hud, "EtcController/RightContent/ThrowTail/UnlockTip"));
    EXPECT_TRUE(Shown(*hud, "EtcController/RightContent/Tread/UnlockTip"));
}

TEST_F(GameUIPanelTest, ALockedTailThrowAndARefusedYellStartNothing) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    const float energy = self->curEnergy();
    hud->ThrowTailBtnClick();  // level 1: locked until 5
    // A refused skill must leave no trace: no cool-down entry, no inactive button, no mask, no
    // sound and no energy spent.
    EXPECT_TRUE(hud->CoolTimes().empty());
    EXPECT_TRUE(hud->ControlButton(HudControl::ThrowTail)->isActive);
    EXPECT_FALSE(Shown(*hud, "EtcController/RightContent/ThrowTail/Mask"));
    EXPECT_FALSE(game::AudioManager::Instance().IsPlayingSound(game::SoundName::skill1));
    EXPECT_EQ(self->curEnergy(), energy) << "no throw";

    // This flag makes the character refuse the yell, and the HUD must start its cool-down only
    // when the character accepts. The same click with the flag cleared goes through, which shows
    // that the flag was the reason.
    self->isForceStopMove = true;  // an action clip runs: the character refuses
    hud->YellBtnClick();
    EXPECT_TRUE(hud->CoolTimes().empty());
    EXPECT_FALSE(game::AudioManager::Instance().IsPlayingSound(game::SoundName::roar));

    self->isForceStopMove = false;
    hud->YellBtnClick();
    ASSERT_EQ(hud->CoolTimes().size(), 1u);
    EXPECT_FALSE(hud->ControlButton(HudControl::Yell)->isActive);
    EXPECT_TRUE(Shown(*hud, "EtcController/RightContent/Yell/Mask"));
    // YellBtnClick calls the handler itself, while PressControl goes through the button, and it is
    // the button that turns the press away during the cool-down.
    EXPECT_FALSE(hud->PressControl(HudControl::Yell)) << "a cooling button takes no press";
    EXPECT_EQ(hud->CoolTimes().size(), 1u);
}

TEST_F(GameUIPanelTest, CoolDownsStandStillWhileAnotherPanelHidesTheHud) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    hud->YellBtnClick();
    ASSERT_EQ(hud->CoolTimes().size(), 1u);
    // The mask starts full and drains as the skill cools. Thirty frames bring it below 1 without
    // finishing, so there is a part-way value to compare with.
    session->RunFrames(30);
    engine::UiImage* mask = Mask(*hud, "Yell");
    ASSERT_NE(mask, nullptr);
    const float before = mask->fillAmount;
    EXPECT_LT(before, 1.0f);

    game::UIManager& ui = game::UIManager::Instance();
    ui.ShowPanel(PanelType::PropertyPanel);
    ASSERT_FALSE(hud->Owner().ActiveSelf());
    // Three times as many frames as before pass here, so a cool-down that kept running would have
    // moved the mask. The comparison is exact because nothing at all may change it.
    session->RunFrames(90);
    EXPECT_EQ(mask->fillAmount, before) << "frozen while hidden";
    ui.HidePanel();
    ASSERT_TRUE(hud->Owner().ActiveSelf());
    EXPECT_EQ(mask->fillAmount, before);
    EXPECT_FALSE(hud->ControlButton(HudControl::Yell)->isActive) << "still cooling on return";
    // Standing still could also mean that the cool-down was dropped, so the mask must move again
    // once the HUD is back.
    session->RunFrames(30);
    EXPECT_LT(mask->fillAmount, before) << "and it runs on from where it stopped";
}

TEST_F(GameUIPanelTest, TheBottleRefillsFromStockAndWithoutStockAFailedAdvertSaysSo) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    game::PlayerData& record = game::PlayerData::Instance();
    // With stock, one click uses one bottle and fills health to the maximum: 2 becomes 1 and 10
    // becomes maxHp. No advert is involved.
    record.SetHpRecoverCount(2);
    self->SetCurHp(10.0f);
    hud->BloodBottleAdClick();
    EXPECT_EQ(record.HpRecoverCount(), 1);
    EXPECT_EQ(self->curHp(), self->maxHp);
    EXPECT_EQ(TextAt(*hud, "BloodBottleBtn/Num"), "1");
    EXPECT_FALSE(Shown(*hud, "BloodBottleBtn/AdObj"));

    record.SetHpRecoverCount(0);
    // The stock was changed behind the HUD's back, so it is shown again to refresh the advert
    // marker.
    hud->Show();
    EXPECT_TRUE(Shown(*hud, "BloodBottleBtn/AdObj")) << "the advert marker with no stock";
    self->SetCurHp(10.0f);
    hud->BloodBottleAdClick();  // no host: the advert is not watched
    EXPECT_EQ(record.HpRecoverCount(), 0);
    EXPECT_EQ(self->curHp(), 10.0f);
    ASSERT_NE(game::TipsPanel::Instance(), nullptr);
    EXPECT_EQ(game::UIManager::Instance().curUIPanelType, PanelType::TipsPanel);
    EXPECT_EQ(game::TipsPanel::Instance()->Title(), Text("观看广告失败"));
    EXPECT_EQ(game::TipsPanel::Instance()->Tips(), Text("当前无广告"));
    // Confirming the notice is what closes the advert's detour, and the state is checked after it.
    // The next action would otherwise meet the notice still in front.
    game::TipsPanel::Instance()->SureClick();
    EXPECT_EQ(State(), game::GameState::Live) << "the game is resumed";
}

TEST_F(GameUIPanelTest, TheGiftWithNoTimesLeftSaysSoAndAsksForNoAdvert) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    game::PlayerData& record = game::PlayerData::Instance();
    const int coins = record.Coin();
    struct Case {
        int times;
        bool notice;
    };
    // With a time left the advert is asked for and, not watched, changes nothing.
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.times);
        // With 0 times left the notice comes up at once. With 1 left the advert is asked for, goes
        // unwatched, and the count stays at 1. Coins are unchanged in both cases.
        record.playerData.playerInfo.dailyGiftTimes = c.times;
        hud->GiftAdClick();
        EXPECT_EQ(record.playerData.playerInfo.dailyGiftTimes, c.times);
        EXPECT_EQ(record.Coin(), coins);
        // Two truth values are compared, so the notice must appear in the first case and must be
        // absent in the second.
        EXPECT_EQ(game::UIManager::Instance().curUIPanelType == PanelType::TipsPanel, c.notice);
        if (c.notice) {
            EXPECT_EQ(game::TipsPanel::Instance()->Title(), Text("提示"));
            EXPECT_EQ(game::TipsPanel::Instance()->Tips(), Text("CantGetAward"));
            // Dismissing the notice puts the game back to Live and clears the way for the next
            // pass.
            game::TipsPanel::Instance()->SureClick();
        }
        EXPECT_EQ(State(), game::GameState::Live);
    }
}

TEST_F(GameUIPanelTest, TheDailyGiftCountStartsAgainAtInitialisationOnANewDayOnly) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    game::PlayerInfoParam& info = game::PlayerData::Instance().playerData.playerInfo;
    game::LocalDateTime now = game::LocalDateTime::Now();
    game::LocalDateTime otherDay = now;
    // Day 1 becomes 2 and any other day becomes 1, so the date differs from today and exists in
    // every month. It can lie before or after today: the 17th gives the 1st, while the 1st gives
    // the 2nd. The reset therefore has to answer to a different day, not just a later one.
    otherDay.day = now.day == 1 ? 2 : 1;
    struct Case {
        const char* name;
        std::string last;
        int times;
    };
    const Case cases[] = {
        {"same day", game::FormatDateTime(now), 0},
        {"another day", game::FormatDateTime(otherDay), game::BuildSetting::Instance().DailyGiftTimes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are written before Init on each pass, since Init is what compares the stored
        // login with today. The count starts from 0, so the full daily number can only come from
        // the reset.
        info.lastLoginDateTime = c.last;
        info.dailyGiftTimes = 0;
        hud->Init();
        EXPECT_EQ(info.dailyGiftTimes, c.times);
    }
}

TEST_F(GameUIPanelTest, TheContextButtonsFollowThePlayersSurroundingsAndMakingFriendsAlwaysCelebrates) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    struct Case {
        // A pointer is kept because the rows must refer to the player's own events, the ones the
        // HUD listens to.
        engine::Event<bool>* event;
        const char* path;
    };
    const Case cases[] = {{&self->DrinkBtnState, "EtcController/DrinkWater"},
                          {&self->EatBtnState, "EtcController/Eat"},
                          {&self->MakeFriendBtnState, "EtcController/MakeFriend"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(Shown(*hud, c.path));
        // Raising the event by hand stands in for walking up to water, food or a creature. The
        // button must follow it in both directions without a frame in between.
        c.event->Invoke(true);
        EXPECT_TRUE(Shown(*hud, c.path));
        c.event->Invoke(false);
        EXPECT_FALSE(Shown(*hud, c.path));
    }
    // No creature to recruit nearby: the fireworks play all the same.
    hud->MakeFriendBtnClick();
    bool fireworks = false;
    // The pool is searched for an effect with this name whose parent is the HUD itself; fireworks
    // attached elsewhere would not count. Once found, the result stays true for the rest of the
    // loop.
    for (const auto& ps : game::GamePSPool::Instance()->PSList())
        fireworks = fireworks || (ps->psName == "TX_Fireworks" && ps->psParent == &hud->Owner());
    EXPECT_TRUE(fireworks);
}

}  // namespace

namespace {

TEST_F(GameUIPanelTest, TheDirectionMarkPointsWhereTheStickIsPushed) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    engine::GameObject* stick = hud->Owner().Find("EtcController/Joystick");
    engine::GameObject* arrow = hud->Owner().Find("EtcController/Joystick/Dir/Arrow");
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->ActiveInHierarchy()) << "at rest the mark is hidden";
    // The pushes have length 1, so the dot product with the normalised offset is the cosine of the
    // angle between them.
    const glm::vec2 pushes[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (glm::vec2 push : pushes) {
        SCOPED_TRACE(testing::Message() << "(" << push.x << ", " << push.y << ")");
        hud->SetJoystickDirAngle(push);
        // Screen rectangles come from the last layout, so it is refreshed after the mark has moved
        // and before either rectangle is read.
        world->Events().UpdateLayout();
        const auto stickRect = world->Events().ScreenRect(*stick);
        const auto arrowRect = world->Events().ScreenRect(*arrow);
        ASSERT_TRUE(stickRect.has_value()) << "stick";
        ASSERT_TRUE(arrowRect.has_value()) << "arrow shown " << arrow->ActiveInHierarchy();
        const glm::vec2 centre = (stickRect->min + stickRect->max) * 0.5f;
        const glm::vec2 mark = (arrowRect->min + arrowRect->max) * 0.5f - centre;
        // A cosine above 0.95 allows about 18 degrees of error. A mark exactly on the stick's
        // centre has no direction, its normalised offset is not a number, and the comparison
        // fails.
        EXPECT_GT(glm::dot(glm::normalize(mark), push), 0.95f)
            << "the mark sits at " << mark.x << ", " << mark.y;
    }
}

}  // namespace

namespace {

TEST_F(GameUIPanelTest, TheLayoutHoldsFromFourThirdsToAPhoneWithRoomForTheTopBar) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    // Every context button shown, as near water with a carcass and a recruit at once.
    hud->SetDrinkWaterBtnState(true);
    hud->SetEatBtnState(true);
    hud->SetMakeFriendState(true);
    // A container must stand before its own parts in this list, as the overlap check below
    // recognises nesting only in that order.
    const char* parts[] = {"Status",
                           "Status/Gauges",
                           "Status/MissionInfo",
                           "MapBtn",
                           "PropertyBtn",
                           "GiftBtn",
                           "GiftBtn/Text",
                           "BloodBottleBtn",
                           "BloodBottleBtn/AD",
                           "EtcController/Joystick",
                           "EtcController/RightContent/Attack",
                           "EtcController/RightContent/SpeedUp",
                           "EtcController/RightContent/Yell",
                           "EtcController/RightContent/ThrowTail",
                           "EtcController/RightContent/Tread",
                           "EtcController/DrinkWater",
                           "EtcController/Eat",
                           "EtcController/MakeFriend"};
    // The top bar belongs to another panel that is on screen together with the HUD, so it has to
    // be fetched separately and joins the overlap check under its own name.
    game::BasePanel* info = game::UIManager::Instance().infoPanel;
    ASSERT_NE(info, nullptr);
    engine::GameObject* topBar = info->Owner().Find("TopBar");
    ASSERT_NE(topBar, nullptr);
    struct Size {
        int w, h;
    };
    for (const Size s : {Size{1280, 720}, Size{1920, 1080}, Size{2340, 1080}, Size{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << s.w << " x " << s.h);
        // The new size takes effect on the rectangles only after the layout is worked out again.
        // The list of rectangles is rebuilt for each size for the same reason.
        world->GetInput().SetScreenSize(s.w, s.h);
        world->Events().UpdateLayout();
        std::vector<std::pair<std::string, engine::UiRect>> rects;
        for (const char* part : parts) {
            engine::GameObject* o = hud->Owner().Find(part);
            ASSERT_NE(o, nullptr) << part;
            const auto rect = world->Events().ScreenRect(*o);
            ASSERT_TRUE(rect) << part;
            // Touching the edge is allowed: a part may begin at 0 and end exactly at the screen's
            // width or height.
            EXPECT_TRUE(rect->min.x >= 0 && rect->min.y >= 0 && rect->max.x <= s.w && rect->max.y <= s.h)
                << part << " is off screen";
            rects.emplace_back(part, *rect);
        }
        const auto bar = world->Events().ScreenRect(*topBar);
        ASSERT_TRUE(bar);
        rects.emplace_back("the top bar", *bar);
        // Starting j after i compares each pair once and no part with itself. The 18 parts and the
        // bar make 171 pairs for each size.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const std::string& a = rects[i].first;
                const std::string& b = rects[j].first;
                // The slash limits this to real descendants: "GiftBtn/Text" is skipped against
                // "GiftBtn", while "Status/Gauges" and "Status/MissionInfo" are siblings and are
                // still compared.
                if (b.starts_with(a + "/")) continue;  // a caption inside its own button
                const engine::UiRect& p = rects[i].second;
                const engine::UiRect& q = rects[j].second;
                // The comparisons are strict, so parts that only share an edge do not overlap: one
                // ending at x = 100 and another starting at 100 pass.
                const bool overlap =
                    p.min.x < q.max.x && q.min.x < p.max.x && p.min.y < q.max.y && q.min.y < p.max.y;
                EXPECT_FALSE(overlap) << a << " overlaps " << b;
            }
        }
    }
}

TEST_F(GameUIPanelTest, TheMissionBannerFliesInAndOutWithTheCreaturesHeadOrTheStandIn) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    engine::GameObject* banner = hud->Owner().FindChild("MissionAccomplishAnim");
    ASSERT_NE(banner, nullptr) << "made at initialisation under the HUD";
    EXPECT_FALSE(banner->ActiveSelf());
    engine::UiImage* icon = banner->Find("Bg/Icon")->GetComponent<engine::UiImage>();
    ASSERT_NE(icon, nullptr);
    hud->ShowMissionAccomplishAnim(999);  // no such creature
    EXPECT_TRUE(banner->ActiveSelf());
    // The sprite is checked for null first, because two null pointers would compare equal below
    // and hide a picture missing from the atlas.
    ASSERT_NE(icon->sprite, nullptr);
    EXPECT_EQ(icon->sprite,
              game::AtlasManager::Instance().GetSprite(game::AtlasType::UIAtlas, "Icon_suijitouxiang"));
    // At 30 frames a second this is 3 s against an animation of 2.5 s, leaving half a second of
    // margin before the banner must be hidden again.
    session->RunFrames(30 * 3);  // in for 1 s, 0.5 s still, out for 1 s
    EXPECT_FALSE(banner->ActiveSelf());
}

TEST_F(GameUIPanelTest, ThePropertyAndMapButtonsOpenThePropertyPanelAtTheirPage) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    game::UIManager& ui = game::UIManager::Instance();
    struct Case {
        // A pointer to the HUD's method lets one loop drive both buttons, each paired with the
        // page it must open.
        void (GameUIPanel::*click)();
        int tab;
    };
    // The map page first, so the property page's tab is a switch, not the panel's default.
    for (const Case& c : {Case{&GameUIPanel::OnMapBtnClick, game::PropertyPanel::kMapTab},
                          Case{&GameUIPanel::OnPropertyPanelClick, game::PropertyPanel::kPropertyTab}}) {
        SCOPED_TRACE(c.tab);
        (hud->*c.click)();
        EXPECT_EQ(ui.curUIPanelType, PanelType::PropertyPanel);
        EXPECT_FALSE(hud->Owner().ActiveSelf());
        ASSERT_NE(game::PropertyPanel::Instance(), nullptr);
        EXPECT_EQ(game::PropertyPanel::Instance()->oldTabItemID, c.tab);
        // Closing the panel must bring the HUD back, and the next pass relies on that, since its
        // click comes from the HUD.
        ui.HidePanel();
        EXPECT_EQ(ui.curUIPanelType, PanelType::GameUIPanel);
    }
}

}  // namespace

namespace {

// The answer handlers are called directly with the outcome, as this fixture has no host to play an
// advert. The game is paused by hand before each call so that the return to Live is a real change.
TEST_F(GameUIPanelTest, AWatchedAdvertPutsABottleInStockOrGivesTheGiftsCoins) {
    GameUIPanel* hud = StartWithHud();
    ASSERT_NE(hud, nullptr);
    game::PlayerData& record = game::PlayerData::Instance();
    game::GameFlow& flow = *game::GameFlow::Instance();

    // No bottle, the advert watched: one bottle in stock, health as it was, the game resumed.
    record.SetHpRecoverCount(0);
    self->SetCurHp(10.0f);
    flow.GamePause();  // as the press paused it for the advert
    hud->BloodBottleAdAnswered(true);
    // A watched advert adds to the stock but does not heal: the count goes from 0 to 1 and health
    // stays at 10. Using the bottle takes another click.
    EXPECT_EQ(record.HpRecoverCount(), 1);
    EXPECT_EQ(self->curHp(), 10.0f) << "the bottle is not used yet";
    EXPECT_EQ(State(), game::GameState::Live);
    EXPECT_EQ(TextAt(*hud, "BloodBottleBtn/Num"), "1");
    EXPECT_FALSE(Shown(*hud, "BloodBottleBtn/AdObj"));
    EXPECT_NE(game::UIManager::Instance().curUIPanelType, PanelType::TipsPanel);

    // A gift watched: one time fewer, the coins, the time stored and the reward notice.
    game::PlayerInfoParam& info = record.playerData.playerInfo;
    info.dailyGiftTimes = 2;
    // Clearing the stored time first means that a value found afterwards was written by this
    // answer. It must also parse back as a date and time, not merely be present.
    info.lastGetGiftDateTime.reset();
    const int coins = record.Coin();
    flow.GamePause();
    hud->GiftAdAnswered(true);
    EXPECT_EQ(info.dailyGiftTimes, 1);
    EXPECT_EQ(record.Coin(), coins + game::AdManager::giftPackageCoin);
    ASSERT_TRUE(info.lastGetGiftDateTime.has_value());
    EXPECT_TRUE(game::ParseDateTime(*info.lastGetGiftDateTime).has_value());
    EXPECT_EQ(game::TipsPanel::Instance()->Title(), Text("广告奖励"));
    EXPECT_EQ(game::TipsPanel::Instance()->Tips(), Text("获得金币") + "2500");
    // The reward notice is confirmed before the state is checked, so the resumed game is seen with
    // the notice dismissed.
    game::TipsPanel::Instance()->SureClick();
    EXPECT_EQ(State(), game::GameState::Live);

    // Not watched: nothing taken, nothing given, the game resumed.
    flow.GamePause();
    hud->GiftAdAnswered(false);
    // The figures are those left by the watched gift above: the count stays at 1 and the coins
    // stay at the first total plus one gift.
    EXPECT_EQ(info.dailyGiftTimes, 1);
    EXPECT_EQ(record.Coin(), coins + game::AdManager::giftPackageCoin);
    EXPECT_EQ(State(), game::GameState::Live);
}

}  // namespace
