// The interface's joystick and kit button: the stick placed by its rectangle with a knob that
// follows the thumb, the dead zone and the rim, two thumbs at once (one steers while the other
// presses), a hold from keys that a touch overrides, a hidden stick letting go, and a kit button
// whose inactive flag raises nothing though it keeps the touch.
#include "UiEventFixture.h"

#include "engine/ui/UiJoystick.h"
#include "engine/ui/UiKitButton.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::TouchPhase;

class UiKitTest : public ui_testing::UiEventFixture {
  protected:
    UiKitTest() {
        // A 400 x 400 stick with its centre at (300, 300); a full push is 200 px away.
        stickObject = Box("Stick", {100, 100}, {400, 400});
        stick = stickObject->AddComponent<engine::UiJoystick>();
        knob = Box("Handle", {0, 0}, {100, 100}, stickObject);
        auto* knobRect = knob->GetComponent<engine::RectTransform>();
        knobRect->anchorMin = knobRect->anchorMax = {0.5f, 0.5f};
        knobRect->pivot = {0.5f, 0.5f};
        knobRect->anchoredPosition = {0, 0};
        stick->MoveStart.Subscribe([this] { log.push_back("start"); });
        stick->Move.Subscribe([this](glm::vec2 a) {
            log.push_back("move");
            last = a;
        });
        stick->MoveEnd.Subscribe([this] { log.push_back("end"); });
        buttonObject = Box("Bite", {1500, 100}, {200, 200});
        button = buttonObject->AddComponent<engine::UiKitButton>();
        button->PressDown.Subscribe([this] { ++presses; });
    }

    glm::vec2 KnobAt() const { return knob->GetComponent<engine::RectTransform>()->anchoredPosition; }

    static constexpr glm::vec2 kCentre{300, 300};
    GameObject* stickObject = nullptr;
    engine::UiJoystick* stick = nullptr;
    GameObject* knob = nullptr;
    GameObject* buttonObject = nullptr;
    engine::UiKitButton* button = nullptr;
    glm::vec2 last{0.0f};
    int presses = 0;
};

TEST_F(UiKitTest, TheAxisIsTheThumbsOffsetOverTheRadiusWithTheDeadZoneCutOut) {
    struct Case {
        const char* name;
        glm::vec2 offset;  ///< from the centre, pixels
        bool moves;
        glm::vec2 axis;
    };
    // Dead zone 0.1: a push of length l gives (l - 0.1) / 0.9 along its direction.
    const Case cases[] = {
        {"at rest in the dead zone", {10, 10}, false, {0, 0}},
        {"half way right", {100, 0}, true, {(0.5f - 0.1f) / 0.9f, 0}},
        {"full up", {0, 200}, true, {0, 1}},
        {"past the rim down-left, clamped", {-190, -190}, true, {-0.70710678f, -0.70710678f}},
        {"past the rim up-right, clamped", {190, 190}, true, {0.70710678f, 0.70710678f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        last = {};
        events.UpdateLayout();
        Frame({{1, TouchPhase::Began, kCentre + c.offset}});
        EXPECT_EQ(stick->IsMoving(), c.moves);
        EXPECT_NEAR(stick->Axis().x, c.axis.x, 1e-4f);
        EXPECT_NEAR(stick->Axis().y, c.axis.y, 1e-4f);
        if (c.moves) {
            EXPECT_EQ(log, (std::vector<std::string>{"start", "move"}));
            // The knob sits at the axis times the radius from the centre.
            EXPECT_NEAR(KnobAt().x, c.axis.x * 200.0f, 1e-2f);
            EXPECT_NEAR(KnobAt().y, c.axis.y * 200.0f, 1e-2f);
        } else {
            EXPECT_TRUE(log.empty());
        }
        Frame({{1, TouchPhase::Ended, kCentre + c.offset}});
        EXPECT_FALSE(stick->IsMoving());
        EXPECT_EQ(KnobAt(), glm::vec2(0.0f)) << "the knob goes back to the centre";
        if (c.moves) {
            EXPECT_EQ(log.back(), "end");
        }
    }
}

TEST_F(UiKitTest, TheKnobFollowsADragAndOneThumbSteersWhileTheOtherBites) {
    events.UpdateLayout();
    Frame({{1, TouchPhase::Began, kCentre}});
    EXPECT_FALSE(stick->IsMoving()) << "a touch at the centre is at rest";
    Frame({{1, TouchPhase::Moved, kCentre + glm::vec2(0, 60)}});
    Frame({{1, TouchPhase::Moved, kCentre + glm::vec2(0, 200)}});
    ASSERT_TRUE(stick->IsMoving());
    EXPECT_NEAR(stick->Axis().y, 1.0f, 1e-4f);
    EXPECT_NEAR(KnobAt().y, 200.0f, 1e-2f);

    // The other thumb bites, twice, while the first holds the stick.
    Frame({{2, TouchPhase::Began, {1600, 200}}});
    Frame({{2, TouchPhase::Ended, {1600, 200}}});
    Frame({{2, TouchPhase::Began, {1600, 200}}, {1, TouchPhase::Moved, kCentre + glm::vec2(200, 0)}});
    EXPECT_EQ(presses, 2);
    EXPECT_TRUE(stick->IsMoving());
    EXPECT_NEAR(stick->Axis().x, 1.0f, 1e-4f);
    EXPECT_EQ(stick->PointerId(), 1);

    // A third finger on the stick does not take it from the first.
    Frame({{3, TouchPhase::Began, kCentre + glm::vec2(-150, 0)}});
    EXPECT_NEAR(stick->Axis().x, 1.0f, 1e-4f);
    Frame({{1, TouchPhase::Ended, kCentre + glm::vec2(200, 0)}});
    EXPECT_FALSE(stick->IsMoving());
    EXPECT_EQ(log.back(), "end");
}

TEST_F(UiKitTest, AHoldSteersUntilReleasedAndATouchOverridesIt) {
    events.UpdateLayout();
    stick->Hold({0, 1});
    EXPECT_TRUE(stick->IsMoving());
    EXPECT_NEAR(KnobAt().y, 200.0f, 1e-2f) << "keys move the on-screen knob too";
    stick->Hold({3, 0});
    EXPECT_NEAR(stick->Axis().x, 1.0f, 1e-4f) << "clamped to the unit circle";
    Frame({{1, TouchPhase::Began, kCentre + glm::vec2(0, -200)}});
    EXPECT_NEAR(stick->Axis().y, -1.0f, 1e-4f) << "the thumb wins";
    stick->Hold({0, 1});
    EXPECT_NEAR(stick->Axis().y, -1.0f, 1e-4f);
    Frame({{1, TouchPhase::Ended, kCentre + glm::vec2(0, -200)}});
    EXPECT_NEAR(stick->Axis().y, 1.0f, 1e-4f) << "the hold takes over again when the thumb lifts";
    stick->Release();
    EXPECT_FALSE(stick->IsMoving());
    EXPECT_EQ(log.back(), "end");
}

TEST_F(UiKitTest, AHiddenStickLetsGo) {
    events.UpdateLayout();
    Frame({{1, TouchPhase::Began, kCentre + glm::vec2(0, 200)}});
    ASSERT_TRUE(stick->IsMoving());
    stickObject->SetActive(false);
    EXPECT_FALSE(stick->IsMoving());
    EXPECT_EQ(log.back(), "end");
}

TEST_F(UiKitTest, AnInactiveButtonRaisesNothingButKeepsItsTouch) {
    struct Case {
        const char* name;
        bool active;
        int presses;
    };
    const Case cases[] = {{"active", true, 1}, {"inactive (cooling)", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        presses = 0;
        events.Tick(1.0f);  // the last case's pressed look is over
        button->isActive = c.active;
        events.UpdateLayout();
        Frame({{4, TouchPhase::Began, {1600, 200}}});
        EXPECT_EQ(presses, c.presses);
        EXPECT_TRUE(input.IsTouchClaimed(4)) << "a finger on a cooling button is no camera swipe";
        Frame({{4, TouchPhase::Ended, {1600, 200}}});
        EXPECT_EQ(button->Press(), c.active) << "a key press obeys the same flag";
        EXPECT_EQ(presses, 2 * c.presses);
        EXPECT_EQ(button->IsPressed(), c.active) << "a key press shows the pressed look";
    }
    button->isActive = true;
    buttonObject->SetActive(false);
    EXPECT_FALSE(button->Press()) << "a hidden button does nothing";
}

TEST_F(UiKitTest, AKeyPressShowsThePressedLookForAMoment) {
    events.UpdateLayout();
    ASSERT_TRUE(button->Press());
    events.UpdateLayout();
    EXPECT_EQ(buttonObject->GetComponent<engine::UiImage>()->tint, button->pressedColor);
    events.Tick(button->pressedLookSeconds + 0.01f);
    events.UpdateLayout();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(buttonObject->GetComponent<engine::UiImage>()->tint, glm::vec4(1.0f));
}

}  // namespace
