// The tool-tip box's size by text length and language, and the press detector's down, up, click
// and long-press rules.
#include "PanelFixture.h"

#include "engine/scene/Scene.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiElement.h"
#include "game/ui/ToolTipsUI.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui_test {
namespace {

using game::LanguageType;
using game::TipsEventTrigger;
using game::ToolTipsUI;

// Covers two separate things: a table of box sizes, which needs no world, and the press detector,
// which runs in one. The detector tests call the pointer handlers directly and let time pass with
// Frames. Listeners append to one list of events, so a test can compare both which events came and
// in what order.
std::string Repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

TEST(ToolTipsSizeTest, TheBoxSizeFollowsTheLengthAndTheLanguage) {
    struct Case {
        std::string text;
        LanguageType language;
        glm::vec2 size;
    };
    // Up to 14 units the box is one row, 30 wide per unit: 14 * 30 = 420. In Chinese the 15th unit
    // switches to the fixed width of 550 and a greater height. The one-row height is 40 in Chinese
    // and 20 in English, even for empty text.
    const Case cases[] = {
        {"", LanguageType::CN, {0, 40}},
        {"", LanguageType::EN, {0, 20}},
        {Repeat("生", 14), LanguageType::CN, {420, 40}},
        {Repeat("生", 15), LanguageType::CN, {550, 115}},
        {Repeat("a", 14), LanguageType::EN, {420, 20}},
        {Repeat("a", 37), LanguageType::EN, {550, 110}},
        {Repeat("生", 29), LanguageType::CN, {550, 165}},
        // Counted in 16-bit units: a character beyond the basic plane counts two.
        {Repeat("\xF0\x9F\x98\x80", 7), LanguageType::CN, {420, 40}},
        {Repeat("\xF0\x9F\x98\x80", 7) + "a", LanguageType::CN, {550, 115}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToolTipsUI::GetBgSize(c.text, c.language), c.size);
    }
}

class TipsEventTriggerTest : public PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        MakePanels({});
        Load({});
        // Read only after the UI is built and loaded, as the box belongs to this test's world.
        box = ToolTipsUI::Instance;
        engine::GameObject* row = world->Scenes().ActiveScene().CreateGameObject("Row");
        trigger = row->AddComponent<TipsEventTrigger>();
        // Fills the box as a real listener would, then notes whether it is visible at that moment,
        // which fixes the order of the two steps.
        trigger->onDown.Subscribe([this] {
            events.push_back("down");
            box->UpdateTooltip("生命值", glm::vec3(300.0f, 200.0f, 0.0f));
            events.push_back(box->Owner().ActiveSelf() ? "box shown" : "box hidden");
        });
        trigger->onUp.Subscribe([this] { events.push_back("up"); });
        trigger->onClick.Subscribe([this] { events.push_back("click"); });
        trigger->onLongPress.Subscribe([this] { events.push_back("long"); });
    }
    /// Whole frames, each with the UI's step, as the game session runs them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The loop runs first, so DeltaTime is that of the frame just run, 1/30 s.
            world->Loop().RunFrames(1);
            ui->UpdateFrame(world->Loop().DeltaTime());
        }
    }

    ToolTipsUI* box = nullptr;
    TipsEventTrigger* trigger = nullptr;
    std::vector<std::string> events;
};

TEST_F(TipsEventTriggerTest, AShortPressClicksAndTheBoxShowsWhileHeld) {
    ASSERT_NE(box, nullptr);
    trigger->OnPointerDown();
    EXPECT_TRUE(box->Owner().ActiveSelf());
    // Three characters at 30 each give 90, in a single row of height 40.
    EXPECT_EQ(box->bgTrans->size, glm::vec2(90.0f, 40.0f)) << "filled by the down listener";
    Frames(3);
    trigger->OnPointerUp();
    trigger->OnPointerClick();
    EXPECT_FALSE(box->Owner().ActiveSelf());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "box hidden", "up", "click"}))
        << "down runs before the box shows, so a listener can fill it first";
}

TEST_F(TipsEventTriggerTest, APressLongerThanItsDurationRaisesTheLongPressOnceAndNoClick) {
    trigger->OnPointerDown();
    Frames(6);  // exactly 0.2 s
    EXPECT_EQ(std::count(events.begin(), events.end(), "long"), 0) << "0.2 s is not yet long";
    // The seventh frame brings the press to about 0.233 s, the first step beyond the 0.2 s limit.
    Frames(1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "long"), 1);
    Frames(30);
    EXPECT_EQ(std::count(events.begin(), events.end(), "long"), 1) << "once per press";
    // The release and click still arrive after a long press, and the detector has to swallow that
    // click.
    trigger->OnPointerUp();
    trigger->OnPointerClick();
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 0);
    // The next press starts over.
    trigger->OnPointerDown();
    // Released with no frame in between, so this click shows that the earlier long press no longer
    // blocks it.
    trigger->OnPointerUp();
    trigger->OnPointerClick();
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 1);
}

TEST_F(TipsEventTriggerTest, SlidingOffStopsTheTimerAndLeavesTheBoxUntilTheRelease) {
    trigger->OnPointerDown();
    Frames(2);
    trigger->OnPointerExit();
    // With the first two frames this makes 22, about 0.73 s, well past the limit if the timer were
    // still running.
    Frames(20);
    EXPECT_EQ(std::count(events.begin(), events.end(), "long"), 0);
    EXPECT_TRUE(box->Owner().ActiveSelf());
    trigger->OnPointerUp();
    EXPECT_FALSE(box->Owner().ActiveSelf());
}

}  // namespace
}  // namespace ui_test
