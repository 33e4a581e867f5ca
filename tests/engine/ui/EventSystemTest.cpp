// The event system: pointer events reach the topmost raycast target (and bubble to its
// handlers), blockers stop them, several touches press several controls, presses that leave,
// drags that take the touch away, and the keyboard focus moving between controls.
#include "UiEventFixture.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasGroup.h"
#include "engine/ui/UiHitArea.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputBlocker.h"
#include "engine/ui/UiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::TouchPhase;

// It handles drags but not presses, so a press that starts on a child stays with the child until
// the drag begins. It writes to the same log as the recorders, which is what shows the order of
// drag events against press events.
class Dragger : public engine::Component, public engine::IDragHandler {
  public:
    // Not owned, and it must be set before the first drag event, because the handlers write
    // through it unchecked.
    std::vector<std::string>* log = nullptr;
    // The sum of the deltas from OnDrag alone; begin and end add nothing, so it shows which frames
    // counted as drag movement.
    glm::vec2 moved{0.0f};
    void OnBeginDrag(engine::PointerEventData&) override { log->push_back(Owner().Name() + ":begin-drag"); }
    void OnDrag(engine::PointerEventData& e) override { moved += e.delta; }
    void OnEndDrag(engine::PointerEventData&) override { log->push_back(Owner().Name() + ":end-drag"); }
};

using EventSystemTest = ui_testing::UiEventFixture;

// The target gets an exit before the up even though the pointer never left it, so a plain tap logs
// down, exit, up, click.
TEST_F(EventSystemTest, ATapGoesToTheTopmostTargetOnly) {
    const struct {
        const char* name;
        glm::vec2 at;
        std::vector<std::string> expected;
    } cases[] = {
        {"on the back only", {50, 50}, {"Back:down", "Back:exit", "Back:up", "Back:click"}},
        {"where both overlap: the later sibling",
         {150, 150},
         {"Front:down", "Front:exit", "Front:up", "Front:click"}},
        {"on nothing", {900, 900}, {}},
    };
    Record(Box("Back", {0, 0}, {200, 200}));
    // Back covers 0 to 200 and Front 100 to 300 on both axes, so (150, 150) lies in both while
    // (50, 50) lies in Back alone. Front wins the overlap because it is created second.
    Record(Box("Front", {100, 100}, {200, 200}));
    for (const auto& c : cases) {
        log.clear();
        Tap(c.at);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(EventSystemTest, SortOrderAndGroupsDecideWhatIsOnTop) {
    Record(Box("Low", {0, 0}, {200, 200}));
    GameObject* other = scene->CreateGameObject("Dialogs");
    auto* dialogs = other->AddComponent<engine::UiCanvas>();
    dialogs->referenceResolution = {1920, 1080};
    dialogs->sortOrder = 10;
    GameObject* high = scene->CreateGameObject("High", other);
    auto* rt = high->AddComponent<engine::RectTransform>();
    // Anchors and pivot at the lower-left corner make the rectangle run from (0, 0) to (100, 100),
    // so the touch at (50, 50) lies over both High and Low.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {100, 100};
    high->AddComponent<engine::UiImage>();
    Record(high);
    // The canvas with the higher sortOrder is drawn later, so it is hit first; the touch is
    // claimed.
    Frame({{1, TouchPhase::Began, {50, 50}}});
    // Checked while the finger is still down, so the log holds the down and nothing of the release
    // yet.
    EXPECT_EQ(log, std::vector<std::string>{"High:down"});
    EXPECT_TRUE(input.IsTouchClaimed(1));
    Frame({{1, TouchPhase::Ended, {50, 50}}});
    // A canvas group that stops raycasts lets the touch through to what lies behind.
    log.clear();
    // The group sits on the canvas object and acts on High below it. High stays active and keeps
    // its image, so Low is reached because of the group and not because its cover is gone.
    other->AddComponent<engine::UiCanvasGroup>()->blocksRaycasts = false;
    Tap({50, 50});
    EXPECT_EQ(log, (std::vector<std::string>{"Low:down", "Low:exit", "Low:up", "Low:click"}));
}

TEST_F(EventSystemTest, ABlockerTakesTheTouchAndNothingBehindHearsIt) {
    Record(Box("Button", {0, 0}, {200, 200}));
    GameObject* blocker = scene->CreateGameObject("Blocker", canvasObject);
    // Stretched over the whole canvas and created after Button, so it lies on top at (50, 50). It
    // has no recorder; the empty log speaks for Button.
    blocker->AddComponent<engine::RectTransform>()->Stretch();
    blocker->AddComponent<engine::UiInputBlocker>();
    Frame({{1, TouchPhase::Began, {50, 50}}});
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(input.IsTouchClaimed(1)) << "the world must not see a touch on the blocker";
    // The release must stay silent too: Button never got the press, so an up or a click here would
    // come without its down.
    Frame({{1, TouchPhase::Ended, {50, 50}}});
    EXPECT_TRUE(log.empty());
    // Off the interface nothing is claimed.
    blocker->SetActive(false);
    // A new touch id keeps the claim made for touch 1 out of the result, and (1500, 900) lies
    // outside Button, which ends at 200.
    Frame({{2, TouchPhase::Began, {1500, 900}}});
    EXPECT_FALSE(input.IsTouchClaimed(2));
}

TEST_F(EventSystemTest, EventsBubbleFromALabelToItsButton) {
    GameObject* button = Box("Button", {0, 0}, {300, 100});
    int clicks = 0;
    MakeButton(button, &clicks);
    GameObject* label = scene->CreateGameObject("Label", button);
    // The label fills its button, so the ray meets the text first and the click has to climb to
    // the parent to be counted.
    label->AddComponent<engine::RectTransform>()->Stretch();
    auto* text = label->AddComponent<engine::UiText>();
    text->text = "OK";
    // Texts are not targets by default; as a target it passes the press up.
    text->raycastTarget = true;
    Tap({150, 50});
    EXPECT_EQ(clicks, 1);
}

// The press stays with B wherever the finger goes. Whether a click follows depends on where the
// finger is at the release: in the second case it is back at (60, 60), so B logs an enter, then
// the usual exit, up and click.
TEST_F(EventSystemTest, APressThatLeavesAndComesBack) {
    const struct {
        const char* name;
        std::vector<glm::vec2> path;  // after the press at (50, 50)
        std::vector<std::string> expected;
    } cases[] = {
        {"released outside: no click", {{500, 500}}, {"B:down", "B:exit", "B:up"}},
        {"out and back in: click",
         {{500, 500}, {60, 60}},
         {"B:down", "B:exit", "B:enter", "B:exit", "B:up", "B:click"}},
        {"released over another target: no click", {{350, 50}}, {"B:down", "B:exit", "B:up"}},
    };
    Record(Box("B", {0, 0}, {200, 200}));
    // Other covers 300 to 500 across, so (350, 50) lies on it, yet it logs nothing: a finger that
    // was pressed on B neither enters nor clicks another control.
    Record(Box("Other", {300, 0}, {200, 200}));
    for (const auto& c : cases) {
        log.clear();
        Frame({{1, TouchPhase::Began, {50, 50}}});
        for (glm::vec2 p : c.path)
            Frame({{1, TouchPhase::Moved, p}});
        // Released at the last point of the path, so the release brings no movement of its own.
        Frame({{1, TouchPhase::Ended, c.path.back()}});
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(EventSystemTest, TwoTouchesPressTwoControlsAtOnce) {
    int left = 0, right = 0;
    auto* a = MakeButton(Box("Left", {0, 0}, {200, 200}), &left);
    auto* b = MakeButton(Box("Right", {1600, 0}, {200, 200}), &right);
    Frame({{1, TouchPhase::Began, {50, 50}}});
    Frame({{1, TouchPhase::Stationary, {50, 50}}, {2, TouchPhase::Began, {1700, 50}}});
    EXPECT_TRUE(a->IsPressed());
    EXPECT_TRUE(b->IsPressed());
    // Touch 1 is left out of this frame and its button still counts as pressed: a touch ends with
    // an Ended phase, not by being absent.
    Frame({{2, TouchPhase::Ended, {1700, 50}}});
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0) << "the first thumb still holds its button";
    EXPECT_TRUE(a->IsPressed());
    Frame({{1, TouchPhase::Ended, {50, 50}}});
    EXPECT_EQ(left, 1);
    // The mouse is touch 0 and presses like a finger.
    input.BeginFrame();
    // Press and release go into separate input frames, each begun and dispatched by hand, because
    // Frame takes touches and not mouse input.
    input.InjectMouseButton(true, {60, 60});
    input.DispatchControls();
    input.BeginFrame();
    input.InjectMouseButton(false, {60, 60});
    input.DispatchControls();
    EXPECT_EQ(left, 2);
}

TEST_F(EventSystemTest, ADragTakenByAParentReleasesTheButtonWithoutAClick) {
    GameObject* list = Box("List", {0, 0}, {400, 600});
    auto* drag = list->AddComponent<Dragger>();
    drag->log = &log;
    // Item covers 400 to 500 in height inside List, so the press at (100, 450) goes to the button
    // and the drag handler is found one level up.
    GameObject* item = Box("Item", {0, 400}, {400, 100}, list);
    int clicks = 0;
    MakeButton(item, &clicks);
    Record(item);
    Frame({{1, TouchPhase::Began, {100, 450}}});
    Frame({{1, TouchPhase::Moved, {100, 455}}});  // under the threshold: still a press
    EXPECT_EQ(log, std::vector<std::string>{"Item:down"});
    // Now 30 units from the press, which is past the drag threshold. The button is let go first
    // (exit and up, no click), and List begins its drag after that.
    Frame({{1, TouchPhase::Moved, {100, 480}}});
    Frame({{1, TouchPhase::Moved, {100, 500}}});
    Frame({{1, TouchPhase::Ended, {100, 500}}});
    EXPECT_EQ(log, (std::vector<std::string>{"Item:down", "Item:exit", "Item:up", "List:begin-drag",
                                             "List:end-drag"}));
    EXPECT_EQ(clicks, 0);
    // The frames add 480 - 455 = 25 and 500 - 480 = 20. The first 5 units, moved while it was
    // still a press, are not made up for, so the sum is 45 and not 50.
    EXPECT_NEAR(drag->moved.y, 45.0f, 1e-3f) << "the drag gets the movement from the frame it starts on";
}

TEST_F(EventSystemTest, AHitAreaNarrowsWhereAnImageIsHit) {
    GameObject* round = Box("Round", {0, 0}, {200, 200});
    auto* area = round->AddComponent<engine::UiHitArea>();
    area->shape = engine::UiHitShape::Circle;
    area->center = {100, 100};  // the pivot is the lower-left corner
    area->radius = 100;
    Record(round);
    // Behind is created last and would lie on top; index 0 puts it under Round. Without this, (20,
    // 20) would hit Behind whatever the hit area did.
    Record(Box("Behind", {0, 0}, {50, 50}))->Owner().SetSiblingIndex(0);
    const struct {
        // Distances from the centre (100, 100) with radius 100: (20, 20) is about 113 away and
        // falls through to Behind, (190, 100) is 90 away and hits, and (195, 195) is about 134
        // away with nothing behind it.
        glm::vec2 at;
        const char* hit;
    } cases[] = {{{100, 100}, "Round"}, {{20, 20}, "Behind"}, {{190, 100}, "Round"}, {{195, 195}, nullptr}};
    for (const auto& c : cases) {
        // Raycast is called directly and no input frame runs in this test, so the layout has to be
        // brought up to date by hand.
        events.UpdateLayout();
        GameObject* hit = events.Raycast(c.at).object;
        EXPECT_EQ(hit != nullptr ? hit->Name() : std::string("nothing"), c.hit != nullptr ? c.hit : "nothing")
            << c.at.x << ", " << c.at.y;
    }
}

TEST_F(EventSystemTest, AButtonThatIsNotInteractableTakesTheTouchButDoesNotClick) {
    int clicks = 0;
    GameObject* o = Box("B", {0, 0}, {200, 200});
    auto* b = MakeButton(o, &clicks);
    b->interactable = false;
    Frame({{1, TouchPhase::Began, {50, 50}}});
    // The touch is claimed even though the button will not act on it, so a disabled button does
    // not let presses through to the world.
    EXPECT_TRUE(input.IsTouchClaimed(1));
    Frame({{1, TouchPhase::Ended, {50, 50}}});
    EXPECT_EQ(clicks, 0);
    std::string why;
    // IsPressable answers without sending any event and writes its reason to why when it refuses.
    EXPECT_FALSE(events.IsPressable(*o, &why));
    EXPECT_EQ(why, "it is not interactable");
    b->interactable = true;
    EXPECT_TRUE(events.IsPressable(*o, &why)) << why;
    Box("Cover", {0, 0}, {300, 300});
    // Cover is new since the last frame. It spans 0 to 300 and so hides all of B, but the query
    // can see that only after a layout.
    events.UpdateLayout();
    EXPECT_FALSE(events.IsPressable(*o, &why));
    EXPECT_EQ(why, "it is covered by \"Cover\"");
}

TEST_F(EventSystemTest, ArrowsMoveTheFocusAndEnterPresses) {
    // A 2 x 2 grid of buttons and one far to the right on the top row.
    int clicks[5] = {};
    const char* names[5] = {"TL", "TR", "BL", "BR", "Far"};
    // Far sits 10 units lower than the top row, so moving right has to accept a control that is
    // not exactly level.
    const glm::vec2 at[5] = {{100, 600}, {400, 600}, {100, 300}, {400, 300}, {1500, 590}};
    engine::UiButton* buttons[5];
    for (int i = 0; i < 5; ++i)
        buttons[i] = MakeButton(Box(names[i], at[i], {200, 100}), &clicks[i]);
    // The steps form one chain: each key starts from the focus the step before left behind, so the
    // order of the rows matters.
    const struct {
        engine::Key key;
        const char* focused;
    } steps[] = {
        {engine::Key::Down, "TL"},  // nothing focused: the top-left control
        {engine::Key::Right, "TR"},  {engine::Key::Right, "Far"},
        {engine::Key::Right, "Far"},  // nothing further: the focus stays
        {engine::Key::Left, "TR"},   {engine::Key::Down, "BR"},
        {engine::Key::Left, "BL"},   {engine::Key::Up, "TL"},
    };
    for (const auto& s : steps) {
        Key(s.key);
        // An assertion that ends the test, because the next line reads the name through the
        // pointer.
        ASSERT_NE(events.Selected(), nullptr);
        EXPECT_EQ(events.Selected()->Name(), s.focused);
    }
    EXPECT_TRUE(buttons[0]->IsFocused());
    // The last step left the focus on TL, so Enter has to reach the first counter.
    Key(engine::Key::Enter);
    EXPECT_EQ(clicks[0], 1);
    // A control that is not interactable is skipped; one covered by a dialog too.
    buttons[1]->interactable = false;
    // From TL, BR is 300 units right and 300 down, while Far is 1400 to the right on nearly the
    // same level. With TR out, the nearer one wins although it is off the row.
    Key(engine::Key::Right);
    EXPECT_EQ(events.Selected()->Name(), "BR") << "the nearest to the right but the disabled one";
    // Covers 300 to 700 across and 200 to 500 up, which hides the whole of BR, the control that
    // has the focus. BL ends at 300 and stays free.
    Box("Dialog", {300, 200}, {400, 300});
    // An ordinary move left from BR gives BL, as the steps above show. Landing on TL means the
    // move did not count from the covered control but started again at the top-left.
    Key(engine::Key::Left);
    EXPECT_EQ(events.Selected()->Name(), "TL") << "the covered one cannot keep the focus: it moves on";
    int cancels = 0;
    events.onCancel.Subscribe([&] { ++cancels; });
    Key(engine::Key::Escape);
    EXPECT_EQ(cancels, 1);
}

}  // namespace

namespace {

TEST_F(EventSystemTest, TheControllerMovesTheFocusAsTheKeysDo) {
    int clicks[2] = {};
    MakeButton(Box("A", {100, 500}, {200, 100}), &clicks[0]);
    GameObject* second = Box("B", {400, 500}, {200, 100});
    MakeButton(second, &clicks[1]);
    int cancels = 0;
    events.onCancel.Subscribe([&] { ++cancels; });
    // One full press: down and up in separate input frames. The release lets the next call with
    // the same button count as a new press.
    const auto button = [&](engine::ControllerButton b) {
        input.BeginFrame();
        input.InjectControllerButton(b, true);
        input.DispatchControls();
        input.BeginFrame();
        input.InjectControllerButton(b, false);
        input.DispatchControls();
    };
    button(engine::ControllerButton::DPadRight);
    EXPECT_EQ(events.Selected()->Name(), "A") << "the first press focuses the top-left control";
    button(engine::ControllerButton::DPadRight);
    EXPECT_EQ(events.Selected()->Name(), "B");
    button(engine::ControllerButton::A);
    EXPECT_EQ(clicks[1], 1);
    button(engine::ControllerButton::B);
    EXPECT_EQ(cancels, 1);
    // The focused control hidden: A does nothing, the next move starts again from the top-left.
    second->SetActive(false);
    // The count must stay at 1: a hidden control keeps no claim on the confirm button.
    button(engine::ControllerButton::A);
    EXPECT_EQ(clicks[1], 1);
    // No control lies below, so reaching A with a move down can come only from starting over.
    button(engine::ControllerButton::DPadDown);
    EXPECT_EQ(events.Selected()->Name(), "A");
    // With key navigation off the focus stays.
    events.keyNavigation = false;
    // B is shown again so that there is a control to the right; without it, staying on A would
    // prove nothing about the switch.
    second->SetActive(true);
    button(engine::ControllerButton::DPadRight);
    EXPECT_EQ(events.Selected()->Name(), "A");
}

}  // namespace
