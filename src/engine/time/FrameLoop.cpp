#include "engine/time/FrameLoop.h"

#include "engine/core/Assert.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>

namespace engine {

namespace {
// Float deltas summed in a double: a microsecond of slack keeps a frame that holds a whole number
// of steps, up to rounding, from losing its last step to the next frame.
constexpr double kStepEpsilon = 1e-6;
}  // namespace

FrameLoop::FrameLoop(Clock& clock, SceneManager* scenes)
    : clock(clock), scenes(scenes), startTime(clock.Now()) {}

float FrameLoop::TargetFrameTime() const {
    const int rate = targetFrameRate > 0 ? targetFrameRate : kDefaultFrameRate;
    return 1.0f / static_cast<float>(rate);
}

void FrameLoop::SetFixedDeltaTime(float seconds) {
    DINO_ASSERT(seconds > 0.0f);
    if (seconds > 0.0f) fixedDeltaTime = seconds;
}

void FrameLoop::SetMaximumDeltaTime(float seconds) {
    DINO_ASSERT(seconds > 0.0f);
    if (seconds > 0.0f) maximumDeltaTime = seconds;
}

double FrameLoop::RealtimeSinceStartup() const {
    return clock.Now() - startTime;
}

bool FrameLoop::IsVirtual() const {
    return clock.IsVirtual();
}

void FrameLoop::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        RunFrame();
}

void FrameLoop::BeginFrame(double frameStart, float frameTime) {
    float measured = frameTime;
    // A virtual frame lasts exactly one frame time; the first real frame has no previous one to
    // measure from, so it counts as one frame time too.
    if (!clock.IsVirtual() && frameCount > 0) measured = static_cast<float>(frameStart - lastFrameStart);
    if (measured < 0.0f) measured = 0.0f;
    lastFrameStart = frameStart;
    ++frameCount;
    unscaledDeltaTime = measured;
    deltaTime = std::min(measured * timeScale, maximumDeltaTime);
    unscaledTime += measured;
    time += deltaTime;
    delayedCalls.Advance(deltaTime);
    routines.Advance(deltaTime);
}

void FrameLoop::RunFixedSteps() {
    fixedStepsThisFrame = 0;
    fixedAccumulator += deltaTime;
    while (fixedAccumulator + kStepEpsilon >= fixedDeltaTime) {
        fixedAccumulator -= fixedDeltaTime;
        ++fixedStepsThisFrame;
        if (hooks.fixedStep) hooks.fixedStep(fixedDeltaTime);
    }
}

void FrameLoop::RunFrame() {
    DINO_ASSERT(!inFrame && "RunFrame called from inside a frame");
    struct FrameGuard {
        bool& flag;
        explicit FrameGuard(bool& f) : flag(f) { flag = true; }
        ~FrameGuard() { flag = false; }
    } guard(inFrame);

    const double frameStart = clock.Now();
    const float frameTime = TargetFrameTime();
    BeginFrame(frameStart, frameTime);

    if (scenes != nullptr) scenes->RunPendingStarts();
    if (hooks.hostMessages) hooks.hostMessages();
    if (hooks.input) hooks.input();
    RunFixedSteps();
    if (hooks.frame) hooks.frame(deltaTime);
    if (hooks.afterFrame) hooks.afterFrame(deltaTime);
    delayedCalls.RunDue();
    routines.RunDue();
    if (tweens != nullptr) tweens->Tick(deltaTime);
    if (scenes != nullptr) scenes->FlushDestroyed();
    if (hooks.render) hooks.render();

    if (targetFrameRate > 0 || clock.IsVirtual()) {
        const double frameEnd = frameStart + frameTime;
        if (clock.Now() < frameEnd) clock.WaitUntil(frameEnd);
    }
}

}  // namespace engine
