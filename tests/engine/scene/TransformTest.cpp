/*
 * Pins down the rotation conventions and the local-to-world maths of Transform with poses worked
 * out by hand. Without rotation, forward is +Z, up is +Y and right is +X; the expected values of
 * the later tests follow from the axis table in the first one. Comparison helpers absorb float
 * error and the fact that one rotation can be written in several ways: vectors compare by
 * distance, quaternions up to sign, angles modulo 360. They return an AssertionResult, so a
 * failing EXPECT_TRUE prints the values and not just "false".
 */
#include "engine/scene/Transform.h"

#include "WorldFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace {

using engine::GameObject;
using engine::Transform;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Two quaternions are the same rotation when they are equal up to sign.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
    // The dot product of unit quaternions is the cosine of half the angle between the rotations,
    // and abs makes q and -q equal. The limit of 1 - 1e-5 lets about half a degree of difference
    // pass.
    const float dot = std::abs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (dot > 1.0f - 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (|dot| = " << dot << ")";
}

// Compares angles modulo 360.
::testing::AssertionResult SameAngles(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) {
        // Takes the shorter way round the circle: 359.995 against 0 gives d = 359.995, and 360 - d
        // = 0.005 is within the 0.01 allowed.
        float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        if (std::min(d, 360.0f - d) > 1e-2f) {
            return ::testing::AssertionFailure()
                   << "angles (" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x
                   << ", " << expected.y << ", " << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

class TransformTest : public testing_support::WorldFixture {
  protected:
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world->Scenes().ActiveScene().CreateGameObject(name, parent);
    }
};

TEST_F(TransformTest, AxesFollowTheEngineConventions) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward, up, right;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // yaw right: forward turns to +X
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},  // positive pitch looks down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  // positive roll lifts the right side
        // Z, then X, then Y: the pitch happens before the yaw.
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    };
    GameObject* object = Make("Probe");
    Transform& t = object->GetTransform();
    for (const Case& c : cases) {
        // The same object serves every row, so each call must replace the previous rotation and
        // not add to it.
        t.SetEulerAngles(c.euler);
        SCOPED_TRACE(::testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        EXPECT_TRUE(Near(t.Forward(), c.forward));
        EXPECT_TRUE(Near(t.Up(), c.up));
        EXPECT_TRUE(Near(t.Right(), c.right));
    }
}

TEST_F(TransformTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        glm::vec3 in, out;
    };
    // Pitch stays strictly between -90 and 90 in these rows, where a rotation has one triple, so
    // the input comes back after wrapping: -10 as 350, 735 as 15.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}},
        {{30, 200, 45}, {30, 200, 45}}, {{-10, -20, -30}, {350, 340, 330}},
        {{45, 45, 45}, {45, 45, 45}},   {{0, 359, 0}, {0, 359, 0}},
        {{80, 170, 10}, {80, 170, 10}}, {{-80, 5, 300}, {280, 5, 300}},
        {{0, 720 + 15, 0}, {0, 15, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 back = Transform::QuaternionToEuler(Transform::EulerToQuaternion(c.in));
        EXPECT_TRUE(SameAngles(back, c.out)) << "from " << c.in.x << "," << c.in.y << "," << c.in.z;
        // SameAngles would accept 360 for 0 or -10 for 350, so the half-open range needs its own
        // check.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
}

TEST_F(TransformTest, EulerAnglesOutsideTheMainRangeGiveTheSameRotation) {
    // Pitch beyond 90 and the gimbal poles have other angle triples; the rotation must survive.
    const glm::vec3 cases[] = {{100, 0, 0},  {90, 30, 0},  {-90, 30, 0},
                               {90, 30, 20}, {270, 10, 5}, {135, 60, 200}};
    for (const glm::vec3& e : cases) {
        const glm::quat q = Transform::EulerToQuaternion(e);
        // Compares rotations and not triples: (100, 0, 0) is the same rotation as (80, 180, 180).
        // At pitch 90 or -90, yaw and roll turn about one axis, so their separate values cannot be
        // recovered.
        EXPECT_TRUE(SameRotation(Transform::EulerToQuaternion(Transform::QuaternionToEuler(q)), q))
            << "euler " << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    GameObject* object = Make("Looker");
    Transform& t = object->GetTransform();
    t.SetPosition({1, 2, 3});
    struct Case {
        glm::vec3 target;
        glm::vec3 euler;
    };
    // The targets lie ten units from (1, 2, 3) along one axis. (11, 2, 3) is straight along +X,
    // hence yaw 90; (1, -8, 3) is straight below, hence pitch 90.
    const Case cases[] = {{{11, 2, 3}, {0, 90, 0}},
                          {{1, 2, -7}, {0, 180, 0}},
                          {{1, 2, 13}, {0, 0, 0}},
                          {{1, -8, 3}, {90, 0, 0}}};
    for (const Case& c : cases) {
        t.LookAt(c.target);
        EXPECT_TRUE(Near(t.Forward(), glm::normalize(c.target - t.Position()), 1e-3f));
        EXPECT_TRUE(SameAngles(t.EulerAngles(), c.euler)) << "target " << c.target.x << "," << c.target.z;
    }
    const glm::quat before = t.Rotation();
    // The direction to its own position has zero length and cannot be normalized, so the rotation
    // must be left alone.
    t.LookAt(t.Position());  // no direction: stays as it was
    EXPECT_TRUE(SameRotation(t.Rotation(), before));
}

TEST_F(TransformTest, WorldPoseUnderARotatedScaledParent) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    Transform& p = parent->GetTransform();
    Transform& c = child->GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalEulerAngles({0, 90, 0});

    // Local +X of the parent is world -Z, doubled.
    EXPECT_TRUE(Near(c.Position(), {10, 0, -2}));
    // The yaws add up along the chain: 90 from the parent plus 90 of its own.
    EXPECT_TRUE(SameAngles(c.EulerAngles(), {0, 180, 0}));
    EXPECT_TRUE(Near(c.Forward(), {0, 0, -1}));
    // The child's own scale was never set and counts as 1, so the 2 comes from the parent.
    EXPECT_TRUE(Near(c.LossyScale(), {2, 2, 2}));

    // Writing the world position gives the local position back through the parent.
    c.SetPosition({10, 4, 6});
    // The offset from the parent is (0, 4, 6). The parent's right is world -Z and its forward is
    // +X, so the offset is (-6, 4, 0) along the parent's axes, and halving it for the scale gives
    // (-3, 2, 0).
    EXPECT_TRUE(Near(c.LocalPosition(), {-3, 2, 0}));
    EXPECT_TRUE(Near(c.Position(), {10, 4, 6}));
    c.SetEulerAngles({0, 0, 0});
    // The parent already turns by 90, so a world yaw of 0 needs a local yaw of -90, which reads
    // back as 270.
    EXPECT_TRUE(SameAngles(c.LocalEulerAngles(), {0, 270, 0}));

    const glm::vec3 point{0.5f, -1.0f, 7.0f};
    EXPECT_TRUE(Near(c.InverseTransformPoint(c.TransformPoint(point)), point));
    // The parent's forward is world +X and its scale is 2, so one unit ahead of x = 10 lands at x
    // = 12.
    EXPECT_TRUE(Near(p.TransformPoint({0, 0, 1}), {12, 0, 0}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    GameObject* parent = Make("Parent");
    parent->GetTransform().SetPosition({5, 1, -3});
    parent->GetTransform().SetEulerAngles({0, -90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});

    GameObject* kept = Make("Kept");
    kept->GetTransform().SetPosition({1, 2, 3});
    kept->GetTransform().SetEulerAngles({0, 45, 0});
    kept->SetParent(parent);
    EXPECT_EQ(kept->Parent(), parent);
    EXPECT_TRUE(Near(kept->GetTransform().Position(), {1, 2, 3}));
    EXPECT_TRUE(SameAngles(kept->GetTransform().EulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(Near(kept->GetTransform().LossyScale(), {1, 1, 1})) << "world size must not double";
    // The parent's scale of 2 is divided out: 0.5 * 2 keeps the world size at 1.
    EXPECT_TRUE(Near(kept->GetTransform().LocalScale(), {0.5f, 0.5f, 0.5f}));

    // Detaching keeps the world pose as well, so the local scale has to go from 0.5 back to 1.
    kept->SetParent(nullptr);
    EXPECT_EQ(kept->Parent(), nullptr);
    EXPECT_TRUE(Near(kept->GetTransform().Position(), {1, 2, 3}));
    EXPECT_TRUE(SameAngles(kept->GetTransform().EulerAngles(), {0, 45, 0}));
    EXPECT_TRUE(Near(kept->GetTransform().LocalScale(), {1, 1, 1}));

    GameObject* local = Make("Local");
    local->GetTransform().SetLocalPosition({1, 0, 0});
    local->SetParent(parent, /*worldPositionStays=*/false);
    EXPECT_TRUE(Near(local->GetTransform().LocalPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(local->GetTransform().LocalScale(), {1, 1, 1}));
    // At yaw -90 the parent's right is world +Z, so local (1, 0, 0) becomes (0, 0, 2) after
    // scaling, added to (5, 1, -3).
    EXPECT_TRUE(Near(local->GetTransform().Position(), {5, 1, -1}));
}

}  // namespace
