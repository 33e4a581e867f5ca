// FrameLoop: runs the program one frame at a time, always in this order:
//   pending Start calls, host messages, input, fixed steps (0.02 s each, zero or more), frame
//   step, after-frame step (the after-frame hook, then delayed calls, routines and tweens),
//   deferred destruction, render;
// then it waits out the rest of the frame at the target rate (30 per second by default). With a
// virtual clock every frame lasts exactly one frame time and nothing sleeps.
#pragma once

#include "engine/time/DelayedCalls.h"
#include "engine/time/RoutineRunner.h"

#include <cstdint>
#include <functional>

namespace engine {

class Clock;
class SceneManager;
class TweenManager;

/// The owner's work for each phase; an empty hook is skipped.
struct FrameHooks {
    std::function<void()> hostMessages;
    std::function<void()> input;
    /// Once per fixed step, with the fixed delta.
    std::function<void(float)> fixedStep;
    /// With the frame's scaled delta.
    std::function<void(float)> frame;
    std::function<void(float)> afterFrame;
    std::function<void()> render;
};

class FrameLoop {
  public:
    static constexpr int kDefaultFrameRate = 30;
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    /// A longer frame (a stall, a breakpoint) counts as this long, so it runs at most 12-13 steps.
    static constexpr float kDefaultMaximumDeltaTime = 0.25f;

    /// `scenes` may be null (no pending starts, no deferred destruction).
    explicit FrameLoop(Clock& clock, SceneManager* scenes = nullptr);
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    FrameHooks& Hooks() { return hooks; }
    DelayedCalls& Delayed() { return delayedCalls; }
    RoutineRunner& Routines() { return routines; }
    /// Tweens ticked in the after-frame step, after the routines (null: none).
    void AttachTweens(TweenManager* manager) { tweens = manager; }

    void RunFrame();
    void RunFrames(int count);

    /// Frames per second to pace to; 0 or less runs as fast as it can (a virtual clock then still
    /// steps 1/30 s per frame).
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const { return targetFrameRate; }
    /// One frame at the target rate (1/30 s when there is no target).
    float TargetFrameTime() const;

    void SetTimeScale(float scale) { timeScale = scale < 0.0f ? 0.0f : scale; }
    float TimeScale() const { return timeScale; }
    void SetFixedDeltaTime(float seconds);
    float FixedDeltaTime() const { return fixedDeltaTime; }
    void SetMaximumDeltaTime(float seconds);
    float MaximumDeltaTime() const { return maximumDeltaTime; }

    /// Scaled seconds since the start, this frame included.
    double Time() const { return time; }
    double UnscaledTime() const { return unscaledTime; }
    /// This frame's delta: capped at MaximumDeltaTime and scaled by TimeScale.
    float DeltaTime() const { return deltaTime; }
    /// This frame's delta as the clock measured it: neither capped nor scaled.
    float UnscaledDeltaTime() const { return unscaledDeltaTime; }
    /// Frames begun so far: 1 during the first frame.
    std::int64_t FrameCount() const { return frameCount; }
    int FixedStepsThisFrame() const { return fixedStepsThisFrame; }
    /// Clock seconds since the loop was made (virtual seconds with a virtual clock).
    double RealtimeSinceStartup() const;
    bool IsVirtual() const;

  private:
    void BeginFrame(double frameStart, float frameTime);
    void RunFixedSteps();

    Clock& clock;
    SceneManager* scenes;
    TweenManager* tweens = nullptr;
    FrameHooks hooks;
    DelayedCalls delayedCalls;
    RoutineRunner routines;

    int targetFrameRate = kDefaultFrameRate;
    float timeScale = 1.0f;
    float fixedDeltaTime = kDefaultFixedDeltaTime;
    float maximumDeltaTime = kDefaultMaximumDeltaTime;

    double startTime;
    double lastFrameStart = 0.0;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedAccumulator = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    std::int64_t frameCount = 0;
    int fixedStepsThisFrame = 0;
    bool inFrame = false;
};

}  // namespace engine
