// The interface's share of a frame with a HUD-sized tree (a few hundred widgets: gauges, a mini
// map with markers, skill buttons with cool-down masks, a mission list, a scrolling list of
// items, notices), while a finger drags the list and another holds a button.
// - BM_UiHeadless: layout, events and batching on the CPU alone (no GL), per frame.
// - BM_UiShareOfFrame: whole game frames at Low at 1280 x 720 on the software renderer, the HUD
//   shown in every other block of frames: the share of a frame the HUD costs (drawing included).
#include "BenchGame.h"
#include "HudTree.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiCanvasGroup.h"
#include "game/data/SettingData.h"
#include "game/player/MoveMgr.h"
#include "game/view/SceneView.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::HudTree;
using Clock = std::chrono::steady_clock;

/// A finger dragging up and down the list and a thumb holding a skill button.
void Fingers(engine::Input& input, int frame) {
    const float unit = input.ScreenSize().y / 1080.0f;
    const glm::vec2 listAt{670.0f * unit, input.ScreenSize().y * 0.5f};
    // The first skill button's middle (130 units square, 40 from the bottom-right corner).
    const float scale = input.ScreenSize().y / 1080.0f;
    const glm::vec2 skill{input.ScreenSize().x - 105.0f * scale, 105.0f * scale};
    const int phase = frame % 40;
    const float y = listAt.y + (static_cast<float>(phase < 20 ? phase : 40 - phase) * 12.0f - 120.0f) * unit;
    if (phase == 0) {
        input.InjectTouch(1, engine::TouchPhase::Began, {listAt.x, y});
        input.InjectTouch(2, engine::TouchPhase::Began, skill);
    } else if (phase == 39) {
        input.InjectTouch(1, engine::TouchPhase::Ended, {listAt.x, y});
        input.InjectTouch(2, engine::TouchPhase::Ended, skill);
    } else {
        input.InjectTouch(1, engine::TouchPhase::Moved, {listAt.x, y});
    }
}

void BM_UiHeadless(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateEmptyScene("Bench");
    HudTree hud(scene);
    engine::Input input(width, height);
    engine::EventSystem events(input, scenes);
    std::vector<const engine::UiCanvas*> canvases{hud.root->GetComponent<engine::UiCanvas>()};
    engine::UiBatch batch;
    double inputSeconds = 0.0, tickSeconds = 0.0, batchSeconds = 0.0;
    int frame = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        input.BeginFrame();
        Fingers(input, frame);
        input.DispatchControls();  // layout, raycasts and events
        const auto t1 = Clock::now();
        hud.timer->text = std::to_string(frame / 30 / 60) + ":" + std::to_string(frame / 30 % 60);
        events.Tick(1.0f / 30.0f);
        const auto t2 = Clock::now();
        engine::UiCanvas::BuildScreen(batch, canvases, width, height);  // layout and batching
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(batch.Vertices().data());
        inputSeconds += std::chrono::duration<double>(t1 - t0).count();
        tickSeconds += std::chrono::duration<double>(t2 - t1).count();
        batchSeconds += std::chrono::duration<double>(t3 - t2).count();
        ++frame;
    }
    const double n = std::max(1, frame);
    // Pixels the batch covers (overlaps counted each time), as a share of the screen: what the
    // rasteriser blends.
    double covered = 0.0;
    const auto& v = batch.Vertices();
    const auto& idx = batch.Indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::vec2 a(v[idx[i]].position), b(v[idx[i + 1]].position), c(v[idx[i + 2]].position);
        covered += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    state.counters["cover_pct"] = covered / (static_cast<double>(width) * height) * 100.0;
    state.counters["widgets"] = hud.widgets;
    state.counters["quads"] = static_cast<double>(batch.Indices().size()) / 6.0;
    state.counters["draws"] = static_cast<double>(batch.Ranges().size());
    state.counters["events_us"] = inputSeconds * 1e6 / n;
    state.counters["tick_us"] = tickSeconds * 1e6 / n;
    state.counters["batch_us"] = batchSeconds * 1e6 / n;
}
BENCHMARK(BM_UiHeadless)->Args({1920, 1080})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

/// CPU time of every thread of the process (the caller's and the software rasteriser's).
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

/// An offscreen 1280 x 720 window with the renderer (llvmpipe on two threads unless the
/// environment says otherwise); false, with the benchmark marked, when there is none.
bool OpenWindow(benchmark::State& state, std::unique_ptr<engine::Window>& window,
                std::unique_ptr<engine::GlRenderer>& renderer) {
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowConfig windowConfig;
    windowConfig.vsync = false;
    std::string error;
    window = engine::Window::Create(windowConfig, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    renderer = engine::GlRenderer::Create({}, &error);
    if (!renderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return false;
    }
    return true;
}

/// The HUD-sized tree drawn alone over a cleared 1280 x 720 window, each frame finished: what
/// drawing the interface costs the software rasteriser (cpu_ms: every thread's CPU time a frame).
void BM_UiDraw(benchmark::State& state) {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    if (!OpenWindow(state, window, renderer)) return;
    engine::SceneManager scenes;
    HudTree hud(scenes.CreateEmptyScene("Bench"));
    renderer->SetViewport(window->Width(), window->Height());
    for (int i = 0; i < 5; ++i)
        renderer->Render(scenes, 0.0);
    renderer->Finish();
    const double cpuStart = ProcessCpuSeconds();
    int frame = 0;
    for (auto _ : state) {
        hud.timer->text = std::to_string(frame / 30 / 60) + ":" + std::to_string(frame / 30 % 60);
        renderer->Render(scenes, frame / 30.0);
        renderer->Finish();
        window->SwapBuffers();
        ++frame;
    }
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpuStart) * 1000.0 / std::max(frame, 1);
    state.counters["draws"] = renderer->Stats().drawCalls;
}
BENCHMARK(BM_UiDraw)->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_UiShareOfFrame(benchmark::State& state) {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    if (!OpenWindow(state, window, renderer)) return;
    bench::BenchGame game;
    engine::World& world = *game.world;
    game::SceneView view;
    // Presented as the window does: when the next frame starts drawing.
    bool presentPending = false;
    const auto present = [&] {
        if (!presentPending) return;
        renderer->Finish();
        window->SwapBuffers();
        presentPending = false;
    };
    world.Loop().Hooks().render = [&] {
        present();
        view.Update(world);
        renderer->SetViewport(window->Width(), window->Height());
        renderer->Render(world.Scenes(), world.Loop().Time());
        renderer->Flush();
        presentPending = true;
    };
    int frame = 0;
    game.session->SetInputSource([&](engine::Input& input) {
        input.SetScreenSize(window->Width(), window->Height());
        Fingers(input, frame);
        if (game::MoveMgr::Instance() == nullptr) return;
        if (!game::MoveMgr::Instance()->IsMoving()) game::MoveMgr::Instance()->OnMoveStart();
        game::MoveMgr::Instance()->OnMove({0.25f, 1.0f});
    });
    game::SettingData::Instance().SetPlayerSettingQualityLevel(game::DevicesQualityLevel::Low);
    // The game's own screens are hidden (the start screen would stay over the run): only the tree.
    bench::SetGameScreensShown(false);
    HudTree hud(world.Scenes().ActiveScene());
    // Arg 1: laid out, hit and batched but drawn transparent (nothing reaches the rasteriser):
    // the CPU's part of the share.
    if (state.range(0) == 1) hud.root->AddComponent<engine::UiCanvasGroup>()->alpha = 0.0f;
    game.session->RunFrames(10);
    double with = 0.0, without = 0.0;
    int withCount = 0, withoutCount = 0;
    // Blocks of 10 frames with and without the HUD, in turn (the machine's speed drifts); the
    // first frame of a block still presents the one before and is not counted.
    for (auto _ : state) {
        const bool shown = frame / 10 % 2 == 0;
        hud.root->SetActive(shown);
        const auto start = Clock::now();
        game.session->RunFrames(1);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (frame % 10 != 0) {
            (shown ? with : without) += seconds;
            (shown ? withCount : withoutCount) += 1;
        }
        ++frame;
    }
    if (withCount > 0 && withoutCount > 0) {
        const double on = with / withCount, off = without / withoutCount;
        state.counters["frame_ms"] = on * 1000.0;
        state.counters["frame_without_ui_ms"] = off * 1000.0;
        state.counters["ui_share_pct"] = (on - off) / on * 100.0;
        state.counters["widgets"] = hud.widgets;
    }
}
BENCHMARK(BM_UiShareOfFrame)
    ->ArgName("transparent")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

}  // namespace
