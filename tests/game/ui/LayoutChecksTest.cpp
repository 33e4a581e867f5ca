// The layouts as a player sees them: no caption overflows its box, in either language, with the
// real font; and at each screen size the game supports no control lies off the screen or over
// another one. The shipped checks run over every panel the panel configuration lists (and each
// tab of a tabbed panel), shown through the panel manager as the game shows it; the small trees
// first show that the checks find what they are for.
#include "engine/ui/UiEventFixture.h"
#include "game/core/GameCoreFixture.h"
#include "game/ui/LayoutChecks.h"

#include "SkipOrFail.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/data/LocalizationManager.h"
#include "game/data/UIPanelData.h"
#include "game/ui/BasePanel.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TabItem.h"
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using game::LanguageType;
using game::PanelType;

// --- The checks on small trees ---------------------------------------------------------------

class LayoutCheckTreeTest : public ui_testing::UiEventFixture {
  protected:
    // Sets the size first, since the layout and the rectangles read from it both depend on it. The
    // canvas object is the single top, so reported paths start with "Canvas/".
    std::vector<std::string> Faults(int w, int h) {
        input.SetScreenSize(w, h);
        events.UpdateLayout();
        return layout_checks::ControlFaults(events, {canvasObject}, w, h, "tree");
    }
    // With no parent given the box hangs directly under the canvas, as the expected paths
    // "Canvas/A" show; with one, its position counts from that parent.
    GameObject* Button(const char* name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject* o = Box(name, at, size, parent);
        o->AddComponent<engine::UiButton>();
        return o;
    }
};

// Each case puts B at another place beside a fixed A and matches faults by index. That works
// because ControlFaults lists what is off screen before it lists overlaps.
TEST_F(LayoutCheckTreeTest, NamesBothControlsOfAnOverlapAndTheOneOffScreen) {
    struct Case {
        const char* what;
        glm::vec2 secondAt;
        std::vector<std::string> expected;  // substrings, one per fault, in order
    };
    // A covers 100 to 300 both ways. Touching: B starts at x 300, so the shared width is 0 and
    // within the one-pixel tolerance. Overlapping: B covers 250..450 by 150..350, sharing 50 by
    // 150. Past the right edge: 1800 + 200 = 2000, beyond 1921. Below the bottom: y starts at -20,
    // under the limit of -1.
    const std::vector<Case> cases = {
        {"apart", {400, 100}, {}},
        {"edges touching", {300, 100}, {}},
        {"overlapping", {250, 150}, {"Canvas/A [100,100 .. 300,300] overlaps Canvas/B"}},
        {"past the right edge", {1800, 100}, {"Canvas/B lies partly off the screen"}},
        {"below the bottom", {600, -20}, {"Canvas/B lies partly off the screen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* a = Button("A", {100, 100}, {200, 200});
        GameObject* b = Button("B", c.secondAt, {200, 200});
        const std::vector<std::string> faults = Faults(1920, 1080);
        // Must stop the test on a mismatch, because the loop below indexes c.expected by the
        // number of faults found.
        ASSERT_EQ(faults.size(), c.expected.size()) << ::testing::PrintToString(faults);
        for (std::size_t i = 0; i < faults.size(); ++i)
            EXPECT_NE(faults[i].find(c.expected[i]), std::string::npos) << faults[i];
        scene->Destroy(a);
        scene->Destroy(b);
        // Clears both boxes before the next case builds its own A and B; left-over ones would
        // overlap the new ones and add faults.
        scene->FlushDestroyed();
    }
}

// Stick spans x 100..400 and Bite 350..550, so they share 50 by 200 pixels. Stick is named first
// because ShownControls gathers joysticks before kit buttons.
TEST_F(LayoutCheckTreeTest, TheHudsJoystickAndKitButtonsAreControls) {
    GameObject* stick = Box("Stick", {100, 100}, {300, 300});
    stick->AddComponent<engine::UiJoystick>();
    GameObject* bite = Box("Bite", {350, 100}, {200, 200});
    bite->AddComponent<engine::UiKitButton>();
    const std::vector<std::string> faults = Faults(1920, 1080);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("Canvas/Stick [100,100 .. 400,400] overlaps Canvas/Bite"), std::string::npos)
        << faults[0];
    // Bite now starts at x 450, 50 clear of the stick's right edge. The new position counts from
    // the next layout, which Faults runs itself.
    bite->GetComponent<engine::RectTransform>()->anchoredPosition = {450, 100};
    EXPECT_TRUE(Faults(1920, 1080).empty());
}

// Inner lies at 110..210 within A and is passed over by the ancestor test in ControlFaults. Hidden
// covers 150..350, so once active it meets A and also Inner (150..210 both ways). The pair A and
// Inner still stays out, which leaves two faults.
TEST_F(LayoutCheckTreeTest, AControlInsideItsParentControlAndHiddenOnesAreNoFault) {
    GameObject* a = Button("A", {100, 100}, {300, 300});
    Button("Inner", {10, 10}, {100, 100}, a);  // a child control: its parent's own part
    GameObject* hidden = Button("Hidden", {150, 150}, {200, 200});
    hidden->SetActive(false);
    EXPECT_TRUE(Faults(1920, 1080).empty()) << ::testing::PrintToString(Faults(1920, 1080));
    hidden->SetActive(true);
    EXPECT_EQ(Faults(1920, 1080).size(), 2u) << "Hidden overlaps A and A/Inner";
}

TEST_F(LayoutCheckTreeTest, AControlAnchoredAtTheRightStaysOnAnyWidth) {
    GameObject* o = Button("Corner", {0, 0}, {200, 200});
    auto* rt = o->GetComponent<engine::RectTransform>();
    // Anchors and pivot all sit at the bottom right corner, so the offset of -40 keeps the right
    // edge 40 units inside the canvas however wide that becomes.
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 0};
    rt->anchoredPosition = {-40, 40};
    // Scaling follows the height alone, so the canvas stays 1080 units tall and its width varies:
    // 1920 units at 1280x720, 1440 at 1024x768 and 2340 at 2340x1080.
    canvas->matchWidthOrHeight = 1.0f;
    GameObject* fixedX = Button("FixedX", {1700, 40}, {200, 200});  // placed for 1920 units
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1280, 720}, {1024, 768}, {2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The list need not be empty even where both boxes are on screen: at 1280x720 Corner
        // covers 1680..1880 units and FixedX 1700..1900, which is an overlap. The checks below
        // therefore look for the off-screen wording only.
        const std::vector<std::string> faults = Faults(w, h);
        // Compares w/h with 1920/1080 by cross-multiplying, so no rounding can tip the equal case.
        // 1280x720 gives 1382400 on both sides and is not narrow; 1024x768 gives 1105920 against
        // 1474560 and is.
        const bool narrow = w * 1080 < h * 1920;
        for (const std::string& f : faults)
            EXPECT_EQ(f.find("Corner lies"), std::string::npos) << f;
        bool fixedOff = false;
        for (const std::string& f : faults)
            fixedOff = fixedOff || f.find("FixedX lies partly off") != std::string::npos;
        EXPECT_EQ(fixedOff, narrow) << "a left-anchored box at x 1700 leaves a 4:3 screen";
    }
    (void)fixedX;
}

// The measured sizes come from the shared font, so without it there is nothing to judge. The box
// has room for one line at size 30: without wrapping, a long caption fails on width; with
// wrapping, the extra lines make it fail on height.
TEST_F(LayoutCheckTreeTest, TextThatDoesNotFitItsBoxIsNamedWithItsSizes) {
    if (!engine::TextRenderer::Shared().IsLoaded()) DINO_SKIP_OR_FAIL("no CJK font on this machine");
    struct Case {
        const char* what;
        const char* text;
        bool wrap, bestFit;
        bool overflows;
    };
    const std::vector<Case> cases = {
        {"short", "OK", false, false, false},
        {"long on one line", "A caption far too long for this box", false, false, true},
        {"long, wrapped into too many lines", "A caption far too long for this box, wrapped", true, false,
         true},
        {"long, best fit shrinks it", "A caption far too long", false, true, false},
        {"best fit at its smallest still too long", "A caption far far far too long for any size in here",
         false, true, true},
        {"one word wider than the box", "Unbreakableword", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = Box("Caption", {100, 100}, {200, 40});
        auto* text = o->AddComponent<engine::UiText>();
        text->text = c.text;
        text->style.size = 30;
        text->wrap = c.wrap;
        text->bestFit = c.bestFit;
        text->bestFitMin = 14;
        text->bestFitMax = 30;
        // TextOverflows reads the laid-out lines and box, so the layout has to run after the text
        // and its settings are in place.
        events.UpdateLayout();
        const std::vector<std::string> found = layout_checks::TextOverflows(*canvasObject, "tree");
        EXPECT_EQ(!found.empty(), c.overflows) << ::testing::PrintToString(found);
        if (!found.empty()) {
            EXPECT_NE(found[0].find("Canvas/Caption (no key)"), std::string::npos) << found[0];
            EXPECT_NE(found[0].find("its box is 200x40"), std::string::npos) << found[0];
        }
        scene->Destroy(o);
        scene->FlushDestroyed();
    }
}

// --- The shipped panels ---------------------------------------------------------------------

constexpr std::pair<int, int> kScreens[] = {{1280, 720}, {1920, 1080}, {2340, 1080}, {1024, 768}};

// Runs the real panels through the game's own start-up. LoadPanels must succeed before
// ForEachView, which opens the views one by one; the check it calls then uses Layout to measure
// the same view at several screen sizes.
class ShippedLayoutTest : public gamecore_test::GameCoreFixture {
  protected:
    /// What is on screen for one view: the panel shown and what shows with it.
    struct View {
        std::string label;  // "PropertyPanel tab 2 EN"
        GameObject* panel = nullptr;
        std::vector<GameObject*> tops;  // the panel, and the info bar when it shows over it
    };

    // A failed ASSERT here leaves this function only, so callers have to test HasFatalFailure
    // before they go on.
    void LoadPanels() {
        StartGame();
        game::UIManager& ui = game::UIManager::Instance();
        // Waits at most 60 frames and stops as soon as the panels are loaded, so a load that never
        // finishes fails the assertion below instead of hanging.
        for (int i = 0; i < 60 && !ui.IsLoaded(); ++i)
            session->RunFrames(1);
        session->RunFrames(40);  // the bar's fill, then the start screen
        ASSERT_TRUE(ui.IsLoaded());
    }

    /// Shows every listed panel (each tab of a tabbed one) in both languages, lets it settle and
    /// calls check with what is on screen; then returns to the start screen.
    void ForEachView(const std::function<void(const View&)>& check) {
        game::UIManager& ui = game::UIManager::Instance();
        // A copy, so the loop does not depend on the shared list staying unchanged while panels
        // open and close.
        const std::vector<game::UIPanelStruct> list = game::UIPanelData::Instance().MainSceneUIList;
        for (LanguageType language : {LanguageType::CN, LanguageType::EN}) {
            game::LocalizationManager::Instance().SetLanguage(language);
            const std::string lang(game::EnumName(language));
            for (const game::UIPanelStruct& entry : list) {
                const PanelType type = entry.panelType;
                if (ui.panelDict.count(type) == 0) continue;  // the shipped-panels test reports it
                game::BasePanel* panel = ui.panelDict.at(type);
                // The stack depth tells later whether ShowPanel really pushed this panel.
                const std::size_t before = ui.panelStack.size();
                ui.ShowPanel(type);
                session->RunFrames(20);  // shown tweens come to rest
                // Builds the view afresh at each call, so the info bar counts only if it is active
                // at that moment. It is left out when it is itself the panel shown, as its
                // controls would otherwise be gathered twice.
                const auto view = [&](const std::string& label) {
                    View v{label + " " + lang, &panel->Owner(), {&panel->Owner()}};
                    if (ui.infoPanel != nullptr && ui.infoPanel != panel &&
                        ui.infoPanel->Owner().ActiveInHierarchy())
                        v.tops.push_back(&ui.infoPanel->Owner());
                    check(v);
                };
                const std::string name(game::EnumName(type));
                view(name);
                std::vector<game::TabItem*> tabs;
                panel->Owner().GetComponentsInChildren(tabs);
                for (game::TabItem* tab : tabs) {
                    panel->ChangeTab(tab->tabIndex);
                    // Six frames in a row contain at least one refresh frame, wherever in the
                    // cycle the tab was changed.
                    session->RunFrames(6);  // pages refresh every fifth frame
                    view(name + " tab " + std::to_string(tab->tabIndex));
                }
                // The guide panel has its own way to close. For the others HidePanel is told no
                // panel, so it is called only when the stack grew; if the depth went from 1 to 1,
                // calling it could close something this loop did not open.
                if (type == PanelType::GuidePanel)
                    ui.HideGuidePanel();
                else if (ui.panelStack.size() > before)
                    ui.HidePanel();
                session->RunFrames(1);
            }
        }
        // The last pass leaves the shared manager in EN, so CN is set again here.
        game::LocalizationManager::Instance().SetLanguage(LanguageType::CN);
    }

    // Recomputes the layout without running a frame, so a view keeps its state while it is
    // measured at one size after another. The last size stays set afterwards.
    void Layout(int w, int h) {
        world->GetInput().SetScreenSize(w, h);
        world->Events().UpdateLayout();
    }
};

TEST_F(ShippedLayoutTest, NoCaptionOverflowsItsBoxInEitherLanguage) {
    if (!engine::TextRenderer::Shared().IsLoaded()) DINO_SKIP_OR_FAIL("no CJK font on this machine");
    LoadPanels();
    // The assertion inside LoadPanels does not end this test by itself.
    if (HasFatalFailure()) return;
    // Faults are gathered over all views and reported at the end, so one run lists them all.
    std::vector<std::string> faults;
    bool sawStartCaption = false;
    ForEachView([&](const View& v) {
        for (const auto& [w, h] : kScreens) {
            Layout(w, h);
            const std::string label = v.label + " " + std::to_string(w) + "x" + std::to_string(h);
            for (std::string& f : layout_checks::TextOverflows(*v.panel, label))
                faults.push_back(std::move(f));
            // The captions of what shows only at times (a context button, a second page): shown
            // for the check, then hidden again.
            {
                // Holds just the objects that this block switches on, so that exactly those are
                // switched off again.
                std::vector<GameObject*> woken;
                std::vector<game::LocalizedText*> captions;
                // The argument true brings in captions on inactive objects too, which the plain
                // search in TextOverflows leaves out.
                v.panel->GetComponentsInChildren(captions, true);
                for (game::LocalizedText* caption : captions) {
                    // Walks from the caption up to, but not including, the panel, since one
                    // inactive ancestor is enough to hide it. A caption active in itself but
                    // inside a hidden button wakes the button alone. An ancestor shared by several
                    // captions is recorded once, being active by the second visit.
                    for (GameObject* o = &caption->Owner(); o != nullptr && o != v.panel; o = o->Parent()) {
                        if (o->ActiveSelf()) continue;
                        o->SetActive(true);
                        woken.push_back(o);
                    }
                }
                if (!woken.empty()) {
                    // Parts just switched on need a layout of their own at this size before their
                    // text can be measured.
                    Layout(w, h);
                    // This goes over the whole panel again, so a caption that already overflowed
                    // while visible can be listed a second time under this label.
                    for (std::string& f :
                         layout_checks::TextOverflows(*v.panel, label + " (hidden parts shown)"))
                        faults.push_back(std::move(f));
                    // Undone in reverse order and before the next size, so that the first check
                    // there sees the view as the player does.
                    for (auto it = woken.rbegin(); it != woken.rend(); ++it)
                        (*it)->SetActive(false);
                }
            }
            // Only a view with this path can set the flag. Without it, a run in which no text was
            // laid out would find no overflow and pass.
            if (GameObject* caption = v.panel->Find("StartBtn/Text");
                caption != nullptr && caption->ActiveInHierarchy()) {
                const auto* text = caption->GetComponent<engine::UiText>();
                sawStartCaption = sawStartCaption ||
                                  (text != nullptr && !text->text.empty() && text->Rect().Size().x > 0.0f);
            }
        }
    });
    EXPECT_TRUE(sawStartCaption)
        << "the start button's caption was not laid out: the check looked at nothing";
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

// Takes all tops of a view together, so a panel's control lying under the info bar is reported as
// well as two that collide within the panel.
TEST_F(ShippedLayoutTest, NoControlIsOffScreenOrOverAnotherAtEachScreenSize) {
    LoadPanels();
    if (HasFatalFailure()) return;
    std::vector<std::string> faults;
    bool sawStartButton = false;
    ForEachView([&](const View& v) {
        for (const auto& [w, h] : kScreens) {
            Layout(w, h);
            const std::string label = v.label + " " + std::to_string(w) + "x" + std::to_string(h);
            for (std::string& f : layout_checks::ControlFaults(world->Events(), v.tops, w, h, label))
                faults.push_back(std::move(f));
            // Gathers the controls again to prove that the search finds something: the start
            // button counts only if it has a visible rectangle, not merely because it exists in
            // the tree.
            for (const layout_checks::ShownControl& c : layout_checks::ShownControls(world->Events(), v.tops))
                sawStartButton = sawStartButton || c.object->Name() == "StartBtn";
        }
    });
    EXPECT_TRUE(sawStartButton) << "the start button was not found on screen: the check looked at nothing";
    // ADD_FAILURE does not stop the test, so each fault gets its own message.
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
}

}  // namespace
