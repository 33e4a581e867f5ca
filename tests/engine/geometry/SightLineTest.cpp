// The eye's sight line to its focus: which spheres and boxes stand across it.
#include "engine/geometry/SightLine.h"

#include <gtest/gtest.h>

namespace {

using engine::Bounds;
using engine::SightLine;

// The eye at the origin looks at a point ten units down +Z.
const SightLine kLine({0, 0, 0}, {0, 0, 10});

TEST(SightLineTest, ASphereCrossesWhenItReachesTheSegment) {
    const struct {
        const char* name;
        glm::vec3 centre;
        float radius;
        bool crosses;
    } cases[] = {
        {"on the line, half way", {0, 0, 5}, 1.0f, true},
        {"beside it, just touching", {2, 0, 5}, 2.0f, true},
        {"beside it, out of reach", {2.5f, 0, 5}, 2.0f, false},
        {"round the eye", {0, 0, -1}, 1.5f, true},
        {"behind the eye", {0, 0, -3}, 1.5f, false},
        {"beyond the focus", {0, 0, 13}, 2.0f, false},
        {"round the focus", {0, 1, 11}, 2.0f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kLine.Crosses(c.centre, c.radius), c.crosses) << c.name;
}

TEST(SightLineTest, ABoxCrossesWhenTheSegmentPassesThroughIt) {
    auto box = [](glm::vec3 min, glm::vec3 max) {
        Bounds b;
        b.min = min;
        b.max = max;
        return b;
    };
    const struct {
        const char* name;
        SightLine line;
        Bounds box;
        bool crosses;
    } cases[] = {
        {"straight through", kLine, box({-1, -1, 4}, {1, 1, 6}), true},
        {"beside the line", kLine, box({1.5f, -1, 4}, {3, 1, 6}), false},
        {"the segment stops short", kLine, box({-1, -1, 11}, {1, 1, 12}), false},
        {"the eye inside", kLine, box({-1, -1, -1}, {1, 1, 1}), true},
        // A slanted line in the air passes over the box; one that comes down goes through it.
        {"slanted, over the box", SightLine({0, 4, 0}, {10, 4, 10}), box({4, 0, 4}, {6, 3, 6}), false},
        {"slanted, through the box", SightLine({0, 4, 0}, {10, 0, 10}), box({4, 0, 4}, {6, 3, 6}), true},
        {"an empty box", kLine, Bounds{}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.line.Crosses(c.box), c.crosses) << c.name;
}

}  // namespace
