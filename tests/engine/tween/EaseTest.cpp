/*
 * Checks easing curves from outside through EaseValue, and the lookup between an Ease and its name
 * through EaseName and FindEase. Sample points pin the shape of chosen curves, while the end-point
 * and name tests walk the enum by casting integers from 0 upward. That walk needs the enum values
 * to run on from zero without gaps, and a value past the last one to have an empty name.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Ease;
using engine::EaseValue;

TEST(EaseTest, CurvesAtKnownPoints) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // An In curve mirrors its Out curve: InBounce at 0.5 is 1 - 0.765625 = 0.234375. InOutQuad at
    // 0.25 is 2 * 0.25 * 0.25 = 0.125.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InSine, 0.5f, 1.0f - std::cos(3.14159265f / 4.0f)},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBounce, 0.25f, 0.02734375f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << engine::EaseName(c.ease) << " at " << c.t);
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    // Stops at the first value whose name finds no ease, so a curve added at the end is covered
    // without editing the test.
    for (int i = 0; engine::FindEase(engine::EaseName(static_cast<Ease>(i))); ++i) {
        const auto ease = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(ease));
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << "clamped below";
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f) << "clamped above";
    }
}

TEST(EaseTest, BackAndElasticOvershootWhereTheOthersStayInside) {
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f);
    for (Ease ease : {Ease::InBounce, Ease::OutBounce, Ease::InOutSine, Ease::InOutCubic}) {
        for (float t = 0.05f; t < 1.0f; t += 0.05f) {
            EXPECT_GE(EaseValue(ease, t), -1e-6f);
            EXPECT_LE(EaseValue(ease, t), 1.0f + 1e-6f);
        }
    }
}

TEST(EaseTest, NamesRoundTripAndUnknownNamesAreRefused) {
    int count = 0;
    // The bound of 64 ends the loop even if no name comes back empty.
    for (int i = 0; i < 64; ++i) {
        const auto ease = static_cast<Ease>(i);
        const auto name = engine::EaseName(ease);
        if (name.empty()) break;
        ASSERT_EQ(engine::FindEase(name), ease) << name;
        ++count;
    }
    EXPECT_EQ(count, 31) << "Linear and ten families of three";
    EXPECT_EQ(engine::FindEase("OutQuad"), Ease::OutQuad);
    EXPECT_FALSE(engine::FindEase("outquad"));
    EXPECT_FALSE(engine::FindEase(""));
}

}  // namespace
