// The loading screen over the panel manager's counters, moved by hand: the bar follows the
// loaded share by at most one step and never goes back, fills at its own pace once everything is
// loaded, and at the end hands over to the start screen once only; its texts come from the
// localization table and the tip table.
#include "game/core/GameCoreFixture.h"
#include "game/ui/LayoutChecks.h"
#include "game/ui/PanelFixture.h"

#include "SkipOrFail.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextRenderer.h"
#include "game/data/tables/LoadingTipData.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/data/LocalizationManager.h"
#include "game/screens/LoadingPanel.h"
#include "game/screens/ScreenComponents.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using game::PanelType;

// Tests here play the part of the loader: they write the panel manager's count and index, run
// frames, and read back the bar, the texts and the panels shown. MakeScreen has to come before
// Start, because it builds the world and sets the pointer the other helpers use. Start then resets
// the counters and begins the loading, which ends by hiding the screen and showing the start
// screen. A second fixture further down runs the whole game instead, to check language switches
// and the fit of the tips in the real layout.
class LoadingPanelTest : public ui_test::PanelFixture {
  protected:
    /// The panel manager with a recording start screen, and the loading screen under its root.
    void MakeScreen() {
        // Some tests call MakeScreen again for each case. The former world goes first, and the
        // loading pointer is not valid again until the new screen is assigned below.
        world.reset();
        MakePanels({PanelType::MainUIPanel});
        game::RegisterScreenComponents(world->Components());
        engine::Scene& scene = world->Scenes().ActiveScene();
        engine::GameObject* object = scene.CreateGameObject("LoadingPanel", scene.Find(game::kUIRootName));
        object->AddComponent<engine::RectTransform>()->Stretch();
        loading = object->AddComponent<game::LoadingPanel>();
        // Hidden at first, so a screen seen after Start was shown by the loading itself.
        object->SetActive(false);
        ui->LoadingPanel.Reset(object);
    }
    /// Starts the loading with count panels to load.
    void Start(int count) {
        // Both counters are set before the call below, since starting already runs a first step
        // that depends on them. A count of 0 means there is nothing to wait for.
        ui->loadingPanelCount = count;
        ui->loadingPanelIndex = 0;
        loading->StartLoadUISceneProgress();
    }
    bool ScreenShown() const { return loading->Owner().ActiveInHierarchy(); }
    static std::string Text(const engine::UiText* text) {
        // A missing widget yields a readable mismatch in the comparisons instead of a null access.
        return text != nullptr ? text->text : "(no widget)";
    }

    game::LoadingPanel* loading = nullptr;
};

TEST_F(LoadingPanelTest, TheBarFollowsTheLoadedShareByOneStepAtMostAndNeverGoesBack) {
    struct Case {
        const char* what;
        int count;
        /// Panels loaded after each frame (index = how many are loaded).
        std::function<int(int frame)> loaded;
    };
    // The loader is as fast as one panel a frame, slower (f / 4 is a whole-number division, so the
    // tenth panel arrives at frame 40), or jumps from 0 to 10. Fourteen panels give shares such as
    // 1/14 that are no multiple of the bar's step. The functions may run past the count; the loop
    // cuts them off.
    const std::vector<Case> cases = {
        {"ten panels, one a frame", 10, [](int f) { return f; }},
        {"ten panels, one every fourth frame", 10, [](int f) { return f / 4; }},
        {"ten panels, all at once after three frames", 10, [](int f) { return f >= 3 ? 10 : 0; }},
        {"fourteen panels, one a frame", 14, [](int f) { return f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeScreen();
        Start(c.count);
        float last = loading->ProgressValue();
        // Stays at -1 if no frame has exactly half the panels loaded, as when all ten arrive at
        // once; the check after the loop is then passed over.
        float atFive = -1.0f;
        int frame = 0;
        // The frame limit stops a loading that does not end, and the check on the hidden screen
        // after the loop then reports it.
        while (ScreenShown() && frame < 400) {
            ++frame;
            // Set before the frame runs, so the step in that frame already works with the new
            // share.
            ui->loadingPanelIndex = std::min(c.count, c.loaded(frame));
            world->Loop().RunFrames(1);
            const float bar = loading->ProgressValue();
            const float share = static_cast<float>(ui->loadingPanelIndex) / static_cast<float>(c.count);
            EXPECT_GE(bar, last) << "frame " << frame;
            // The bound holds only while panels are missing: with 3 of 10 loaded the bar may stand
            // at 0.3 + 0.02 = 0.32 at most. Once all are loaded the bar fills at its own pace. The
            // 1e-4 leaves room for the rounding of summed floats.
            if (ui->loadingPanelIndex < c.count)
                EXPECT_LE(bar, share + game::LoadingPanel::kLoadingStep + 1e-4f) << "frame " << frame;
            if (ui->loadingPanelIndex == c.count / 2) atFive = std::max(atFive, bar);
            last = bar;
        }
        // 5 of 10 is 0.5, and one step of 0.02 ahead makes 0.52.
        if (c.count == 10 && atFive >= 0.0f) EXPECT_LE(atFive, 0.52f + 1e-4f) << "after the 5th of 10 panels";
        EXPECT_FALSE(ScreenShown());
        EXPECT_EQ(ui->ShownPanels(), std::vector<PanelType>{PanelType::MainUIPanel});
    }
}

TEST_F(LoadingPanelTest, WithNothingToLoadTheBarFillsInTwentyFiveStepsAndEndsOnTheNext) {
    MakeScreen();
    Start(0);
    // The first step ran at the start: the fill phase began in it.
    int steps = 1;
    while (loading->ProgressValue() < 1.0f && steps < 100) {
        EXPECT_TRUE(ScreenShown());
        world->Loop().RunFrames(1);
        ++steps;
    }
    // 25 fill steps of 0.04 make 1.0: one inside Start and 24 in the frames of the loop.
    EXPECT_EQ(steps, 25);
    EXPECT_EQ(Text(loading->progressUIText), "100%");
    EXPECT_TRUE(ScreenShown()) << "the full bar shows for one frame";
    EXPECT_TRUE(ui->ShownPanels().empty());
    // Reaching 1.0 and ending are separate steps. The hand-over, which hides this screen and shows
    // the start screen, happens in this extra frame.
    world->Loop().RunFrames(1);
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(ui->ShownPanels(), std::vector<PanelType>{PanelType::MainUIPanel});
    EXPECT_FALSE(loading->IsLoading());
}

TEST_F(LoadingPanelTest, ASecondEndDoesNothing) {
    MakeScreen();
    Start(0);
    // After Start's own step, 24 frames fill the bar and one more ends the loading, so 30 are
    // enough.
    world->Loop().RunFrames(30);
    ASSERT_FALSE(ScreenShown());
    ASSERT_EQ(ui->ShownPanels().size(), 1u);
    int ends = 0;
    // Subscribed after the real end, so the counter sees just the two repeated calls below, and 0
    // means that neither raised the event.
    loading->endLoadEvent.Subscribe([&] { ++ends; });
    loading->EndLoadUIScene();
    loading->EndLoadUIScene();
    EXPECT_FALSE(ScreenShown());
    EXPECT_EQ(ui->ShownPanels().size(), 1u) << "the start screen is not shown again";
    EXPECT_EQ(ends, 0);
}

TEST_F(LoadingPanelTest, TextsComeFromTheTablesInTheCurrentLanguage) {
    struct Case {
        game::LanguageType language;
        const char* title;
        const char* loadingText;
    };
    for (const Case& c :
         {Case{game::LanguageType::CN, "提示", "正在加载"}, Case{game::LanguageType::EN, "Tip", "Loading"}}) {
        SCOPED_TRACE(game::EnumName(c.language));
        MakeScreen();
        // Set before Start, so the texts written at the start are already in this language.
        game::LocalizationManager::Instance().SetLanguage(c.language);
        Start(10);
        EXPECT_EQ(Text(loading->title), c.title);
        EXPECT_EQ(Text(loading->sliderText), c.loadingText);
        EXPECT_EQ(Text(loading->sliderTips), game::LocalizationManager::Instance().GetText("LoadingTip"));
        // With none of the ten panels loaded the number is a bare "0", without the percent sign
        // that the later "34%" has.
        EXPECT_EQ(Text(loading->progressUIText), "0");
        EXPECT_FALSE(Text(loading->tipText).empty());
        ui->loadingPanelIndex = 10;
        world->Loop().RunFrames(
            8);  // one loading step of 0.02 and a fill step in the same frame, then 0.04 a frame
        // The first frame gives 0.02 + 0.04 = 0.06, and seven more fill steps add 0.28, which
        // makes 0.34.
        EXPECT_EQ(Text(loading->progressUIText), "34%");
        ASSERT_NE(loading->loadingSlider, nullptr);
        EXPECT_NEAR(loading->loadingSlider->value, 0.34f, 1e-4f);
    }
}

TEST_F(LoadingPanelTest, ALanguageSwitchWhileLoadingReCaptionsTheScreenWithTheSameTip) {
    MakeScreen();
    game::LocalizationManager& texts = game::LocalizationManager::Instance();
    texts.SetLanguage(game::LanguageType::CN);
    Start(10);
    std::string key;
    // The screen offers its tip as text, and which one it drew is not known beforehand. Comparing
    // it with the texts of Tips_1 to Tips_40 gives back the key, and the loop stops at the first
    // match.
    for (int n = 1; n <= 40 && key.empty(); ++n)
        if (texts.GetText("Tips_" + std::to_string(n)) == Text(loading->tipText))
            key = "Tips_" + std::to_string(n);
    ASSERT_FALSE(key.empty()) << Text(loading->tipText);
    texts.SetLanguage(game::LanguageType::EN);
    // No frame has run since the switch, so the texts must change within SetLanguage itself.
    EXPECT_EQ(Text(loading->title), "Tip");
    EXPECT_EQ(Text(loading->sliderText), "Loading");
    // The same key read in the new language: a switch must translate the tip on show, not draw
    // another.
    EXPECT_EQ(Text(loading->tipText), texts.GetText(key));
    ui->loadingPanelIndex = 10;
    world->Loop().RunFrames(40);
    ASSERT_FALSE(ScreenShown());
    texts.SetLanguage(game::LanguageType::CN);  // hidden: nothing listens any more
    EXPECT_EQ(Text(loading->title), "Tip");
}

TEST_F(LoadingPanelTest, ATipTableOfThreeRowsShowsOnlyTheFirstThreeTips) {
    // The table must be in place before the screen is made and started, because its rows limit
    // which tips a start may draw.
    panels.Write("Data/CSV/LoadingTipData.csv", "ID,Desc\n1,Tips_1\n2,Tips_2\n3,Tips_3\n");
    MakeScreen();
    const game::LocalizationManager& texts = game::LocalizationManager::Instance();
    const std::set<std::string> allowed = {texts.GetText("Tips_1"), texts.GetText("Tips_2"),
                                           texts.GetText("Tips_3")};
    // Three different texts are needed; if two were equal, the comparison at the end could not
    // tell whether both had been drawn.
    ASSERT_EQ(allowed.size(), 3u);
    std::set<std::string> seen;
    // With three equally likely tips, the chance that 60 draws leave one out is about 3 *
    // (2/3)^60, less than one in ten billion. The sets must be equal, so a fourth tip fails the
    // test as surely as a missing one.
    for (int i = 0; i < 60; ++i) {
        Start(1);  // each start draws a tip
        seen.insert(Text(loading->tipText));
    }
    EXPECT_EQ(seen, allowed);
}

}  // namespace

namespace {

// In the whole game the localization starts after the loading screen is made (and drops the
// listeners made before it): a language set while loading still re-captions the screen.
class ShippedLoadingScreenTest : public gamecore_test::GameCoreFixture {};

TEST_F(ShippedLoadingScreenTest, ALanguageSetWhileLoadingReCaptionsTheScreen) {
    StartGame();
    game::LoadingPanel* loading = game::LoadingPanel::Instance();
    ASSERT_NE(loading, nullptr);
    // Makes sure that the switches below happen during the loading and not after it.
    ASSERT_TRUE(loading->IsLoading());
    ASSERT_NE(loading->title, nullptr) << "the layout is made when the loading starts";
    // Setting both languages in turn means that at least one of the calls is a real change,
    // whichever language the game started in.
    game::LocalizationManager::Instance().SetLanguage(game::LanguageType::CN);
    EXPECT_EQ(loading->title->text, "提示");
    game::LocalizationManager::Instance().SetLanguage(game::LanguageType::EN);
    EXPECT_EQ(loading->title->text, "Tip");
    EXPECT_EQ(loading->sliderText->text, "Loading");
}

TEST_F(ShippedLoadingScreenTest, EveryTipFitsItsBoxInBothLanguagesAtEachScreenSize) {
    // Whether a Chinese tip fits can be judged only with a font that has its characters.
    if (!engine::TextRenderer::Shared().IsLoaded()) DINO_SKIP_OR_FAIL("no CJK font on this machine");
    StartGame();
    game::LoadingPanel* loading = game::LoadingPanel::Instance();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->tipText, nullptr);
    game::LocalizationManager& texts = game::LocalizationManager::Instance();
    const int tips = game::LoadingTipData::Instance().GetDataRow();
    // Without rows the loops below would check no tip and still pass.
    ASSERT_GT(tips, 0);
    // Faults are gathered and reported together at the end, so one run lists every tip that does
    // not fit and not just the first.
    std::vector<std::string> faults;
    for (game::LanguageType language : {game::LanguageType::CN, game::LanguageType::EN}) {
        texts.SetLanguage(language);
        for (const auto& [w, h] :
             std::vector<std::pair<int, int>>{{1280, 720}, {1920, 1080}, {2340, 1080}, {1024, 768}}) {
            world->GetInput().SetScreenSize(w, h);
            for (int n = 1; n <= tips; ++n) {
                const std::string key = "Tips_" + std::to_string(n);
                // Written straight into the widget instead of waiting for a draw, so that each row
                // of the table gets its turn.
                loading->tipText->text = texts.GetText(key);
                // The layout has to be computed again after the new text and screen size;
                // otherwise the check would measure the boxes of the tip before.
                world->Events().UpdateLayout();
                const std::string label = std::string(game::EnumName(language)) + " " + std::to_string(w) +
                                          "x" + std::to_string(h) + " " + key;
                for (std::string& f : layout_checks::TextOverflows(loading->Owner(), label))
                    faults.push_back(std::move(f));
            }
            // Runs once for each language and size, after the tip loop, so the last tip is the one
            // laid out on the screen.
            for (std::string& f :
                 layout_checks::ControlFaults(world->Events(), {&loading->Owner()}, w, h, "loading"))
                faults.push_back(std::move(f));
        }
    }
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

}  // namespace
