/*
 * Drives a VirtualButton with injected touches and keys and checks when PressDown fires, when the
 * button counts as pressed and when it claims a touch. Input reaches it through Frame, which opens
 * an input frame, injects, then dispatches to the controls, so a test can read the results as soon
 * as Frame returns. The subscribed handler adds to presses, which a test resets or keeps running
 * between checks.
 */
#include "engine/input/VirtualButton.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::VirtualButton;

/// A button covering (100, 100)-(200, 150), counting its presses.
class VirtualButtonTest : public ::testing::Test {
  protected:
    VirtualButtonTest() {
        button = object.AddComponent<VirtualButton>(input);
        button->SetArea({100, 100}, {100, 50});
        button->PressDown.Subscribe([this] { ++presses; });
    }
    // The order matters: the injected input has to land between BeginFrame and DispatchControls to
    // be seen in this frame. With no argument the std::function is empty and is skipped, which
    // gives a frame without new input.
    void Frame(const std::function<void()>& inject = {}) {
        input.BeginFrame();
        if (inject) inject();
        input.DispatchControls();
    }

    // Declared before object, so it is built first and destroyed last; the button is created with
    // a reference to it.
    Input input;
    engine::GameObject object{"Attack", nullptr};
    VirtualButton* button = nullptr;
    int presses = 0;
};

TEST_F(VirtualButtonTest, ATouchThatStartsOnItPressesItOnce) {
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {150, 120}); });
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(input.IsTouchClaimed(1));
    // Neither a drag inside the area nor an idle frame may count as another press.
    Frame([&] { input.InjectTouch(1, TouchPhase::Moved, {160, 125}); });
    Frame();
    EXPECT_EQ(presses, 1);
    Frame([&] { input.InjectTouch(1, TouchPhase::Ended, {160, 125}); });
    EXPECT_FALSE(button->IsPressed());

    struct Case {
        glm::vec2 at;
        bool hits;
    };
    // The area runs from 100 to 200 across and from 100 to 150 down, edges included: (200, 150)
    // still hits, while (150, 151) misses by one.
    const Case cases[] = {
        {{100, 100}, true}, {{200, 150}, true}, {{99, 120}, false}, {{150, 151}, false}, {{250, 120}, false}};
    for (const Case& c : cases) {
        presses = 0;
        Frame([&] { input.InjectTouch(2, TouchPhase::Began, c.at); });
        EXPECT_EQ(presses, c.hits ? 1 : 0) << c.at.x << "," << c.at.y;
        // Lifts touch 2 so that the next case can begin it afresh.
        Frame([&] { input.InjectTouch(2, TouchPhase::Ended, c.at); });
    }

    presses = 0;
    Frame([&] { input.InjectTouch(3, TouchPhase::Began, {300, 120}); });
    Frame([&] { input.InjectTouch(3, TouchPhase::Moved, {150, 120}); });  // slides on: not a press
    EXPECT_EQ(presses, 0);
}

TEST_F(VirtualButtonTest, AnInactiveButtonRaisesNothingButStillTakesTheTouch) {
    button->isActive = false;
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {150, 120}); });
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(input.IsTouchClaimed(1));
    EXPECT_FALSE(button->Press());
    Frame([&] { input.InjectKey(Key::J, true); });
    EXPECT_EQ(presses, 0);

    button->isActive = true;
    // Touch 1 was never lifted, so a new id is needed for a fresh Began.
    Frame([&] { input.InjectTouch(2, TouchPhase::Began, {150, 120}); });
    EXPECT_EQ(presses, 1);
    // Press raises PressDown within the call; no Frame is needed before the count goes up.
    EXPECT_TRUE(button->Press());
    EXPECT_EQ(presses, 2);
}

TEST_F(VirtualButtonTest, ABoundKeyPressesOnItsWayDown) {
    button->key = Key::J;
    Frame([&] { input.InjectKey(Key::J, true); });
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(button->IsPressed());
    Frame([&] { input.InjectKey(Key::J, true); });  // a repeat
    Frame();
    EXPECT_EQ(presses, 1);
    Frame([&] { input.InjectKey(Key::J, false); });
    EXPECT_FALSE(button->IsPressed());
    Frame([&] { input.InjectKey(Key::K, true); });
    EXPECT_EQ(presses, 1);
}

TEST_F(VirtualButtonTest, AHiddenButtonCannotBePressed) {
    // Unlike isActive = false, hiding the owner also stops the button from claiming the touch.
    object.SetActive(false);
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {150, 120}); });
    EXPECT_FALSE(button->Press());
    EXPECT_EQ(presses, 0);
    EXPECT_FALSE(input.IsTouchClaimed(1));  // a hidden button is not there to take it
}

TEST_F(VirtualButtonTest, TheFirstOfTwoOverlappingButtonsTakesTheTouch) {
    engine::GameObject other{"Other", nullptr};
    // Registered with the same Input after the fixture's button and given the same area, so only
    // the order of creation tells the two apart.
    auto* second = other.AddComponent<VirtualButton>(input);
    second->SetArea({100, 100}, {100, 50});
    int secondPresses = 0;
    second->PressDown.Subscribe([&] { ++secondPresses; });
    Frame([&] { input.InjectTouch(1, TouchPhase::Began, {150, 120}); });
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(secondPresses, 0);
}

}  // namespace
