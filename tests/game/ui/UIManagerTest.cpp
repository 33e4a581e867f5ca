// The panel manager: the loading routine, the stack, the layers, the info-bar rule, the guide
// panel outside the stack, the wait overlay, and the sound forms of a bad configuration.
#include "PanelFixture.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/data/BuildSetting.h"
#include "game/data/PlayerData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace ui_test {

// Holds the call log pointer shared by the recording panels; the fixture points it at its own list
// in SetUp and clears it in TearDown. A typical test writes prefabs and builds a world with
// MakePanels, loads a list, then shows or hides panels and compares the stack, the current type,
// the active objects and the recorded calls. Load empties the record, so later comparisons leave
// out the Init calls; tests about the loading itself call Init on the manager directly. The
// start-up list belongs to a shared instance, so each loading test sets its own.
std::vector<std::string>* RecordingPanel::log = nullptr;

namespace {

using game::PanelLayerType;
using game::PanelType;

// Builds no world in SetUp: ui stays null until a test calls MakePanels with the prefabs it wants.
class UIManagerTest : public PanelFixture {};

TEST_F(UIManagerTest, LoadsOnePanelPerFrameAndFinishesInTheFrameOfTheLastCount) {
    MakePanels({PanelType::MainUIPanel, PanelType::InfoPanel, PanelType::TipsPanel});
    // Set by hand instead of through Load, which would run the frames to the end and clear the
    // recorded Init calls.
    game::UIPanelData::Instance().MainSceneUIList = {{PanelType::MainUIPanel, PanelLayerType::Dialog1},
                                                     {PanelType::InfoPanel, PanelLayerType::Dialog1},
                                                     {PanelType::TipsPanel, PanelLayerType::PopPanel}};
    ui->Init();
    // The routine's first step runs at once: the first panel exists, nothing counted yet.
    EXPECT_EQ(ui->loadingPanelCount, 3);
    EXPECT_EQ(ui->loadingPanelIndex, 0);
    EXPECT_EQ(ui->panelDict.size(), 1u);
    // Each frame counts the panel made before it and makes the next, so the dictionary runs one
    // ahead of the index until the list ends: 2 panels at index 1, 3 at index 2, and still 3 at
    // index 3. Loading is complete only with that last count.
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_FALSE(ui->IsLoaded()) << "before frame " << frame;
        world->Loop().RunFrames(1);
        EXPECT_EQ(ui->loadingPanelIndex, frame);
        EXPECT_EQ(ui->panelDict.size(), static_cast<std::size_t>(std::min(frame + 1, 3)));
    }
    EXPECT_TRUE(ui->IsLoaded());
    EXPECT_EQ(calls, (std::vector<std::string>{"MainUIPanel.Init", "InfoPanel.Init", "TipsPanel.Init"}))
        << "each panel is initialised once, and none is shown or hidden through its own calls";
}

TEST_F(UIManagerTest, AnEmptyListFinishesInTheFrameTheRoutineStarts) {
    MakePanels({});
    int finished = 0;
    // Subscribed before Init, because with an empty list the event is raised inside that call and
    // a later listener would miss it.
    ui->loadingFinishEvent.Subscribe([&] { ++finished; });
    game::UIPanelData::Instance().MainSceneUIList.clear();
    ui->Init();
    EXPECT_EQ(ui->loadingPanelCount, 0);
    EXPECT_EQ(ui->loadingPanelIndex, 0);
    EXPECT_TRUE(ui->IsLoaded());
    EXPECT_EQ(finished, 1);
}

TEST_F(UIManagerTest, ALoadedPanelSitsOnItsLayerStampedInitialisedAndHidden) {
    LoadUsualPanels();
    struct Case {
        PanelType type;
        const char* layer;
    };
    // One panel for each layer that the usual set uses.
    const Case cases[] = {{PanelType::MainUIPanel, "Dialog1"},
                          {PanelType::GameEndPanel, "Dialog2"},
                          {PanelType::TipsPanel, "PopPanel"},
                          {PanelType::GuidePanel, "Guide"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(game::EnumName(c.type));
        game::BasePanel* panel = ui->panelDict.at(c.type);
        ASSERT_NE(panel->Owner().Parent(), nullptr);
        EXPECT_EQ(panel->Owner().Parent()->Name(), c.layer);
        // RecordingPanel builds its log entries from the object's name, so the expected strings in
        // the other tests rely on this too.
        EXPECT_EQ(panel->Owner().Name(), game::EnumName(c.type));
        EXPECT_EQ(panel->selfPanelType, c.type);
        EXPECT_EQ(game::EnumName(panel->selfPanelLayerType), c.layer);
        EXPECT_EQ(game::EnumName(ui->panelLayerDict.at(c.type)), c.layer);
        EXPECT_FALSE(panel->Owner().ActiveSelf());
        EXPECT_EQ(panel->GetTransform().LocalScale(), glm::vec3(1.0f));
    }
    EXPECT_EQ(ui->infoPanel, ui->panelDict.at(PanelType::InfoPanel));
    // Loading only prepares the panels; nothing is open until the first ShowPanel.
    EXPECT_TRUE(ui->panelStack.empty());
    EXPECT_EQ(ui->curUIPanelType, PanelType::None);
}

TEST_F(UIManagerTest, ABadEntryIsLoggedOnceAndSkippedAndTheLoadingStillCompletes) {
    // A world is built for each case from its prefabs, and its list is loaded. The line is the log
    // text expected exactly once.
    struct Case {
        const char* name;
        std::vector<PanelType> prefabs;
        std::vector<std::pair<PanelType, PanelLayerType>> list;
        const char* line;
        PanelType left;  // the type that ends up without a panel, or None
    };
    // SettingPanel has no prefab anywhere (the settings are a page of the property panel).
    const Case cases[] = {
        {"missing prefab",
         {PanelType::MainUIPanel, PanelType::InfoPanel},
         {{PanelType::MainUIPanel, PanelLayerType::Dialog1},
          {PanelType::SettingPanel, PanelLayerType::Dialog2},
          {PanelType::InfoPanel, PanelLayerType::Dialog1}},
         "UI/Panel/SettingPanel load fail",
         PanelType::SettingPanel},
        {"listed twice",
         {PanelType::MainUIPanel, PanelType::InfoPanel},
         {{PanelType::MainUIPanel, PanelLayerType::Dialog1},
          {PanelType::InfoPanel, PanelLayerType::Dialog1},
          {PanelType::MainUIPanel, PanelLayerType::PopPanel}},
         "MainUIPanel is listed twice",
         PanelType::None},
        {"missing and listed twice",
         {PanelType::InfoPanel},
         {{PanelType::SettingPanel, PanelLayerType::PopPanel},
          {PanelType::InfoPanel, PanelLayerType::Dialog1},
          {PanelType::SettingPanel, PanelLayerType::PopPanel}},
         "UI/Panel/SettingPanel load fail",
         PanelType::SettingPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary folder outlives the world, so prefabs written for the previous case would
        // still be found here.
        std::filesystem::remove_all(panels.Path() / "Prefab");
        // A new capture for each case, opened before the loading, keeps the count of one from
        // including lines of earlier cases.
        engine::LogCapture log;
        MakePanels(c.prefabs);
        Load(c.list);
        EXPECT_TRUE(ui->IsLoaded());
        // A skipped entry is counted like a good one. If it were not, the index would stop at 2 of
        // 3 and loading would never finish.
        EXPECT_EQ(ui->loadingPanelIndex, 3);
        EXPECT_EQ(ui->loadingPanelCount, 3);
        // In the third case the missing type is tried at two places in the list, yet the failure
        // is still logged only once.
        EXPECT_EQ(log.CountContaining(c.line), 1u);
        // The first entry of a type listed twice keeps its layer.
        if (c.left == PanelType::None) {
            // The third entry asks for PopPanel, but the panel made from the first entry stays on
            // Dialog1.
            EXPECT_EQ(ui->panelDict.at(PanelType::MainUIPanel)->selfPanelLayerType, PanelLayerType::Dialog1);
        } else {
            EXPECT_EQ(ui->panelDict.count(c.left), 0u);
            // Showing it later changes nothing and says nothing more.
            ui->ShowPanel(PanelType::InfoPanel);
            // The info panel was opened first, so there is a stack and a current type that a
            // failed show could disturb.
            ui->ShowPanel(c.left);
            EXPECT_EQ(log.CountContaining(c.line), 1u);
            EXPECT_EQ(Stack(), (std::vector<PanelType>{PanelType::InfoPanel}));
            EXPECT_EQ(ui->curUIPanelType, PanelType::InfoPanel);
        }
        // Ends this case's world before the next MakePanels builds another. From here ui points at
        // nothing valid until MakePanels sets it again.
        world.reset();
    }
}

TEST_F(UIManagerTest, APrefabWithoutAPanelComponentIsLeftOut) {
    // Written by hand because MakePanels puts a RecordingPanel into each prefab it writes.
    // TipsPanel is therefore left out of the call below, which would overwrite this file.
    panels.Write("Prefab/UI/Panel/TipsPanel.json", R"({"name": "TipsPanel", "components": []})");
    engine::LogCapture log;
    MakePanels({PanelType::InfoPanel});
    Load({{PanelType::TipsPanel, PanelLayerType::PopPanel}, {PanelType::InfoPanel, PanelLayerType::Dialog1}});
    EXPECT_TRUE(ui->IsLoaded());
    EXPECT_EQ(ui->panelDict.count(PanelType::TipsPanel), 0u);
    EXPECT_EQ(log.CountContaining("UI/Panel/TipsPanel] has no panel component"), 1u);
    // A prefab that loaded but was rejected behaves like a missing one: showing it pushes nothing.
    ui->ShowPanel(PanelType::TipsPanel);
    EXPECT_TRUE(ui->panelStack.empty());
}

// The stack as a table: each step is one call, then the stack, the current type, which panels
// are active and the calls the panels saw.
TEST_F(UIManagerTest, TheStackFollowsShowAndHide) {
    LoadUsualPanels();
    enum class Op { Show, Hide };
    // The stack is listed from bottom to top. A Hide takes no panel, since it closes the top one,
    // so its type is None.
    struct Step {
        Op op;
        PanelType type;
        std::vector<PanelType> stack;
        PanelType current;
        std::vector<PanelType> active;
        std::vector<std::string> calls;
    };
    // Short names keep each row of the table readable. The info panel is among them although no
    // step pushes it: it follows the type on top.
    const PanelType M = PanelType::MainUIPanel, G = PanelType::GameUIPanel, P = PanelType::PropertyPanel,
                    I = PanelType::InfoPanel, E = PanelType::GameEndPanel, T = PanelType::TipsPanel,
                    A = PanelType::MissionAccomplishPanel, None = PanelType::None;
    // Showing first hides the old top, unless the new panel is on PopPanel, then calls the info
    // bar's Show or Hide, then shows the new panel. Hiding calls Hide on the top, OnResume on the
    // one below, then the info bar. OnResume also makes a hidden panel active again, as when
    // PropertyPanel returns after the end screen closes. The info bar is called even when its
    // state does not change.
    const Step steps[] = {
        // Closing with nothing open does nothing.
        {Op::Hide, None, {}, None, {}, {}},
        {Op::Show, M, {M}, M, {M, I}, {"InfoPanel.Show", "MainUIPanel.Show"}},
        {Op::Show, G, {M, G}, G, {G, I}, {"MainUIPanel.Hide", "InfoPanel.Show", "GameUIPanel.Show"}},
        // A PopPanel panel leaves the HUD active; the info bar goes.
        {Op::Show, A, {M, G, A}, A, {G, A}, {"InfoPanel.Hide", "MissionAccomplishPanel.Show"}},
        {Op::Show, T, {M, G, A, T}, T, {G, A, T}, {"InfoPanel.Hide", "TipsPanel.Show"}},
        {Op::Hide,
         None,
         {M, G, A},
         A,
         {G, A},
         {"TipsPanel.Hide", "MissionAccomplishPanel.OnResume", "InfoPanel.Hide"}},
        // Closing it resumes the HUD anyway, and the info bar comes back.
        {Op::Hide,
         None,
         {M, G},
         G,
         {G, I},
         {"MissionAccomplishPanel.Hide", "GameUIPanel.OnResume", "InfoPanel.Show"}},
        {Op::Show, P, {M, G, P}, P, {P, I}, {"GameUIPanel.Hide", "InfoPanel.Show", "PropertyPanel.Show"}},
        {Op::Show, E, {M, G, P, E}, E, {E}, {"PropertyPanel.Hide", "InfoPanel.Hide", "GameEndPanel.Show"}},
        // A panel already in the stack is pushed again: two closes are needed for both.
        {Op::Show,
         G,
         {M, G, P, E, G},
         G,
         {G, I},
         {"GameEndPanel.Hide", "InfoPanel.Show", "GameUIPanel.Show"}},
        {Op::Hide,
         None,
         {M, G, P, E},
         E,
         {E},
         {"GameUIPanel.Hide", "GameEndPanel.OnResume", "InfoPanel.Hide"}},
        {Op::Hide,
         None,
         {M, G, P},
         P,
         {P, I},
         {"GameEndPanel.Hide", "PropertyPanel.OnResume", "InfoPanel.Show"}},
        {Op::Hide, None, {M, G}, G, {G, I}, {"PropertyPanel.Hide", "GameUIPanel.OnResume", "InfoPanel.Show"}},
        {Op::Hide, None, {M}, M, {M, I}, {"GameUIPanel.Hide", "MainUIPanel.OnResume", "InfoPanel.Show"}},
        // Emptying the stack leaves the current type and the info bar as they were.
        {Op::Hide, None, {}, M, {I}, {"MainUIPanel.Hide"}},
        {Op::Hide, None, {}, M, {I}, {}},
    };
    // All seven are checked at each step, so a panel wrongly left active is noticed as well as one
    // wrongly hidden.
    const PanelType all[] = {M, G, P, I, E, T, A};
    int index = 0;
    // The steps build on each other: each starts from the stack the previous one left, so a row
    // cannot be moved or removed alone. GameUIPanel, for example, is in the stack twice after its
    // second Show; closing the upper entry deactivates it, and the lower entry brings it back two
    // closes later.
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        // Cleared for each step, so a row lists only the calls that its own step causes.
        calls.clear();
        if (s.op == Op::Show) {
            ui->ShowPanel(s.type);
        } else {
            ui->HidePanel();
        }
        EXPECT_EQ(Stack(), s.stack);
        EXPECT_EQ(ui->curUIPanelType, s.current);
        for (PanelType type : all) {
            const bool expected = std::find(s.active.begin(), s.active.end(), type) != s.active.end();
            EXPECT_EQ(Active(type), expected) << game::EnumName(type);
        }
        EXPECT_EQ(calls, s.calls);
    }
}

TEST_F(UIManagerTest, TheGuidePanelIsShownOutsideTheStack) {
    LoadUsualPanels();
    ui->ShowPanel(PanelType::GameUIPanel);
    calls.clear();
    // The single recorded call shows that neither the HUD nor the info bar is told anything,
    // unlike when a stacked panel opens.
    ui->ShowPanel(PanelType::GuidePanel);
    EXPECT_EQ(Stack(), (std::vector<PanelType>{PanelType::GameUIPanel}));
    EXPECT_EQ(ui->curUIPanelType, PanelType::GameUIPanel);
    EXPECT_TRUE(Active(PanelType::GameUIPanel));
    EXPECT_TRUE(Active(PanelType::InfoPanel));
    EXPECT_TRUE(ui->GetGuidePanelState());
    EXPECT_EQ(calls, (std::vector<std::string>{"GuidePanel.Show"}));
    // The guide panel needs its own call to close, since HidePanel acts on the top of the stack,
    // which here is the HUD.
    ui->HideGuidePanel();
    EXPECT_FALSE(ui->GetGuidePanelState());
    EXPECT_EQ(Stack(), (std::vector<PanelType>{PanelType::GameUIPanel}));
}

TEST_F(UIManagerTest, TheInfoBarRuleNamesThreePanels) {
    // Goes through raw values instead of a list of names, so the types that must answer false are
    // covered as well as the three that answer true.
    for (int value = 0; value <= 14; ++value) {
        const auto type = static_cast<PanelType>(value);
        const bool shown = type == PanelType::MainUIPanel || type == PanelType::GameUIPanel ||
                           type == PanelType::PropertyPanel;
        EXPECT_EQ(game::UIManager::GetInfoPanelState(type), shown) << game::EnumName(type);
    }
    EXPECT_FALSE(game::UIManager::GetInfoPanelState(PanelType::None));
}

TEST_F(UIManagerTest, TheInfoBarAskedForBeforeItExistsIsAnErrorAndNothingElse) {
    // No info panel is made or listed, while MainUIPanel is one of the types that ask for it, so
    // the show runs into the absent bar.
    MakePanels({PanelType::MainUIPanel});
    Load({{PanelType::MainUIPanel, PanelLayerType::Dialog1}});
    engine::LogCapture log;
    ui->ShowPanel(PanelType::MainUIPanel);
    // The message is matched by its exact characters, so rewording it in the manager breaks this
    // test.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "infoPanel还未生成"));
    EXPECT_TRUE(Active(PanelType::MainUIPanel));
    EXPECT_EQ(ui->curUIPanelType, PanelType::MainUIPanel);
}

TEST_F(UIManagerTest, APanelNeverListedIsMadeOnTheSpotWithoutTheLoadingSetUp) {
    MakePanels({PanelType::InfoPanel, PanelType::CoinGiftPanel});
    // CoinGiftPanel has a prefab but is not in the list, so loading passes it by and the first
    // GetPanel has to make it.
    Load({{PanelType::InfoPanel, PanelLayerType::Dialog1}});
    game::BasePanel* panel = ui->GetPanel(PanelType::CoinGiftPanel);
    ASSERT_NE(panel, nullptr);
    // These four checks are the reverse of what loading does: no type stamped, no layer as parent,
    // not hidden and not initialised.
    EXPECT_EQ(panel->selfPanelType, PanelType::None);
    EXPECT_EQ(panel->Owner().Parent(), nullptr);
    EXPECT_TRUE(panel->Owner().ActiveSelf());
    EXPECT_TRUE(calls.empty()) << "no Init";
    // The second request returns the same panel, so one made on the spot is remembered and not
    // made twice.
    EXPECT_EQ(ui->GetPanel(PanelType::CoinGiftPanel), panel);
}

TEST_F(UIManagerTest, TheWaitOverlayAndTheGuideFlag) {
    MakePanels({});
    Load({});
    // With no panels listed, the overlay still exists and starts hidden: it does not come from the
    // start-up list.
    ASSERT_NE(ui->waitPanel.Get(), nullptr);
    EXPECT_FALSE(ui->waitPanel->ActiveSelf());
    ui->ShowWaitPanel();
    EXPECT_TRUE(ui->waitPanel->ActiveSelf());
    ui->HideWaitPanel();
    EXPECT_FALSE(ui->waitPanel->ActiveSelf());

    // A reference into the shared player data, so the manager's changes are visible through it. It
    // is reset first to drop whatever an earlier test left.
    game::GuideDataParam& guide = game::PlayerData::Instance().playerData.guideInfo;
    guide = {};
    // The flags are the inverse of the argument: turning the guide on clears both, and turning it
    // off sets both.
    ui->SetGuideActive(true);
    EXPECT_FALSE(guide.firstEnterGame);
    EXPECT_FALSE(guide.firstUpgrade);
    ui->SetGuideActive(false);
    EXPECT_TRUE(guide.firstEnterGame);
    EXPECT_TRUE(guide.firstUpgrade);
}

TEST_F(UIManagerTest, TheToolTipBoxIsMadeUnderTheUIRootAfterTheLayers) {
    MakePanels({});
    Load({});
    engine::GameObject* root = world->Scenes().Find(game::kUIRootName);
    ASSERT_NE(root, nullptr);
    engine::GameObject* box = root->FindChild("ToolTipsUI");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->ActiveSelf()) << "hidden until a press shows it";
    // The place is compared by sibling index with the layer object named None, so the order of the
    // root's children matters here.
    EXPECT_GT(box->SiblingIndex(), root->FindChild("None")->SiblingIndex());
}

TEST_F(UIManagerTest, GetPanelLayerTypeLooksInTheStartUpListThenTheOther) {
    MakePanels({});
    // A local object, so the lists set below do not touch the shared configuration.
    game::UIPanelData data;
    // TipsPanel appears three times with different layers: PopPanel is right only if the start-up
    // list is searched first and its first match wins. CoinGiftPanel is only in the other list,
    // and GameEndPanel is in neither.
    data.MainSceneUIList = {{PanelType::TipsPanel, PanelLayerType::PopPanel},
                            {PanelType::TipsPanel, PanelLayerType::Dialog2}};
    data.GameSceneUIList = {{PanelType::TipsPanel, PanelLayerType::Guide},
                            {PanelType::CoinGiftPanel, PanelLayerType::Dialog1}};
    EXPECT_EQ(data.GetPanelLayerType(PanelType::TipsPanel), PanelLayerType::PopPanel);
    EXPECT_EQ(data.GetPanelLayerType(PanelType::CoinGiftPanel), PanelLayerType::Dialog1);
    EXPECT_EQ(data.GetPanelLayerType(PanelType::GameEndPanel), PanelLayerType::None);
    // Pins the number behind the not-found answer: it is 16, so a layer value of zero does not
    // mean None.
    EXPECT_EQ(static_cast<int>(data.GetPanelLayerType(PanelType::GameEndPanel)), 16);
}

}  // namespace
}  // namespace ui_test
