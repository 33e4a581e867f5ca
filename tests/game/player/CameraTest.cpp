// The follow camera's placement and easing, swipe and pinch limits, the Lock mode, and the shake.
#include "PlayerFixture.h"

#include "engine/input/GestureRecognizer.h"
#include "engine/time/FrameLoop.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/SettingData.h"
#include "game/player/CameraController.h"
#include "game/player/CameraFollow.h"
#include "game/player/CameraRig.h"
#include "game/player/MoveMgr.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace player_test {
namespace {

// Exercises the follow camera and the shake object and compares them with positions, angles and
// limits worked out from fixed tuning. Swipes and pinches enter through the world's gesture events
// and change the camera's stored distance or turn rate, while FixedUpdateFrame is called directly
// so that one call is one easing step. The shake runs on the frame loop when its timing matters
// and on a direct LateUpdateFrame when only its easing does. The tuning is a shared singleton, so
// it has to be written before the rig is built and Init is called.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        game::GameScriptableObj& tuning = game::GameScriptableObj::Instance();
        // Written again for each test because the object outlives them; the easing test, for one,
        // leaves this speed at 60.
        tuning.cameraFollowSpeed = 10.0f;
        tuning.cameraDistance = {0.0f, 1.5f, 5.5f};
        tuning.cameraLookAtDelta = {0.0f, 0.8f, 1.5f};
        tuning.cameraDragDistanceMin = {0.0f, 0.3f, 4.0f};
        tuning.cameraDragDistanceMax = {0.0f, 4.0f, 10.0f};
        tuning.cameraSwipeSpeed = 0.1f;
        SpawnPlayer(glm::vec3(10.0f, 50.0f, 5.0f));
        // A yaw of 30 degrees keeps the character's axes apart from the world's, so an offset
        // applied along world axes would not match the expected spot.
        player->GetTransform().SetEulerAngles(glm::vec3(0.0f, 30.0f, 0.0f));
        // The player has to exist by now, as the camera is expected to have it as target before
        // Init runs.
        rig = game::BuildCameraRig(GetScene());
        follow = game::CameraFollow::Instance();
        shake = game::CameraController::Instance();
        ASSERT_NE(follow, nullptr);
        ASSERT_EQ(follow->Target(), &player->GetTransform());
        follow->Init();
    }

    engine::Transform& Cam() { return follow->GetTransform(); }
    // Angle from +Z toward +X in degrees. atan2 wraps at 180, so differences between two readings
    // only hold while the turn stays clear of that; from 30 degrees, the 6 used here does.
    float Yaw() const {
        const glm::vec3 f = player->GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    void Swipe(glm::vec2 delta) { world->Gestures().Swipe.Invoke(delta); }
    void Pinch(float delta) { world->Gestures().Pinch.Invoke(delta); }

    engine::GameObject* rig = nullptr;
    game::CameraFollow* follow = nullptr;
    game::CameraController* shake = nullptr;
};

TEST_F(CameraTest, InitPlacesTheCameraBehindAndAboveAndAimsAhead) {
    const engine::Transform& t = player->GetTransform();
    // In the tuning vectors z runs along the character's forward axis and y along its up axis: 5.5
    // behind and 1.5 above for the camera, 1.5 ahead and 0.8 above for the point it looks at.
    const glm::vec3 p = t.Position() - t.Forward() * 5.5f + t.Up() * 1.5f;
    const glm::vec3 a = t.Position() + t.Forward() * 1.5f + t.Up() * 0.8f;
    ExpectNear(Cam().Position(), p);
    ExpectNear(Cam().Forward(), glm::normalize(a - p));
}

TEST_F(CameraTest, EachStepEasesTowardTheSpotAndAFactorOfOneSnaps) {
    player->GetTransform().SetPosition(glm::vec3(20.0f, 50.0f, 5.0f));
    const glm::vec3 from = Cam().Position();
    const glm::vec3 to = follow->DesiredPosition();
    // The factor is speed times step, 10 * 0.02 = 0.2, so one step covers a fifth of the gap.
    follow->FixedUpdateFrame(0.02f);
    ExpectNear(Cam().Position(), from + (to - from) * 0.2f);

    // 60 * 0.02 = 1.2, which has to be held to 1; unclamped, the camera would overshoot the spot
    // by a fifth of the gap.
    game::GameScriptableObj::Instance().cameraFollowSpeed = 60.0f;
    follow->Init();
    player->GetTransform().SetPosition(glm::vec3(0.0f, 50.0f, 0.0f));
    follow->FixedUpdateFrame(0.02f);
    ExpectNear(Cam().Position(), follow->DesiredPosition());
}

TEST_F(CameraTest, AHorizontalSwipeTurnsTheCharacterEveryStepUntilItEnds) {
    const float start = Yaw();
    // 30 * 0.1 swipe speed = 3 degrees, and that amount is applied again on each step until the
    // swipe ends: two steps give 6, and the step after SwipeEnd adds nothing.
    Swipe({30.0f, 0.0f});
    EXPECT_FLOAT_EQ(follow->DragX(), 3.0f);
    follow->FixedUpdateFrame(0.02f);
    follow->FixedUpdateFrame(0.02f);
    EXPECT_NEAR(Yaw() - start, 6.0f, 1e-3f);
    world->Gestures().SwipeEnd.Invoke();
    follow->FixedUpdateFrame(0.02f);
    EXPECT_NEAR(Yaw() - start, 6.0f, 1e-3f);
}

TEST_F(CameraTest, LockModeKeepsTheFacingButStillChangesTheHeight) {
    game::SettingData::Instance().settingData.cameraVisual = game::CameraVisual::Lock;
    const float start = Yaw();
    // Both axes move at once, so the mode has to drop only the horizontal part. The vertical 5 *
    // 0.1 = 0.5 still lowers the height from 1.5 to 1.0.
    Swipe({30.0f, 5.0f});
    follow->FixedUpdateFrame(0.02f);
    EXPECT_FLOAT_EQ(follow->DragX(), 0.0f);
    EXPECT_NEAR(Yaw(), start, 1e-4f);
    EXPECT_FLOAT_EQ(follow->CurDistance().y, 1.0f);
}

TEST_F(CameraTest, VerticalSwipesStopExactlyAtTheHeightLimits) {
    struct Step {
        float dy;
        float height;
    };
    // Up lowers the camera; an overshoot stops at the limit; past the limit nothing changes.
    const Step steps[] = {{5.0f, 1.0f},   {20.0f, 0.3f}, {10.0f, 0.3f},
                          {-50.0f, 4.0f}, {-1.0f, 4.0f}, {10.0f, 3.0f}};
    // The height carries over from one swipe to the next. From 1.5: minus 0.5 is 1.0, minus 2.0
    // stops at 0.3, and minus 1.0 stays there; plus 5.0 stops at 4.0, plus 0.1 stays there, and
    // minus 1.0 gives 3.0. The last one shows that a limit does not hold the camera fast.
    for (const Step& s : steps) {
        Swipe({0.0f, s.dy});
        EXPECT_FLOAT_EQ(follow->CurDistance().y, s.height) << "swipe " << s.dy;
    }
}

TEST_F(CameraTest, PinchChangesTheDistanceWithinItsLimitsButNotWhileTheJoystickIsHeld) {
    // A pinch is added unscaled: 5.5 + 3 = 8.5, then 11.5 is cut to 10, and 10 - 10 = 0 is raised
    // to 4.
    Pinch(3.0f);
    EXPECT_FLOAT_EQ(follow->CurDistance().z, 8.5f);
    Pinch(3.0f);
    EXPECT_FLOAT_EQ(follow->CurDistance().z, 10.0f);
    Pinch(-10.0f);
    EXPECT_FLOAT_EQ(follow->CurDistance().z, 4.0f);
    // With the stick held the pinch is ignored; otherwise the distance would become 7.
    game::MoveMgr::Instance()->OnMove(glm::vec2(0.0f, 1.0f));
    Pinch(3.0f);
    EXPECT_FLOAT_EQ(follow->CurDistance().z, 4.0f);
}

TEST_F(CameraTest, AShakeAlternatesDropAndRiseAndASecondCallRestartsItWithItsOwnValues) {
    // glm's constructor takes w first, so this is the identity rotation. The camera's up axis then
    // matches world Y, and the offset's y can be read as the drop or rise.
    Cam().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    shake->ActiveShake(0.2f, -0.07f, 0.1f);
    ASSERT_TRUE(shake->IsShaking());
    bool expectDrop = false;  // the first offset (a drop) was drawn by ActiveShake itself
    // Expected order is rise, drop, rise, drop. The bounds include zero because the size is random
    // and only its sign and limit are fixed.
    for (int i = 0; i < 4; ++i) {
        world->Loop().RunFrame();
        const float v = shake->ShakeRandomValue().y;
        if (expectDrop) {
            EXPECT_LE(v, 0.0f);
            EXPECT_GE(v, -0.07f);
        } else {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 0.1f);
        }
        expectDrop = !expectDrop;
    }
    // 4 of the 6 frames are gone; a restart counts from zero again with the new values.
    shake->ActiveShake(0.2f, -0.5f, 0.5f);
    EXPECT_FLOAT_EQ(shake->ShakeMinValue(), -0.5f);
    EXPECT_FLOAT_EQ(shake->ShakeMaxValue(), 0.5f);
    for (int i = 0; i < 4; ++i)
        world->Loop().RunFrame();
    // Eight frames have now run since the first call, more than its six, so the shake can only be
    // alive because the second call reset the count.
    EXPECT_TRUE(shake->IsShaking());
    for (int i = 0; i < 4; ++i)
        world->Loop().RunFrame();
    // Eight frames after the restart the shake has run out, and the offset has to be back at
    // exactly zero so that nothing stays displaced.
    EXPECT_FALSE(shake->IsShaking());
    EXPECT_EQ(shake->ShakeRandomValue(), glm::vec3(0.0f));
}

TEST_F(CameraTest, TheShakeObjectEasesTowardTheOffsetEachFrame) {
    shake->followSpeed = 6.0f;
    // Equal limits take the chance out of the draw, so the offset's size is known to be 0.07.
    shake->ActiveShake(1.0f, -0.07f, -0.07f);
    const glm::vec3 target = shake->ShakeRandomValue();
    // The rig starts at the origin and the factor is 6 * 0.05 = 0.3, so one update covers 30
    // percent of the way to the target.
    shake->LateUpdateFrame(0.05f);
    ExpectNear(rig->GetTransform().Position(), target * 0.3f);
}

}  // namespace
}  // namespace player_test
