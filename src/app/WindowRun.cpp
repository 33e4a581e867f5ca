#include "app/WindowRun.h"

#include "app/DesktopInput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "game/core/EnvironmentMgr.h"
#include "game/core/GameMgr.h"
#include "game/core/GameSession.h"
#include "game/core/SceneView.h"
#include "game/data/SettingData.h"

#include <cmath>
#include <cstdio>

namespace app {
namespace {

game::DevicesQualityLevel QualityFromName(const std::string& name) {
    if (name == "Low") return game::DevicesQualityLevel::Low;
    if (name == "Mid") return game::DevicesQualityLevel::Mid;
    return game::DevicesQualityLevel::High;
}

}  // namespace

void SetDayClock(game::EnvironmentMgr& env, float seconds) {
    using game::EnvironmentState;
    const float phases[4] = {env.dayTime, env.dayToNightTime, env.nightTime, env.nightToDayTime};
    const EnvironmentState states[4] = {EnvironmentState::Day, EnvironmentState::DayToNight,
                                        EnvironmentState::Night, EnvironmentState::NightToDay};
    const float cycle = phases[0] + phases[1] + phases[2] + phases[3];
    float t = cycle > 0.0f ? std::fmod(std::max(seconds, 0.0f), cycle) : 0.0f;
    int phase = 0;
    while (phase < 3 && t >= phases[phase]) {
        t -= phases[phase];
        ++phase;
    }
    env.curEnvironmentState = states[phase];
    env.countTime = t;
    switch (env.curEnvironmentState) {
        case EnvironmentState::Day:
            env.changeParam = game::EnvironmentMgr::DAY_PARAM;
            env.ChangeEnvironment(env.changeParam);
            break;
        case EnvironmentState::Night:
            env.changeParam = game::EnvironmentMgr::NIGHT_PARAM;
            env.ChangeEnvironment(env.changeParam);
            break;
        default:
            // A transition applies its brightness for the time it is at.
            env.LateUpdateFrame(0.0f);
            break;
    }
}

int RunWindowed(const CommandLine& cmd) {
    const bool fixedFrames = !cmd.screenshot.empty();
    engine::WorldConfig config;
    // Screenshots repeat exactly: the virtual clock and no sound card.
    config.headless = fixedFrames;
    config.resourceRoot = ResolveResourceRoot(cmd);
    config.extraResourceRoots.push_back(ResolveGeneratedRoot(cmd));
    config.dataDir = cmd.dataDir;
    config.seed = cmd.seed;

    engine::WindowConfig windowConfig;
    windowConfig.width = cmd.width;
    windowConfig.height = cmd.height;
    windowConfig.vsync = !fixedFrames;
    std::string error;
    std::unique_ptr<engine::Window> window = engine::Window::Create(windowConfig, &error);
    if (!window) {
        std::fprintf(stderr, "dinoisle: cannot open the window: %s\n", error.c_str());
        return 3;
    }
    std::unique_ptr<engine::GlRenderer> renderer = engine::GlRenderer::Create({}, &error);
    if (!renderer) {
        std::fprintf(stderr, "dinoisle: cannot start the renderer: %s\n", error.c_str());
        return 3;
    }
    engine::Log::Info("RENDER: " + renderer->Description() + " (" + window->DriverName() + ")");

    engine::World world(std::move(config));
    game::GameSession session(world);
    DesktopInput desktop(session, *window);
    session.SetInputSource([&desktop](engine::Input& input) { desktop.Poll(input); });
    game::SceneView view(cmd.view == "above" ? game::ViewMode::Above : game::ViewMode::Player);

    const int lastFrame = fixedFrames ? std::max(cmd.frames, 1) : cmd.frames;
    bool screenshotFailed = false;
    std::int64_t framesShown = 0;
    // The screenshot is read after drawing and before presenting: after the swap the back buffer
    // holds nothing defined.
    world.Loop().Hooks().render = [&] {
        view.Update(world);
        renderer->SetViewport(window->Width(), window->Height());
        renderer->Render(world.Scenes(), world.Loop().Time());
        ++framesShown;
        if (fixedFrames && framesShown == lastFrame + 2) {
            if (!renderer->Screenshot(cmd.screenshot)) screenshotFailed = true;
        }
        window->SwapBuffers();
    };

    session.Begin();
    // The start scene loads the game scene in the first frame; the game scene starts in the next.
    session.RunFrames(2);
    if (game::GameMgr* mgr = game::GameMgr::Instance) {
        if (!cmd.quality.empty())
            game::SettingData::Instance().SetPlayerSettingQualityLevel(QualityFromName(cmd.quality));
        if (cmd.dayTime >= 0.0f) SetDayClock(game::EnvironmentMgr::Instance(), cmd.dayTime);
        // There is no start screen yet: the run begins at once.
        mgr->GameStart();
    }

    if (fixedFrames) {
        session.RunFrames(lastFrame);
    } else {
        engine::FrameLoop& loop = world.Loop();
        while (!desktop.QuitRequested() && (lastFrame < 0 || framesShown < lastFrame + 2))
            loop.RunFrame();
    }
    session.Quit();
    return screenshotFailed ? 1 : 0;
}

}  // namespace app
