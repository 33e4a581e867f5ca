/*
 * Runs the day cycle as a four-state timer and writes the resulting brightness to an Environment
 * component. Init loads the saved phase and the durations, then LateUpdateFrame advances the timer
 * and, through ChangeEnvironment, sets the light. SetDayClock jumps to any moment of the cycle,
 * and SaveData copies the timer back to the player record. Separately, a subscription to the
 * settings record passes quality changes to the same Environment.
 */
#include "game/core/EnvironmentMgr.h"

#include "engine/render/Environment.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

/// Low draws the 3D scene at half the window's width and height, each pixel shown as two by two
/// (the interface stays sharp): a software rasteriser's cost is mostly per pixel.
constexpr float kLowResolutionScale = 0.5f;

}  // namespace

EnvironmentMgr::~EnvironmentMgr() {
    // The stored pointer is compared with the live record before it is used, because the record it
    // names may already be gone. HasInstance() is tested first, so Instance() is called only when
    // there is a record.
    if (qualityHandle != 0 && SettingData::HasInstance() && &SettingData::Instance() == qualitySource) {
        qualitySource->QualityOnChange.Unsubscribe(qualityHandle);
    }
}

// The weak reference serves as a cache: once the Environment it names is destroyed, the next call
// searches the scenes again and adds one to the owner only if none is found.
engine::Environment* EnvironmentMgr::Target() {
    if (engine::Environment* env = environment.Get()) return env;
    engine::Environment* env = engine::World::Get().Scenes().FindComponent<engine::Environment>();
    if (env == nullptr) env = Owner().AddComponent<engine::Environment>();
    environment.Reset(env);
    return env;
}

void EnvironmentMgr::Init() {
    PlayerData& save = PlayerData::Instance();
    countTime = save.environmentCountTime();
    curEnvironmentState = save.environmentState();

    // The durations must be in place before the switch below, since resuming a transition divides
    // by them.
    const GameScriptableObj& tuning = GameScriptableObj::Instance();
    dayTime = tuning.dayTime;
    dayToNightTime = tuning.dayToNightTime;
    nightTime = tuning.nightTime;
    nightToDayTime = tuning.nightToDayTime;

    switch (curEnvironmentState) {
        // Steady phases set their brightness directly, because LateUpdateFrame does so only when
        // the timer is exactly 0 and a saved time is usually past that.
        case EnvironmentState::Night:
            changeParam = NIGHT_PARAM;
            ChangeEnvironment(NIGHT_PARAM);
            break;
        case EnvironmentState::Day:
            changeParam = DAY_PARAM;
            ChangeEnvironment(DAY_PARAM);
            break;
        default:
            // A transition resumes where it was saved.
            LateUpdateFrame(kResumeStep);
            break;
    }

    SettingData& settings = SettingData::Instance();
    // A repeated Init drops its earlier subscription to the same record first; otherwise each
    // quality change would be handled twice.
    if (qualityHandle != 0 && qualitySource == &settings) settings.QualityOnChange.Unsubscribe(qualityHandle);
    qualitySource = &settings;
    qualityHandle =
        settings.QualityOnChange.Subscribe([this](DevicesQualityLevel lv) { QualityOnChange(lv); });
}

// A finished phase resets the timer and returns without adding dt, so the next phase starts at
// exactly 0 on the following call. The overshoot is dropped: a day of 480 s left at 480.01 begins
// dusk at 0, not 0.01.
void EnvironmentMgr::LateUpdateFrame(float dt) {
    switch (curEnvironmentState) {
        case EnvironmentState::Day:
            if (countTime >= dayTime) {
                countTime = 0.0f;
                curEnvironmentState = EnvironmentState::DayToNight;
                return;
            }
            // Exactly 0 marks the first step of the phase, so the steady brightness is written
            // once and not every frame.
            if (countTime == 0.0f) {
                changeParam = DAY_PARAM;
                ChangeEnvironment(DAY_PARAM);
            }
            break;
        case EnvironmentState::Night:
            if (countTime >= nightTime) {
                countTime = 0.0f;
                curEnvironmentState = EnvironmentState::NightToDay;
                return;
            }
            if (countTime == 0.0f) {
                changeParam = NIGHT_PARAM;
                ChangeEnvironment(NIGHT_PARAM);
            }
            break;
        case EnvironmentState::DayToNight:
            // This test also protects the division below: a transition of length 0 ends here
            // before anything is divided by it.
            if (countTime >= dayToNightTime) {
                countTime = 0.0f;
                curEnvironmentState = EnvironmentState::Night;
                return;
            }
            // Linear fade from 1 to 0.3: 30 s into a 60 s dusk gives 1 - 0.7 * 0.5 = 0.65.
            changeParam = DAY_PARAM - (DAY_PARAM - NIGHT_PARAM) * (countTime / dayToNightTime);
            ChangeEnvironment(changeParam);
            break;
        case EnvironmentState::NightToDay:
            if (countTime >= nightToDayTime) {
                countTime = 0.0f;
                curEnvironmentState = EnvironmentState::Day;
                return;
            }
            // The same fade upwards: 15 s into a 60 s dawn gives 0.3 + 0.7 * 0.25 = 0.475.
            changeParam = NIGHT_PARAM + (DAY_PARAM - NIGHT_PARAM) * (countTime / nightToDayTime);
            ChangeEnvironment(changeParam);
            break;
    }
    countTime += dt;
}

void EnvironmentMgr::ChangeEnvironment(float param) {
    const float c = std::clamp(param, 0.0f, 1.0f);
    engine::Environment* env = Target();
    env->lightIntensity = c;
    env->reflectionIntensity = c;
    // The factor scales all four components, alpha included: at 0.3 the default colour becomes
    // (0.084, 0.192, 0.222, 0.3).
    env->fogColor = DAY_FOG_COLOR * c;
    env->skyExposure = c;
}

void EnvironmentMgr::SaveData() {
    PlayerData& save = PlayerData::Instance();
    save.SetEnvironmentCountTime(countTime);
    save.SetEnvironmentState(curEnvironmentState);
}

// A level outside the three cases leaves the Environment's values as they were.
void EnvironmentMgr::QualityOnChange(DevicesQualityLevel lv) {
    engine::Environment* env = Target();
    switch (lv) {
        case DevicesQualityLevel::Low:
            env->farClip = 80.0f;
            env->shadows = engine::ShadowMode::None;
            env->detailDistanceScale = 0.7f;
            env->resolutionScale = kLowResolutionScale;
            break;
        case DevicesQualityLevel::Mid:
            env->farClip = 100.0f;
            env->shadows = engine::ShadowMode::None;
            env->detailDistanceScale = 0.85f;
            env->resolutionScale = 1.0f;
            break;
        case DevicesQualityLevel::High:
            env->farClip = 130.0f;
            env->shadows = engine::ShadowMode::Hard;
            env->detailDistanceScale = 1.0f;
            env->resolutionScale = 1.0f;
            break;
        default:
            break;
    }
}

void EnvironmentMgr::SetDayClock(float seconds) {
    EnvironmentMgr& env = *this;
    const float phases[4] = {env.dayTime, env.dayToNightTime, env.nightTime, env.nightToDayTime};
    const EnvironmentState states[4] = {EnvironmentState::Day, EnvironmentState::DayToNight,
                                        EnvironmentState::Night, EnvironmentState::NightToDay};
    const float cycle = phases[0] + phases[1] + phases[2] + phases[3];
    // Negative times count as 0, and a cycle without length gives 0 instead of a division by zero.
    // With the default 840 s cycle, 1000 s wraps to 160 s.
    float t = cycle > 0.0f ? std::fmod(std::max(seconds, 0.0f), cycle) : 0.0f;
    int phase = 0;
    // Subtracts whole phases until the rest falls inside one: 500 s becomes 20 s of DayToNight,
    // brightness about 0.77. A time equal to a phase's length belongs to the next phase, and the
    // bound of 3 keeps the index inside the arrays.
    while (phase < 3 && t >= phases[phase]) {
        t -= phases[phase];
        ++phase;
    }
    env.curEnvironmentState = states[phase];
    env.countTime = t;
    switch (env.curEnvironmentState) {
        case EnvironmentState::Day:
            env.changeParam = EnvironmentMgr::DAY_PARAM;
            env.ChangeEnvironment(env.changeParam);
            break;
        case EnvironmentState::Night:
            env.changeParam = EnvironmentMgr::NIGHT_PARAM;
            env.ChangeEnvironment(env.changeParam);
            break;
        default:
            // A transition applies its brightness for the time it is at.
            env.LateUpdateFrame(0.0f);
            break;
    }
}

}  // namespace game
