// The top bar, the notice dialog and the property panel with its pages in the running game over
// the shipped layouts: the dialog's buttons and callbacks, the tabs and the page remembered, the
// rows of the dinosaur page, the introduction entries, and the settings page's saving rules.
#include "game/core/GameCoreFixture.h"

#include "engine/core/Format.h"
#include "engine/render/Environment.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiDropdown.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "game/core/GameFlow.h"
#include "game/data/DataManager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/data/tables/SelfPropertyData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/screens/DescPage.h"
#include "game/screens/DinosaurInfoItem.h"
#include "game/screens/DinosaurPage.h"
#include "game/screens/InfoPanel.h"
#include "game/screens/PropertyItem.h"
#include "game/screens/PropertyPanel.h"
#include "game/screens/ScreenText.h"
#include "game/screens/SettingPage.h"
#include "game/screens/SkillDescItem.h"
#include "game/screens/TipsPanel.h"
#include "game/ui/ToolTipsUI.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using game::PanelType;

// Each test starts in the running game with the HUD open, then presses widgets or calls panels
// directly and compares what follows in the panel stack, the game state, the player and setting
// data and the texts. The managers, pages and data are reached through their singletons, so the
// fixture's accessors return whatever the running game currently holds. Setup must have loaded the
// panels before any accessor is used. Most effects are checked without running a frame, which
// means that they have to happen inside the call that causes them.
class PagesTest : public gamecore_test::GameCoreFixture {
  protected:
    void SetUp() override {
        GameCoreFixture::SetUp();
        StartGame();
        game::UIManager& ui = game::UIManager::Instance();
        // At most 60 frames are allowed for loading the panels; the assertion on IsLoaded below
        // reports it if they were not enough.
        for (int i = 0; i < 60 && !ui.IsLoaded(); ++i)
            session->RunFrames(1);
        // The bar fills in 25 steps and the hand-over takes one more, so 40 frames cover both.
        session->RunFrames(40);  // the bar's fill, then the start screen
        ASSERT_TRUE(ui.IsLoaded());
        // Property() and Tips() dereference these instances. A fatal failure in SetUp keeps gtest
        // from running the test body, so the tests need no checks of their own.
        ASSERT_NE(game::PropertyPanel::Instance(), nullptr);
        ASSERT_NE(game::TipsPanel::Instance(), nullptr);
        // Opens the HUD through the panel manager instead of the start button. The tests expect to
        // find it again under whatever they open and close.
        ui.ShowPanel(PanelType::GameUIPanel);
    }

    game::UIManager& Ui() { return game::UIManager::Instance(); }
    game::PropertyPanel& Property() { return *game::PropertyPanel::Instance(); }
    game::TipsPanel& Tips() { return *game::TipsPanel::Instance(); }
    // The panel's list holds base pages, so the concrete page is looked up on the object of the
    // settings tab; that object has to carry a SettingPage.
    game::SettingPage& Settings() {
        return *Property()
                    .pages.at(game::PropertyPanel::kSettingTab)
                    ->Owner()
                    .GetComponent<game::SettingPage>();
    }
    bool Shown(PanelType type) { return Ui().panelDict.at(type)->Owner().ActiveInHierarchy(); }
    // Looks at each page's own flag and not at the hierarchy, so the answer does not depend on the
    // panel being open. It gives -1 if no page is on, and the highest index if several are.
    int ShownPage() {
        int shown = -1;
        for (std::size_t i = 0; i < Property().pages.size(); ++i)
            if (Property().pages[i]->Owner().ActiveSelf()) shown = static_cast<int>(i);
        return shown;
    }
    // Writes the player's record directly, so a row or page has to be refreshed afterwards to show
    // it. With no other points, a level gives level - 1 points to spend: level 3 with nothing
    // spent leaves 2, level 1 leaves none.
    void SetSpent(int level, int hp, int atk, int energy) {
        game::SelfDinosaurInfoParam& self = game::PlayerData::Instance().playerData.selfDinosaurInfo;
        self.level = level;
        self.curHpProperty = hp;
        self.curAtkProperty = atk;
        self.curEnergyProperty = energy;
        self.otherPropertyPoint = 0;
    }
    static std::string Text(const engine::UiText* text) { return text != nullptr ? text->text : "<none>"; }
};

TEST_F(PagesTest, TheDialogPlacesItsButtonsByWhetherItCanBeCancelled) {
    struct Case {
        const char* name;
        bool withCancel;
        glm::vec2 sure;
        bool cancelShown;
    };
    // The third row repeats the first to show that the buttons return to their places after the
    // confirm button stood alone in the middle.
    const Case cases[] = {
        {"confirm and cancel", true, {225.0f, -105.0f}, true},
        {"confirm alone", false, {0.0f, -105.0f}, false},
        {"confirm and cancel again", true, {225.0f, -105.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing cancel callback is what turns this into a dialog with a confirm button
        // alone. The std::function around the lambda gives both arms of the choice a common type.
        // The doubled backslash puts a backslash and an n into the message, not a line break.
        Tips().SetData(
            "Title", "line one\\nline two", [] {}, c.withCancel ? std::function<void()>([] {}) : nullptr);
        Ui().ShowPanel(PanelType::TipsPanel);
        ASSERT_NE(Tips().sureTran, nullptr);
        ASSERT_NE(Tips().cancleTran, nullptr);
        EXPECT_TRUE(Tips().sureTran->ActiveSelf());
        EXPECT_EQ(Tips().sureTran->GetComponent<engine::RectTransform>()->anchoredPosition, c.sure);
        EXPECT_EQ(Tips().cancleTran->ActiveSelf(), c.cancelShown);
        if (c.cancelShown) {
            EXPECT_EQ(Tips().cancleTran->GetComponent<engine::RectTransform>()->anchoredPosition,
                      glm::vec2(-225.0f, -105.0f));
        }
        EXPECT_EQ(Text(Tips().tipsText), "line one\nline two") << "the escape becomes a line break";
        EXPECT_EQ(Text(Tips().confirmText), game::Localized("确定"));
        EXPECT_EQ(Text(Tips().closeText), game::Localized("取消"));
        EXPECT_EQ(game::GameFlow::Instance()->CurrentState(), game::GameState::Pause)
            << "open, the game waits";
        // Closes the dialog, so that the next case opens it afresh over the HUD.
        Ui().HidePanel();
    }
}

TEST_F(PagesTest, ConfirmingClosesTheDialogBeforeItsCallbackRunsAndRunsItOnce) {
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "cancel");
        int runs = 0;
        // This and the state below start with the opposite of what is expected, so a callback that
        // never ran cannot pass the checks.
        bool shownDuringCallback = true;
        game::GameState stateDuringCallback = game::GameState::Pause;
        const auto callback = [&] {
            ++runs;
            shownDuringCallback = Shown(PanelType::TipsPanel);
            stateDuringCallback = game::GameFlow::Instance()->CurrentState();
            // A callback that opens another dialog opens it on the restored screen.
            Tips().SetData("Second", "another notice");
            Ui().ShowPanel(PanelType::TipsPanel);
        };
        if (confirm) {
            Tips().SetData("First", "a question", callback);
        } else {
            // The cancel round gives confirm an empty action, so a count of 1 can only come from
            // the cancel button.
            Tips().SetData(
                "First", "a question", [] {}, callback);
        }
        Ui().ShowPanel(PanelType::TipsPanel);
        engine::GameObject* button = confirm ? Tips().sureTran : Tips().cancleTran;
        // The press runs the whole chain before it returns: the first dialog closes, the game
        // resumes, and the callback opens the second dialog. If the callback came before the
        // closing, the closing would take away the dialog just opened.
        button->GetComponent<engine::UiButton>()->Press();
        EXPECT_EQ(runs, 1);
        EXPECT_FALSE(shownDuringCallback) << "the dialog closed first";
        EXPECT_NE(stateDuringCallback, game::GameState::Pause) << "and the game resumed first";
        EXPECT_TRUE(Shown(PanelType::TipsPanel));
        EXPECT_EQ(Tips().Title(), "Second");
        EXPECT_EQ(Ui().curUIPanelType, PanelType::TipsPanel);
        // The second dialog has no callbacks: pressing it again runs nothing more.
        Tips().sureTran->GetComponent<engine::UiButton>()->Press();
        EXPECT_EQ(runs, 1);
        // With the second dialog closed the HUD is on top again, which is also where the next
        // round of the loop has to start.
        EXPECT_EQ(Ui().curUIPanelType, PanelType::GameUIPanel);
    }
}

TEST_F(PagesTest, TheTopBarsSettingsButtonOpensTheSettingsTabOverTheHUD) {
    game::InfoPanel* bar = dynamic_cast<game::InfoPanel*>(Ui().infoPanel);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->settingBtn, nullptr);
    EXPECT_TRUE(bar->mainInfo->ActiveSelf());
    EXPECT_FALSE(bar->propertyInfo->ActiveSelf());
    bar->settingBtn->Press();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::PropertyPanel);
    // size() is unsigned, so size() - 2 would wrap around to a huge index with fewer than two
    // panels on the stack.
    ASSERT_GE(Ui().panelStack.size(), 2u);
    EXPECT_EQ(Ui().panelStack[Ui().panelStack.size() - 2]->selfPanelType, PanelType::GameUIPanel);
    EXPECT_EQ(ShownPage(), game::PropertyPanel::kSettingTab);
    EXPECT_TRUE(Property().toggles[game::PropertyPanel::kSettingTab]->IsOn());
    // Over the property panel the bar shows its other group, drawn above the panel.
    EXPECT_FALSE(bar->mainInfo->ActiveSelf());
    EXPECT_TRUE(bar->propertyInfo->ActiveSelf());
    // Sibling indices can be compared only under the same parent, so the shared layer is asserted
    // first. The last child is drawn on top.
    engine::GameObject* layer = Property().Owner().Parent();
    ASSERT_EQ(bar->Owner().Parent(), layer);
    EXPECT_EQ(bar->Owner().SiblingIndex(), layer->ChildCount() - 1);
    // Its back button closes the panel.
    bar->backBtn->Press();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::GameUIPanel);
}

TEST_F(PagesTest, TheTopBarFollowsTheCoinsAndJewels) {
    game::InfoPanel* bar = dynamic_cast<game::InfoPanel*>(Ui().infoPanel);
    ASSERT_NE(bar, nullptr);
    game::PlayerData::Instance().SetCoin(1234);
    game::PlayerData::Instance().SetJewel(56);
    // Coins have a caption in each of the bar's two groups. Both must follow the setter at once,
    // including that of the group not on show, since no frame runs in between.
    EXPECT_EQ(Text(bar->coinText), "1234");
    EXPECT_EQ(Text(bar->propertyCoinText), "1234");
    EXPECT_EQ(Text(bar->jewelText), "56");
}

TEST_F(PagesTest, TheFirstOpeningShowsTheFirstPageAndTheTabLastShownIsRemembered) {
    Ui().ShowPanel(PanelType::PropertyPanel);
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_TRUE(Property().toggles[0]->IsOn());
    // The HUD's map button holds only the base panel.
    game::BasePanel* panel = Ui().GetPanel(PanelType::PropertyPanel);
    // Called through the base class, the call still has to reach the property panel's own tab
    // change, with both the page and the toggles following.
    panel->ChangeTab(game::PropertyPanel::kMapTab);
    EXPECT_EQ(ShownPage(), game::PropertyPanel::kMapTab);
    EXPECT_TRUE(Property().toggles[game::PropertyPanel::kMapTab]->IsOn());
    EXPECT_FALSE(Property().toggles[0]->IsOn());
    Ui().HidePanel();
    Ui().ShowPanel(PanelType::PropertyPanel);
    // Closing and opening again must keep the map page and not fall back to page 0.
    EXPECT_EQ(ShownPage(), game::PropertyPanel::kMapTab);
    // A tab pressed by the player switches the page through its toggle.
    Property().toggles[4]->SetIsOn(true);
    EXPECT_EQ(ShownPage(), 4);
    // The remembered index must follow a pressed toggle just as it follows ChangeTab.
    EXPECT_EQ(Property().oldTabItemID, 4);
}

TEST_F(PagesTest, OpenThePanelPausesTheGameAndClearsTheFogUntilItCloses) {
    engine::Environment* env = world->Scenes().FindComponent<engine::Environment>();
    ASSERT_NE(env, nullptr);
    Ui().ShowPanel(PanelType::PropertyPanel);
    EXPECT_FALSE(env->fog);
    EXPECT_EQ(game::GameFlow::Instance()->CurrentState(), game::GameState::Pause);
    // A notice over it and closed again: the panel keeps the game paused.
    Tips().SetData("t", "m");
    Ui().ShowPanel(PanelType::TipsPanel);
    // Closing the notice uncovers the property panel and not the HUD, so the game state must stay
    // paused instead of resuming with every dialog that closes.
    Tips().SureClick();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::PropertyPanel);
    EXPECT_EQ(game::GameFlow::Instance()->CurrentState(), game::GameState::Pause);
    // Now the panel itself closes. The HUD lies beneath, so the fog returns and the pause ends.
    Ui().HidePanel();
    EXPECT_TRUE(env->fog);
    EXPECT_NE(game::GameFlow::Instance()->CurrentState(), game::GameState::Pause);
}

// Keeps the delta of each update, so a test can compare both how many updates reached the page and
// what time each one was given.
class RecordingPage : public game::BasePage {
  public:
    DINO_TYPE_NAME(RecordingPage)
    std::vector<float> updates;
    void PageUpdate(float dt) override { updates.push_back(dt); }
};

TEST_F(PagesTest, PagesAreUpdatedOnEveryFifthFrameWithThatFramesDelta) {
    engine::GameObject* object = Property().pageContainer->GetScene()->CreateGameObject("Recording");
    auto* page = object->AddComponent<RecordingPage>();
    // Added at the end of the panel's own list, so the panel updates it along with its real pages.
    // It has to stay the last entry until it is removed below.
    Property().pages.push_back(page);
    std::vector<float> expected;
    for (int frame = 0; frame <= 12; ++frame) {
        // Each frame gets a different delta, so a wrong frame or a sum would be noticed: frame 5
        // must pass on its own 0.06 and not the 0.2 that frames 1 to 5 add up to.
        const float dt = 0.01f * static_cast<float>(frame + 1);
        // Called directly with a chosen frame number, so the test does not depend on how many
        // frames the game has already run.
        Property().AfterFrame(frame, dt);
        if (frame % 5 == 0) expected.push_back(dt);
    }
    EXPECT_EQ(page->updates, expected) << "frames 0, 5 and 10, each with its own delta";
    // Takes the recording page out again, so the panel is left with the pages it had before.
    Property().pages.pop_back();
}

TEST_F(PagesTest, APropertyRowShowsWhatItsPointsAddAndHowManyTheyAre) {
    struct Case {
        game::PropertyType type;
        int points;
        const char* extra;
        const char* value;
    };
    // The same 3 points read +5 for one property and +15 for another, so the gain depends on the
    // type, while the second text shows the points themselves. Zero points still show a signed
    // "+0".
    const Case cases[] = {
        {game::PropertyType::Hp, 3, "+5", "3"},
        {game::PropertyType::Energy, 3, "+15", "3"},
        {game::PropertyType::Hp, 0, "+0", "0"},
        {game::PropertyType::Atk, 0, "+0", "0"},
    };
    game::DinosaurPage* page = game::DinosaurPage::Instance();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->propertyItems.size(), 3u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::EnumName(c.type)) + " " + std::to_string(c.points));
        const int p = c.points;
        // Level 10 gives 9 points, so spending 3 is allowed. Only the tested property gets them,
        // so a row that read another property would show 0.
        SetSpent(10, c.type == game::PropertyType::Hp ? p : 0, c.type == game::PropertyType::Atk ? p : 0,
                 c.type == game::PropertyType::Energy ? p : 0);
        // The property types count from 1 and the list from 0.
        game::PropertyItem* row = page->propertyItems[static_cast<std::size_t>(c.type) - 1];
        // SetSpent changed only the data; this call makes the row read it again.
        row->SetData(static_cast<int>(c.type));
        EXPECT_EQ(Text(row->extraValueText), c.extra);
        EXPECT_EQ(Text(row->propertyValueText), c.value);
        EXPECT_EQ(Text(row->propertyNameText),
                  game::Localized(game::SelfPropertyData::Instance().GetName(static_cast<int>(c.type))));
    }
}

TEST_F(PagesTest, AddingAPointWithoutOneLeftShowsTheNoticeAndChangesNothing) {
    // A level 1 dinosaur has 1 - 1 = 0 points to spend.
    SetSpent(1, 0, 0, 0);
    Ui().ShowPanel(PanelType::PropertyPanel);
    game::DinosaurPage* page = game::DinosaurPage::Instance();
    page->propertyItems[0]->addBtn->Press();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::TipsPanel);
    EXPECT_EQ(Tips().Tips(), game::Localized("CantAddPropertyPoint"));
    EXPECT_EQ(Tips().Title(), game::Localized("强化点数"));
    // The notice only informs, so it comes without a cancel button.
    EXPECT_FALSE(Tips().cancleTran->ActiveSelf());
    const game::SelfDinosaurInfoParam& self = game::PlayerData::Instance().playerData.selfDinosaurInfo;
    // All three are set to 0 above, so a sum of 0 shows that the refused press spent nothing on
    // any property.
    EXPECT_EQ(self.curHpProperty + self.curAtkProperty + self.curEnergyProperty, 0);
    Tips().SureClick();
    EXPECT_EQ(Ui().curUIPanelType, PanelType::PropertyPanel);
}

TEST_F(PagesTest, AddingAPointSpendsItOnTheRowsPropertyAndRefreshesTheDinosaur) {
    SetSpent(3, 0, 0, 0);  // two points to spend
    game::SelfAnimal* player = game::CharacterMgr::Instance()->GetSelfAnimal();
    ASSERT_NE(player, nullptr);
    // Taken before the point is spent, as the base for the comparison at the end.
    const float attackBefore = player->ap;
    Ui().ShowPanel(PanelType::PropertyPanel);
    game::DinosaurPage* page = game::DinosaurPage::Instance();
    // Level 3 with nothing spent leaves 3 - 1 = 2 points; the press below brings that to 1.
    EXPECT_EQ(Text(page->propertyPointText), "2");
    EXPECT_EQ(Text(page->playerLevelText), game::Localized("等级") + ":3");
    page->propertyItems[1]->addBtn->Press();  // attack
    const game::SelfDinosaurInfoParam& self = game::PlayerData::Instance().playerData.selfDinosaurInfo;
    EXPECT_EQ(self.curAtkProperty, 1);
    EXPECT_EQ(Text(page->propertyPointText), "1");
    EXPECT_EQ(Text(page->propertyItems[1]->propertyValueText), "1");
    // The fifth row shows the attack. The expected number is fetched after the press, so the row
    // has to be up to date by then.
    EXPECT_EQ(Text(page->dinosaurInfoItems[4]->maxValueText),
              std::to_string(game::DataManager::Instance().GetSelfAttackValue(3)));
    EXPECT_FLOAT_EQ(player->ap,
                    attackBefore + static_cast<float>(game::DataManager::Instance().GetAddAttack(1)))
        << "the dinosaur recomputed its attack with the new point";
}

TEST_F(PagesTest, AnInfoRowShowsTheCurrentValueWithoutTrailingZerosAndItsMaximum) {
    game::SelfAnimal* player = game::CharacterMgr::Instance()->GetSelfAnimal();
    ASSERT_NE(player, nullptr);
    game::DinosaurPage* page = game::DinosaurPage::Instance();
    ASSERT_EQ(page->dinosaurInfoItems.size(), 5u);
    // One value with a fraction and one without: 87.5 must keep its decimal, and 90 must not turn
    // into 90.0.
    player->SetCurHunger(87.5f);
    player->SetCurThirsty(90.0f);
    struct Case {
        int index;
        std::string value;
        std::string maximum;
    };
    const int level = game::PlayerData::Instance().PlayerLevel();
    // The slash belongs to the current value's text, and the maximum stands in a text of its own.
    // The maximum health depends on the level, while the maximum energy is asked for without one.
    // The fifth row, the attack, is left to the test that adds a point.
    const Case cases[] = {
        {1, engine::FormatGeneral(player->curHp()) + "/",
         std::to_string(game::DataManager::Instance().GetSelfMaxHpValue(level))},
        {2, engine::FormatGeneral(player->curEnergy()) + "/",
         std::to_string(game::DataManager::Instance().GetSelfMaxEnergyValue())},
        {3, "87.5/", "100"},
        {4, "90/", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Rows are numbered from 1 and the list counts from 0. The row is filled again because the
        // hunger and thirst were changed just above.
        game::DinosaurInfoItem* row = page->dinosaurInfoItems[static_cast<std::size_t>(c.index) - 1];
        row->SetData(c.index);
        EXPECT_EQ(Text(row->valueText), c.value);
        EXPECT_EQ(Text(row->maxValueText), c.maximum);
        EXPECT_EQ(row->TooltipText(), game::Localized("InfoDesc_" + std::to_string(c.index)));
    }
    // Holding a row shows its explanation in the tool-tip box, beside the row.
    game::DinosaurInfoItem* thirst = page->dinosaurInfoItems[3];
    ASSERT_NE(thirst->tipsEventTrigger, nullptr);
    ASSERT_NE(game::ToolTipsUI::Instance, nullptr);
    // The trigger is called directly, without a real pointer or a frame; the box must appear on
    // the press and go away on the release.
    thirst->tipsEventTrigger->OnPointerDown();
    EXPECT_TRUE(game::ToolTipsUI::Instance->Owner().ActiveSelf());
    EXPECT_EQ(Text(game::ToolTipsUI::Instance->contentText), game::Localized("InfoDesc_4"));
    // The box's local position is set from the row's position less a fixed offset. Both sides are
    // cut to two components below, so the depth does not count.
    const glm::vec3 expectedAt = thirst->GetTransform().Position() - game::DinosaurInfoItem::kTooltipOffset;
    EXPECT_EQ(glm::vec2(game::ToolTipsUI::Instance->GetTransform().LocalPosition()), glm::vec2(expectedAt));
    thirst->tipsEventTrigger->OnPointerUp();
    EXPECT_FALSE(game::ToolTipsUI::Instance->Owner().ActiveSelf());
    // An index outside the table leaves the values as they were.
    game::DinosaurInfoItem* row = page->dinosaurInfoItems[0];
    const std::string before = Text(row->valueText);
    // There are five rows, so 9 names none of them; the call must return without clearing the
    // texts.
    row->SetData(9);
    EXPECT_EQ(Text(row->valueText), before);
}

TEST_F(PagesTest, TheActionEntriesOfTheIntroductionGetTheSmallIcon) {
    game::DescPage* page = game::DescPage::Instance();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->skillDescs.size(), 8u);
    for (const game::SkillDescItem* item : page->skillDescs) {
        SCOPED_TRACE(item->id);
        const auto* rect = item->icon->Owner().GetComponent<engine::RectTransform>();
        // Entries 6 to 8 are the actions, with an icon of 65 by 65 raised by 5. For the others
        // only that size is ruled out, so their layout is free to use any different one.
        if (item->id >= 6) {
            EXPECT_EQ(rect->sizeDelta, glm::vec2(65.0f, 65.0f));
            EXPECT_EQ(rect->anchoredPosition, glm::vec2(0.0f, 5.0f));
        } else {
            EXPECT_NE(rect->sizeDelta, glm::vec2(65.0f, 65.0f));
        }
    }
    // Choosing an entry moves the glow onto it and shows its texts.
    Ui().ShowPanel(PanelType::PropertyPanel);
    Property().ChangeTab(4);
    // List index 6 is the entry with id 7, as curSkillID and the key of the text confirm.
    page->skillDescs[6]->button->Press();
    EXPECT_EQ(page->curSkillID, 7);
    // The glow is a single object that is moved under the chosen entry, so its parent tells which
    // entry is marked.
    EXPECT_EQ(page->glow->Parent(), &page->skillDescs[6]->Owner());
    EXPECT_TRUE(page->glow->ActiveSelf());
    // The table's text holds escapes, so the page has to pass it through UnescapeText before
    // showing it.
    EXPECT_EQ(Text(page->desc1), game::UnescapeText(game::Localized("SkillDesc1_7")));
}

TEST_F(PagesTest, QualityFromHighToLowIsStoredOnceAndAVolumeIsSavedAtOnceButTheCameraIsNot) {
    Ui().ShowPanel(PanelType::PropertyPanel);
    Property().EnterSettingPage();
    game::SettingPage& page = Settings();
    // A clock moved by hand: the page reads it through nowTicks, so no time passes between two
    // changes unless the test adds it.
    std::int64_t now = 50'000'000;
    page.nowTicks = [&now] { return now; };
    game::SettingData& settings = game::SettingData::Instance();
    ASSERT_EQ(page.qualityToggleList.size(), 3u);
    ASSERT_EQ(page.cameraToggleList.size(), 2u);
    settings.SetPlayerSettingQualityLevel(game::DevicesQualityLevel::High);
    // Showing the page again makes its toggles follow the stored level. It must come before the
    // subscription below, so that only the changes made by the test are counted.
    page.Show();
    ASSERT_TRUE(page.qualityToggleList[2]->IsOn());
    std::vector<game::DevicesQualityLevel> stored;
    settings.QualityOnChange.Subscribe(
        [&stored](game::DevicesQualityLevel level) { stored.push_back(level); });
    page.qualityToggleList[0]->SetIsOn(true);  // high goes off, low comes on: two changes
    // The clock has not moved between the two toggle changes, so the second one falls within the
    // guard time and is not stored.
    EXPECT_EQ(stored, std::vector<game::DevicesQualityLevel>{game::DevicesQualityLevel::Low});
    // Exactly the guard time is added, so a change right on the boundary has to count already.
    now += game::SettingPage::kQualityGuardTicks;
    page.qualityToggleList[1]->SetIsOn(true);
    EXPECT_EQ(stored.back(), game::DevicesQualityLevel::Mid) << "a tenth of a second later a change counts";

    // Parses the file again on each call, so the checks see what is on disk and not what the
    // settings hold in memory.
    const auto saved = [this] {
        return nlohmann::json::parse(testing_support::ReadText(DataDir() / "SettingJsonData"));
    };
    // 0.25 and 0.5 are exact in binary, so writing them to the file and reading them back costs no
    // precision.
    page.musicSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(saved()["musicVol"].get<float>(), 0.25f);
    page.soundSlider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(saved()["soundVol"].get<float>(), 0.5f);
    // Read after both volume saves, so it is the camera value of the latest file; the toggle below
    // must change the setting in memory and leave this as it is.
    const int cameraBefore = saved()["cameraVisual"].get<int>();
    page.cameraToggleList[1]->SetIsOn(true);
    EXPECT_EQ(settings.settingData.cameraVisual, game::CameraVisual::Lock);
    EXPECT_EQ(saved()["cameraVisual"].get<int>(), cameraBefore) << "the camera waits for the next save point";
}

TEST_F(PagesTest, TheLanguageDropDownRecaptionsTheOpenScreens) {
    Ui().ShowPanel(PanelType::PropertyPanel);
    Property().EnterSettingPage();
    game::SettingPage& page = Settings();
    ASSERT_NE(page.languageDropDown, nullptr);
    for (const game::LanguageType language : {game::LanguageType::EN, game::LanguageType::CN}) {
        SCOPED_TRACE(game::EnumName(language));
        // The drop-down's index is the number of the language itself, so the options have to stand
        // in the order of LanguageType.
        page.languageDropDown->SetValue(static_cast<int>(language));
        EXPECT_EQ(game::LocalizationManager::Instance().curLanguage, language);
        EXPECT_EQ(Text(page.musicTitle), game::Localized("音乐"));
        // This label belongs to the panel's tabs and not to the settings page, so it shows that
        // the switch reaches beyond the page that caused it.
        auto* tabLabel = Property().toggles[5]->Owner().FindChild("Label")->GetComponent<engine::UiText>();
        EXPECT_EQ(Text(tabLabel), game::Localized("设置"));
        // The options are captions too and get rewritten by the switch; the selected index must
        // come through that unchanged.
        EXPECT_EQ(page.languageDropDown->Value(), static_cast<int>(language));
    }
    // The loop ends in Chinese, so the names of both languages are expected in Chinese here.
    EXPECT_EQ(page.languageDropDown->options,
              (std::vector<std::string>{game::Localized("CN"), game::Localized("EN")}));
}

TEST(ScreenText, EscapesNumbersAndFormats) {
    struct Unescape {
        const char* in;
        const char* out;
    };
    const Unescape unescapes[] = {
        {"plain", "plain"}, {"a\\nb", "a\nb"},  {"tab\\there", "tab\there"}, {"back\\\\slash", "back\\slash"},
        {"dot\\.", "dot."}, {"end\\", "end\\"}, {"\\u4e2d", "中"},           {"\\x41\\xZ", "AxZ"},
    };
    for (const Unescape& c : unescapes)
        EXPECT_EQ(game::UnescapeText(c.in), c.out) << c.in;
    struct Number {
        float in;
        const char* out;
    };
    // Negative zero must not show its sign, and 0.1f must not show the digits of its inexact
    // binary value.
    const Number numbers[] = {{87.5f, "87.5"}, {90.0f, "90"}, {0.0f, "0"},
                              {-0.0f, "0"},    {0.1f, "0.1"}, {104.0f, "104"}};
    for (const Number& c : numbers)
        EXPECT_EQ(engine::FormatGeneral(c.in), c.out) << c.in;
    EXPECT_EQ(engine::Format("{0}:{1}", "Lv", 3), "Lv:3");
    // The number in the braces picks the argument, so the order may differ from that of the
    // arguments. {2} has no argument here and stays in the text as written.
    EXPECT_EQ(engine::Format("{1}{0}{2}", "a", "b"), "ba{2}");
}

}  // namespace
