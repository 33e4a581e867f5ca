// The HUD's rules that need no game: the gauge captions, the direction mark's angle, the end of a
// cool-down (a time left of exactly 0 does not end it), re-locking on return, and when the daily
// gift count starts again.
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiKitButton.h"
#include "game/data/DateTimeText.h"
#include "game/screens/GameUIControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Plain values and bare scene objects are enough to drive these rules. The captions, angles and
// gift resets are free functions checked against tables of cases, each row traced by its input.
// The cool-down tests share a fixture with an empty scene: AddCoolTime locks a button, shows its
// mask and adds an entry to a list, and StepCoolTimes then lowers the time left and writes the
// mask's fill. An entry leaves the list in the step that frees its button and hides its mask, so
// the list tells what is still cooling.
TEST(GameUIRules, AGaugeShowsTheValueRoundedDownOverTheMaximumWithoutTrailingZeros) {
    struct Case {
        float value, maxValue;
        const char* text;
    };
    // Rounding goes down, so 57.9 reads 57 and 0.99 reads 0. The maximum is not rounded: 152.5
    // keeps its fraction while 100.0 loses its zeros. A value that is not a number reads as 0.
    const Case cases[] = {
        {57.9f, 100.0f, "57/100"},  {100.0f, 100.0f, "100/100"}, {0.0f, 104.0f, "0/104"},
        {0.99f, 152.5f, "0/152.5"}, {991.0f, 991.0f, "991/991"}, {std::nanf(""), 100.0f, "0/100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(game::GaugeText(c.value, c.maxValue), c.text);
    }
}

TEST(GameUIRules, TheDirectionMarkTurnsLinearlyWithTheAxis) {
    struct Case {
        glm::vec2 pos;
        float angle;  ///< CalculaAngle
        float z;      ///< the mark's z rotation
    };
    // Each z is the angle plus 90 and is not wrapped at 360, so below-left gives 315 + 90 = 405
    // and not 45.
    const Case cases[] = {
        {{1, 0}, 180, 270},       // full right
        {{0, 1}, 90, 180},        // full up
        {{-1, 0}, 0, 90},         // full left
        {{0, -1}, 270, 360},      // full down
        {{0.5f, 0}, 135, 225},    // linear, not an arc tangent
        {{-1, -0.5f}, 315, 405},  // below-left approaches 360
        {{0.5f, -0.5f}, 225, 315},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.pos.x << ", " << c.pos.y << ")");
        EXPECT_FLOAT_EQ(game::CalculaAngle(c.pos), c.angle);
        const glm::vec3 euler = game::JoystickDirEuler(c.pos);
        EXPECT_FLOAT_EQ(euler.x, 180.0f);
        EXPECT_FLOAT_EQ(euler.y, 0.0f);
        EXPECT_FLOAT_EQ(euler.z, c.z);
    }
}

class CoolTimeTest : public testing::Test {
  protected:
    CoolTimeTest() { scene = &scenes.CreateEmptyScene("Hud"); }

    /// A skill button with its mask below it, free.
    std::pair<engine::UiKitButton*, engine::UiImage*> Skill(const char* name) {
        engine::GameObject* b = scene->CreateGameObject(name);
        engine::GameObject* m = scene->CreateGameObject("Mask", b);
        // Off to begin with, so a mask found active later was switched on by AddCoolTime.
        m->SetActive(false);
        return {b->AddComponent<engine::UiKitButton>(), m->AddComponent<engine::UiImage>()};
    }

    // gtest builds a new fixture object for each test, so buttons and masks of one test never meet
    // those of another.
    engine::SceneManager scenes;
    engine::Scene* scene = nullptr;
};

TEST_F(CoolTimeTest, ATimeLeftOfExactlyZeroDoesNotEndTheCoolDown) {
    // Steps that are exact in binary: 1 - 0.5 - 0.5 is exactly 0.
    const auto [button, mask] = Skill("Yell");
    std::vector<game::CoolTimeParam> list;
    int done = 0;
    game::AddCoolTime(list, button, mask, 1.0f, [&] { ++done; });
    EXPECT_FALSE(button->isActive) << "the button locks";
    EXPECT_TRUE(mask->Owner().ActiveSelf());
    EXPECT_EQ(mask->fillAmount, 1.0f);

    struct Step {
        float dt;
        float fill;
        bool running;
    };
    // With a cool time of 1 the fill equals the time left: 0.75, 0.5, then 0, where the entry
    // still runs. The last step goes below zero to -0.0625, and that ends it; the fill is written
    // unclamped in the same step.
    const Step steps[] = {
        {0.25f, 0.75f, true}, {0.25f, 0.5f, true}, {0.5f, 0.0f, true}, {0.0625f, -0.0625f, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "fill " << s.fill);
        game::StepCoolTimes(list, s.dt);
        EXPECT_FLOAT_EQ(mask->fillAmount, s.fill);
        EXPECT_EQ(list.size(), s.running ? 1u : 0u);
        EXPECT_EQ(button->isActive, !s.running);
        EXPECT_EQ(mask->Owner().ActiveSelf(), s.running);
    }
    EXPECT_EQ(done, 1) << "the end action runs once";
    // The entry has left the list, so a further step finds nothing to end and the action must not
    // run again.
    game::StepCoolTimes(list, 1.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(CoolTimeTest, CoolDownsRunSideBySideAndEachEndsOnItsOwnTime) {
    const auto [yell, yellMask] = Skill("Yell");
    const auto [run, runMask] = Skill("SpeedUp");
    std::vector<game::CoolTimeParam> list;
    game::AddCoolTime(list, yell, yellMask, 2.0f);
    game::AddCoolTime(list, run, runMask, 1.0f);
    // The first entry goes from 2.0 to 0.5 left, a fill of 0.5 / 2.0 = 0.25; the second goes from
    // 1.0 to -0.5 and ends.
    game::StepCoolTimes(list, 1.5f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(run->isActive);
    EXPECT_FALSE(yell->isActive);
    EXPECT_FLOAT_EQ(yellMask->fillAmount, 0.25f);
    EXPECT_FALSE(runMask->Owner().ActiveSelf());
}

TEST_F(CoolTimeTest, ReturningRelocksACoolingButtonThatWasSetFree) {
    const auto [tail, mask] = Skill("ThrowTail");
    std::vector<game::CoolTimeParam> list;
    game::AddCoolTime(list, tail, mask, 8.0f);
    tail->isActive = true;  // set free meanwhile
    // No step has run, so the entry is still in the list; being listed is what gets a button
    // locked again, whatever its own flag says.
    game::RelockCoolingButtons(list);
    EXPECT_FALSE(tail->isActive);
    EXPECT_FALSE(tail->Press()) << "a locked button takes no press";
}

TEST_F(CoolTimeTest, AZeroCoolTimeShowsAnEmptyMaskAndEndsOnTheNextFrame) {
    const auto [tread, mask] = Skill("Tread");
    std::vector<game::CoolTimeParam> list;
    game::AddCoolTime(list, tread, mask, 0.0f);
    // 0 - 1/30 is already below zero, so the first step is enough to end it.
    game::StepCoolTimes(list, 1.0f / 30.0f);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(tread->isActive);
    // A fill worked out as 0 / 0 would not be a number; a zero cool time must not lead there.
    EXPECT_FALSE(std::isnan(mask->fillAmount));
}

TEST(GameUIRules, TheDailyGiftCountStartsAgainOnANewDayOnly) {
    const game::LocalDateTime now{2026, 3, 1, 18, 5, 9};
    struct Case {
        const char* name;
        std::optional<std::string> last;
        bool resets;
    };
    // A missing, empty or unreadable date resets the count. Otherwise the days are compared for
    // being different, not for which is later: 1 March is day 60 in 2026, 28 February is 59 and 2
    // March is 61, so both neighbours reset, while 23:59:59 on day 60 does not, though it lies
    // after now. In 2025 the same date is also day 60.
    const Case cases[] = {
        {"never logged in", std::nullopt, true},
        {"empty", std::string(), true},
        {"not a date", std::string("yesterday"), true},
        {"same day, earlier", game::FormatDateTime({2026, 3, 1, 0, 0, 1}), false},
        {"same day, later", game::FormatDateTime({2026, 3, 1, 23, 59, 59}), false},
        {"the day before", game::FormatDateTime({2026, 2, 28, 23, 59, 59}), true},
        {"the next day", game::FormatDateTime({2026, 3, 2, 0, 0, 0}), true},
        // The same-day test compares the day of the year only.
        {"the same date a year before", game::FormatDateTime({2025, 3, 1, 12, 0, 0}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::DailyGiftResets(c.last, now), c.resets);
    }
}

}  // namespace
