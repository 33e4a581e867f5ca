// The controls on top of the event system: toggles and their group, sliders set by a press, a
// drag and the arrows, the dropdown's list over everything, and the scroll view's drag, edges
// and glide.
#include "UiEventFixture.h"
#include "engine/ui/UiDropdown.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::TouchPhase;
using WidgetTest = ui_testing::UiEventFixture;

// The tabs are 180 wide and start at x = 0, 200 and 400, so a tap at x = 250 hits tab 1 and one at
// 450 hits tab 2. The cases share one group and run in order: each starts from the state the one
// before it left.
TEST_F(WidgetTest, ToggleGroupKeepsOneOn) {
    GameObject* groupObject = scene->CreateGameObject("Tabs", canvasObject);
    auto* group = groupObject->AddComponent<engine::UiToggleGroup>();
    engine::UiToggle* tabs[3];
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = Box(("Tab" + std::to_string(i)).c_str(), {200.0f * i, 0}, {180, 100});
        tabs[i] = o->AddComponent<engine::UiToggle>();
        GameObject* mark = scene->CreateGameObject("Mark", o);
        mark->AddComponent<engine::RectTransform>()->Stretch();
        tabs[i]->graphic = mark;
        tabs[i]->SetGroup(group);
        // i is captured by value because it changes with the loop; changes is shared by reference
        // so that the order across tabs is kept.
        tabs[i]->onValueChanged.Subscribe(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    }
    // Gives the first case a tab to turn off. Anything this logs is dropped by the clear at the
    // start of the loop.
    tabs[0]->SetIsOn(true);
    const struct {
        const char* name;
        bool allowSwitchOff;
        glm::vec2 tap;
        int on;  // -1: none
        // The order counts: the tab going off reports before the one coming on.
        std::vector<std::string> changes;
    } cases[] = {
        {"another tab: it turns on, the first off", false, {250, 50}, 1, {"0-", "1+"}},
        {"the tab that is on stays on", false, {250, 50}, 1, {}},
        {"switching off allowed: it goes off", true, {250, 50}, -1, {"1-"}},
        {"from none: on", true, {450, 50}, 2, {"2+"}},
    };
    for (const auto& c : cases) {
        changes.clear();
        group->allowSwitchOff = c.allowSwitchOff;
        Tap(c.tap);
        EXPECT_EQ(changes, c.changes) << c.name;
        engine::UiToggle* active = group->ActiveToggle();
        // The -1 case is mapped to nullptr before tabs is indexed.
        EXPECT_EQ(active, c.on >= 0 ? tabs[c.on] : nullptr) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(tabs[i]->graphic->ActiveSelf(), i == c.on) << c.name << ": the mark follows tab " << i;
    }
}

// The slider spans x = 100 to 500, and its range is 0 to 10. A press at 220 is (220 - 100) / 400 =
// 0.3, so 3; a drag to 380 gives 0.7, so 7; 900 lies past the end and is clamped to 10.
TEST_F(WidgetTest, SliderFollowsThePointerAndTheArrows) {
    GameObject* o = Box("Volume", {100, 100}, {400, 40});
    auto* slider = o->AddComponent<engine::UiSlider>();
    // A slider takes input only when asked to; the bar at the end of this test leaves these two
    // flags at their defaults.
    slider->interactable = true;
    slider->raycastTarget = true;
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->value = 0;
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });
    // A press at 30 % of the width, a drag to 70 % and past the end.
    Frame({{1, TouchPhase::Began, {220, 120}}});
    EXPECT_EQ(slider->value, 3);
    Frame({{1, TouchPhase::Moved, {380, 120}}});
    // This point is off the slider, yet the finger that pressed it keeps driving it.
    Frame({{1, TouchPhase::Moved, {900, 130}}});
    Frame({{1, TouchPhase::Ended, {900, 130}}});
    EXPECT_EQ(slider->value, 10);
    // The release happens where the last move ended, so it must not report 10 a second time.
    EXPECT_EQ(seen, (std::vector<float>{3, 7, 10}));
    // Focused, the arrows along it step it; the others move the focus on.
    events.SetSelected(o);
    // With whole numbers each arrow press steps by 1: 10, 9, 8.
    Key(engine::Key::Left);
    Key(engine::Key::Left);
    EXPECT_EQ(slider->value, 8);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.8f);
    // A slider that only shows (the default) takes no touch.
    auto* bar = Box("Hp", {100, 300}, {400, 40})->AddComponent<engine::UiSlider>();
    // The image that Box adds would otherwise catch the touch in the bar's place, and the claim
    // check below would fail.
    bar->Owner().GetComponent<engine::UiImage>()->raycastTarget = false;
    bar->value = 0.5f;
    Frame({{2, TouchPhase::Began, {120, 320}}});
    EXPECT_FALSE(input.IsTouchClaimed(2));
    // Had the bar taken the press, x = 120 would have set it to 20 / 400 = 0.05.
    EXPECT_EQ(bar->value, 0.5f);
}

// Follows the list through its two ways of closing: a tap on an item, which reports its index, and
// a tap elsewhere, which reports nothing.
TEST_F(WidgetTest, DropdownListOpensOverEverythingAndPicks) {
    GameObject* o = Box("Language", {100, 600}, {300, 60});
    auto* dropdown = o->AddComponent<engine::UiDropdown>();
    dropdown->options = {"中文", "English", "Français"};
    GameObject* captionObject = scene->CreateGameObject("Caption", o);
    captionObject->AddComponent<engine::RectTransform>()->Stretch();
    dropdown->caption = captionObject->AddComponent<engine::UiText>();
    // A later panel on a higher canvas, over where the list opens.
    GameObject* top = scene->CreateGameObject("Top");
    auto* topCanvas = top->AddComponent<engine::UiCanvas>();
    topCanvas->referenceResolution = {1920, 1080};
    topCanvas->sortOrder = 100;
    GameObject* cover = scene->CreateGameObject("Cover", top);
    auto* rt = cover->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    // The cover fills the screen from y = 0 to 500 on a canvas of order 100, while the control
    // sits at y = 600 to 660 on the first canvas.
    rt->sizeDelta = {1920, 500};
    cover->AddComponent<engine::UiImage>();
    // -1 is no valid index, so it tells "nothing reported" from a pick of item 0.
    int picked = -1;
    dropdown->onValueChanged.Subscribe([&](int v) { picked = v; });

    Tap({200, 630});
    ASSERT_TRUE(dropdown->IsShown());
    EXPECT_EQ(dropdown->caption->text, "中文");
    // Places the newly opened list, so that the rectangle read next is its current one.
    events.UpdateLayout();
    // The second item lies under the cover's top edge... the list is above it.
    const auto second = events.ScreenRect(*dropdown->List()->Find("Items/Item 1"));
    ASSERT_TRUE(second.has_value());
    const glm::vec2 centre = (second->min + second->max) * 0.5f;
    EXPECT_LT(centre.y, 600.0f) << "the list opens below the control";
    // The hit must be the item itself and not the cover, or the tap that follows would not pick
    // it.
    EXPECT_EQ(events.Raycast(centre).object->Name(), "Item 1");
    Tap(centre);
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(dropdown->Value(), 1);
    EXPECT_FALSE(dropdown->IsShown());
    // The caption is compared after one more frame, so it need not change within the tap itself.
    Frame();
    EXPECT_EQ(dropdown->caption->text, "English");
    // A touch anywhere else closes it without a change.
    Tap({200, 630});
    ASSERT_TRUE(dropdown->IsShown());
    // Cleared so that a second report, even of the same item, would show.
    picked = -1;
    Tap({1500, 1000});
    EXPECT_FALSE(dropdown->IsShown());
    EXPECT_EQ(picked, -1);
}

// The list is 1000 high in a view of 300, so it can scroll from 0 to 700. The first part checks
// those edges with the finger at rest before it lifts, the second the glide after a moving
// release, and the last that the view copes with losing its content.
TEST_F(WidgetTest, ScrollViewDragsWithinItsEdgesAndGlides) {
    // A 400 x 300 view over a list 1000 high.
    GameObject* view = Box("View", {100, 100}, {400, 300});
    view->AddComponent<engine::UiRectMask>();
    auto* scroll = view->AddComponent<engine::UiScrollView>();
    GameObject* content = scene->CreateGameObject("Content", view);
    auto* crt = content->AddComponent<engine::RectTransform>();
    // Anchored to the view's top edge and stretched across its width, with the pivot at the top: y
    // = 0 shows the start of the list, and a growing y moves it up.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 1000};
    scroll->content = crt;
    int clicks = 0;
    GameObject* item = scene->CreateGameObject("Item", content);
    auto* irt = item->AddComponent<engine::RectTransform>();
    irt->anchorMin = irt->anchorMax = irt->pivot = {0, 1};
    irt->sizeDelta = {400, 100};
    item->AddComponent<engine::UiImage>();
    MakeButton(item, &clicks);
    events.UpdateLayout();

    const struct {
        const char* name;
        float drag;      // pixels up
        // Positions build on each other: 0, then 150, then 2150 cut to 700, then 600.
        float position;  // anchoredPosition.y after it
    } cases[] = {
        {"down past the top: stays at the top", -200, 0},
        {"up by 150", 150, 150},
        {"up past the bottom: stops at the end", 2000, 700},
        {"back down", -100, 600},
    };
    for (const auto& c : cases) {
        // The view covers y = 100 to 400. Upward drags start near its bottom and downward ones
        // near its top, so each press lands inside it.
        const float y = c.drag >= 0 ? 150.0f : 350.0f;
        Frame({{1, TouchPhase::Began, {300, y}}});
        Frame({{1, TouchPhase::Moved, {300, y + c.drag}}});
        // Repeating the point gives a frame without motion, so the release leaves no glide. The
        // tick after each case would otherwise shift the next case's start, and the last position
        // checked below.
        Frame({{1, TouchPhase::Moved, {300, y + c.drag}}});
        Frame({{1, TouchPhase::Ended, {300, y + c.drag}}});
        EXPECT_NEAR(crt->anchoredPosition.y, c.position, 1e-3f) << c.name;
        events.Tick(1.0f / 30.0f);
    }
    // The first case is the one that tests this: at position 0 the item covers y = 300 to 400, and
    // that drag starts at 350.
    EXPECT_EQ(clicks, 0) << "a drag that starts on the item does not press it";
    EXPECT_NEAR(scroll->NormalizedPosition().y, 600.0f / 700.0f, 1e-4f);

    // Let go while moving: it glides on, slows down and stops.
    scroll->SetNormalizedPosition({0, 0});
    Frame({{1, TouchPhase::Began, {300, 150}}});
    // Three moves of 20 with a tick after each, so the view sees motion over time: 20 units per
    // 1/30 s is 600 per second when the finger lifts.
    for (int i = 1; i <= 3; ++i) {
        Frame({{1, TouchPhase::Moved, {300, 150.0f + 20.0f * i}}});
        events.Tick(1.0f / 30.0f);
    }
    Frame({{1, TouchPhase::Ended, {300, 210}}});
    const float released = crt->anchoredPosition.y;
    EXPECT_NEAR(released, 60.0f, 1e-3f) << "each move past the threshold scrolls";
    // The huge first step lets the first comparison pass whatever the starting speed is.
    float last = released, lastStep = 1e9f;
    // 300 ticks are ten seconds, ample for the glide to end. A step may shrink or be zero but must
    // not turn back.
    for (int i = 0; i < 300; ++i) {
        events.Tick(1.0f / 30.0f);
        const float step = crt->anchoredPosition.y - last;
        EXPECT_GE(step, 0.0f);
        EXPECT_LE(step, lastStep + 1e-3f) << "it slows down";
        lastStep = step;
        last = crt->anchoredPosition.y;
    }
    EXPECT_GT(last, released + 50.0f) << "it glided";
    // Compared exactly, so the speed has to be set to zero at the end and not just become very
    // small.
    EXPECT_EQ(scroll->Velocity(), glm::vec2(0.0f)) << "and stopped";

    // Content destroyed while gliding: the view forgets it.
    Frame({{1, TouchPhase::Began, {300, 150}}});
    Frame({{1, TouchPhase::Moved, {300, 200}}});
    events.Tick(1.0f / 30.0f);
    Frame({{1, TouchPhase::Ended, {300, 200}}});
    // Destruction is put off until the flush. From then on crt points to a dead object, so the
    // checks below go through scroll, which sits on the view and lives on.
    scene->Destroy(content);
    scenes.FlushDestroyed();
    events.Tick(1.0f / 30.0f);
    // With no content, a scroll moves nothing and the position reads as zero, even though the view
    // still had speed when the content went.
    EXPECT_EQ(scroll->ScrollBy({0, 10}), glm::vec2(0.0f));
    EXPECT_EQ(scroll->NormalizedPosition(), glm::vec2(0.0f));
}

}  // namespace
