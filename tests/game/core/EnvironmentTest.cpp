// Day and night: phase changes, brightness over the transitions, save and restore, the quality
// applied to the far clip and shadows, and the water's depth texture.
#include "WorldFixture.h"

#include "engine/core/Log.h"
#include "engine/render/Environment.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/WaterDepth.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"

#include <gtest/gtest.h>

namespace gamecore_test {
namespace {

using game::EnvironmentMgr;
using game::EnvironmentState;

// 0.25 s is exact in binary, so phase boundaries fall on exact frames.
constexpr float kDt = 0.25f;

// Build stores the record and the manager in env and mgr. Both belong to the current world, so
// after MakeWorld or Relaunch they are stale until Build is called again.
class EnvironmentTest : public testing_support::WorldFixture {
  protected:
    /// A scene with the environment record and the manager, initialised from the player record.
    EnvironmentMgr& Build() {
        engine::Scene& scene = world->Scenes().CreateEmptyScene("Game");
        env = scene.CreateGameObject("Directional Light")->AddComponent<engine::Environment>();
        // Applied brightness is clamped to 0..1, so the manager cannot write -1 itself; finding it
        // later means that nothing touched the light.
        env->lightIntensity = -1.0f;  // "never applied"
        mgr = scene.CreateGameObject("EnvironmentMgr")->AddComponent<EnvironmentMgr>();
        // The record has to be connected before Init, because Init already applies the brightness
        // without waiting for a frame.
        mgr->environment.Reset(env);
        mgr->Init();
        return *mgr;
    }
    // Converts seconds to whole frames, for example 480 / 0.25 = 1920. A remainder below one frame
    // is cut off, so callers pass multiples of 0.25.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n; ++i)
            mgr->LateUpdateFrame(kDt);
    }
    void ExpectBrightness(float b) {
        EXPECT_NEAR(env->lightIntensity, b, 1e-5f);
        EXPECT_NEAR(env->reflectionIntensity, b, 1e-5f);
        EXPECT_NEAR(env->skyExposure, b, 1e-5f);
        // The brightness scales all four channels, alpha included: at 0.65 the red 0.28 becomes
        // 0.182 and the alpha 1 becomes 0.65.
        const glm::vec4 fog = glm::vec4(0.28f, 0.64f, 0.74f, 1.0f) * b;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(env->fogColor[i], fog[i], 1e-5f) << "fog channel " << i;
    }

    engine::Environment* env = nullptr;
    EnvironmentMgr* mgr = nullptr;
};

TEST_F(EnvironmentTest, AFreshStartIsDayAtFullBrightnessWithTheTuningDurations) {
    EnvironmentMgr& m = Build();
    EXPECT_EQ(m.curEnvironmentState, EnvironmentState::Day);
    EXPECT_EQ(m.countTime, 0.0f);
    ExpectBrightness(1.0f);
    EXPECT_EQ(m.dayTime, 480.0f);
    EXPECT_EQ(m.dayToNightTime, 60.0f);
    EXPECT_EQ(m.nightTime, 240.0f);
    EXPECT_EQ(m.nightToDayTime, 60.0f);
}

TEST_F(EnvironmentTest, DurationsComeFromTheTuningAsset) {
    // The other resource folder must be in place before Build, since the durations are compared
    // right after it with no frame run.
    MakeWorld(testing_support::FixtureDir() / "config" / "tuned");
    EnvironmentMgr& m = Build();
    EXPECT_EQ(m.dayTime, 300.0f);
    EXPECT_EQ(m.dayToNightTime, 30.0f);
    EXPECT_EQ(m.nightTime, 120.0f);
    EXPECT_EQ(m.nightToDayTime, 45.0f);
}

TEST_F(EnvironmentTest, DuskFadesTheLightFogAndSkyAfter480Seconds) {
    EnvironmentMgr& m = Build();
    // 1920 frames fill the count to exactly 480 and the state is still Day: the frame that
    // completes the count does not switch, the following one does.
    Run(480.0f);
    EXPECT_EQ(m.curEnvironmentState, EnvironmentState::Day);
    EXPECT_EQ(m.countTime, 480.0f);
    m.LateUpdateFrame(kDt);  // the change takes a frame of its own, not counted
    EXPECT_EQ(m.curEnvironmentState, EnvironmentState::DayToNight);
    EXPECT_EQ(m.countTime, 0.0f);
    ExpectBrightness(1.0f);

    // A frame applies the brightness for the count it finds and adds its own time afterwards.
    // After 30 s of frames the light therefore still shows 29.75 s, and one more frame brings 1 -
    // 0.7 * 30 / 60 = 0.65.
    Run(30.0f);
    m.LateUpdateFrame(kDt);  // applies the brightness at 30 s
    ExpectBrightness(0.65f);
    EXPECT_NEAR(env->fogColor.r, 0.182f, 1e-5f);
    EXPECT_NEAR(env->fogColor.g, 0.416f, 1e-5f);
    EXPECT_NEAR(env->fogColor.b, 0.481f, 1e-5f);
    EXPECT_NEAR(env->fogColor.a, 0.65f, 1e-5f);
    EXPECT_NEAR(m.changeParam, 0.65f, 1e-5f);
}

TEST_F(EnvironmentTest, AWholeCycleVisitsEveryPhaseWithOneUncountedFramePerChange) {
    EnvironmentMgr& m = Build();
    struct Phase {
        EnvironmentState state;
        float seconds;
        float brightnessAtStart;
    };
    // Rows follow the order of the cycle, since each pass of the loop begins in the state that the
    // previous pass ended in. Night and dawn both begin at 0.3, the level dusk fades down to.
    const Phase phases[] = {
        {EnvironmentState::Day, 480.0f, 1.0f},
        {EnvironmentState::DayToNight, 60.0f, 1.0f},
        {EnvironmentState::Night, 240.0f, 0.3f},
        {EnvironmentState::NightToDay, 60.0f, 0.3f},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(std::string(game::EnumName(p.state)));
        ASSERT_EQ(m.curEnvironmentState, p.state);
        env->lightIntensity = -1.0f;
        m.LateUpdateFrame(kDt);
        // Steady phases touch the scene on their first frame only.
        EXPECT_NEAR(env->lightIntensity, p.brightnessAtStart, 1e-5f);
        if (p.state == EnvironmentState::Day || p.state == EnvironmentState::Night) {
            // With the marker set again, a second frame of a steady phase must leave it alone. The
            // other branch also spends one frame, so both kinds of phase have used two by the time
            // Run is called.
            env->lightIntensity = -1.0f;
            m.LateUpdateFrame(kDt);
            EXPECT_EQ(env->lightIntensity, -1.0f);
        } else {
            m.LateUpdateFrame(kDt);
        }
        // Two frames were already spent above, so a 480 s day needs 479.5 s more, or 1918 frames.
        // The count is then full but the state unchanged, and the single frame after it makes the
        // change.
        Run(p.seconds - 2 * kDt);
        EXPECT_EQ(m.curEnvironmentState, p.state);
        m.LateUpdateFrame(kDt);
    }
    // The last dawn frame worked from a count of 59.75, and the frame that changes to Day applies
    // no brightness, so changeParam still holds about 0.9971 here.
    EXPECT_EQ(m.curEnvironmentState, EnvironmentState::Day);
    // Just before the end of the dawn the light was nearly full.
    EXPECT_NEAR(m.changeParam, 0.3f + 0.7f * (59.75f / 60.0f), 1e-5f);
    EXPECT_GT(env->lightIntensity, 0.99f);
}

TEST_F(EnvironmentTest, ASavedPhaseResumesWithItsBrightnessAtOnce) {
    struct Case {
        EnvironmentState state;
        float countTime;
        float brightness;
        float countAfterInit;
    };
    // A restored transition comes out of Init with 0.02 s added, a steady phase with its count
    // unchanged. The brightness belongs to the saved count: 20 s into dawn gives 0.3 + 0.7 * 20 /
    // 60 = 0.5333, and the extra 0.02 s would shift it by more than the tolerance.
    const Case cases[] = {
        {EnvironmentState::NightToDay, 20.0f, 0.3f + 0.7f * 20.0f / 60.0f, 20.02f},
        {EnvironmentState::DayToNight, 45.0f, 1.0f - 0.7f * 45.0f / 60.0f, 45.02f},
        {EnvironmentState::Night, 100.0f, 0.3f, 100.0f},
        {EnvironmentState::Day, 12.5f, 1.0f, 12.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(game::EnumName(c.state)));
        MakeWorld(testing_support::ShippedResources());
        {
            EnvironmentMgr& m = Build();
            m.curEnvironmentState = c.state;
            m.countTime = c.countTime;
            // The manager puts its phase and count into the player record first; only then can
            // saving that record carry them over the relaunch.
            m.SaveData();
            ASSERT_TRUE(game::PlayerData::Instance().SaveData());
        }
        Relaunch();
        EnvironmentMgr& m = Build();
        EXPECT_EQ(m.curEnvironmentState, c.state);
        EXPECT_NEAR(m.countTime, c.countAfterInit, 1e-4f);
        ExpectBrightness(c.brightness);
    }
}

TEST_F(EnvironmentTest, QualityChangesTheFarClipShadowsAndDetail) {
    struct Case {
        game::DevicesQualityLevel level;
        float farClip;
        engine::ShadowMode shadows;
        float detail;
    };
    // The row order matters: UnKnow expects the Mid values only because Mid is applied just before
    // it.
    const Case cases[] = {
        {game::DevicesQualityLevel::Low, 80.0f, engine::ShadowMode::None, 0.7f},
        {game::DevicesQualityLevel::High, 130.0f, engine::ShadowMode::Hard, 1.0f},
        {game::DevicesQualityLevel::Mid, 100.0f, engine::ShadowMode::None, 0.85f},
        // Unknown leaves the last quality's values.
        {game::DevicesQualityLevel::UnKnow, 100.0f, engine::ShadowMode::None, 0.85f},
    };
    Build();
    mgr->Init();  // a second Init still follows the setting once
    for (const Case& c : cases) {
        // No frame runs between setting the level and the checks, so the change has to reach the
        // record during this call.
        game::SettingData::Instance().SetPlayerSettingQualityLevel(c.level);
        EXPECT_EQ(env->farClip, c.farClip) << game::EnumName(c.level);
        EXPECT_EQ(env->shadows, c.shadows) << game::EnumName(c.level);
        EXPECT_FLOAT_EQ(env->detailDistanceScale, c.detail) << game::EnumName(c.level);
    }
}

TEST_F(EnvironmentTest, BrightnessIsClampedWhenApplied) {
    Build();
    mgr->ChangeEnvironment(1.7f);
    ExpectBrightness(1.0f);
    mgr->ChangeEnvironment(-0.2f);
    ExpectBrightness(0.0f);
}

TEST_F(EnvironmentTest, WaterAsksForTheCameraDepthTextureUnlessTheDeviceCannot) {
    for (bool supported : {true, false}) {
        SCOPED_TRACE(supported);
        engine::Scene& scene = world->Scenes().CreateEmptyScene("Game");
        auto* e = scene.CreateGameObject("Directional Light")->AddComponent<engine::Environment>();
        e->depthTextureSupported = supported;
        engine::GameObject* camera = scene.CreateGameObject("MainCamera");
        scene.CreateGameObject("Water")->AddComponent<game::WaterDepth>()->cam = camera;
        engine::LogCapture log;
        world->Scenes().RunPendingStarts();
        // The second round shows that the message is not repeated: an unsupported device must log
        // it exactly once over both. The capture is created anew in each pass, so the counts do
        // not add up.
        world->Scenes().RunPendingStarts();
        EXPECT_EQ(e->cameraDepthTexture, supported);
        EXPECT_EQ(log.CountContaining("Don't support Depth Texture!"), supported ? 0u : 1u);
    }
}

}  // namespace
}  // namespace gamecore_test
