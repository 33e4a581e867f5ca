// Whole frames of the game drawn offscreen at 1280 x 720 (Mesa's software GL when there is no
// GPU), at each graphics quality: the player walks a fixed circle so the follow camera sweeps the
// island. Reports frames per second and the 95th-percentile frame time. Mesa's llvmpipe is held
// to 2 threads (LP_NUM_THREADS) unless the environment says otherwise: the target machine's size.
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/data/SettingData.h"
#include "game/player/MoveMgr.h"
#include "game/run/GameMgr.h"
#include "game/run/GameSession.h"
#include "game/view/SceneView.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {
namespace fs = std::filesystem;

/// CPU seconds of every thread of the process (the game's and the software rasteriser's).
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

/// Peak resident memory of the process so far, in megabytes.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_RenderFrame(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Log::SetConsoleEnabled(false);
    engine::WindowConfig windowConfig;
    windowConfig.vsync = false;
    std::string error;
    auto window = engine::Window::Create(windowConfig, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    auto renderer = engine::GlRenderer::Create({}, &error);
    if (!renderer) {
        state.SkipWithError(("no renderer: " + error).c_str());
        return;
    }
    std::random_device rd;
    const fs::path dataDir = fs::temp_directory_path() / ("dinoisle-render-bench-" + std::to_string(rd()));
    {
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = DINO_BENCH_RESOURCE_DIR;
        config.extraResourceRoots.push_back(DINO_BENCH_GENERATED_DIR);
        config.dataDir = dataDir;
        config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
        engine::World world(std::move(config));
        game::GameSession session(world);
        game::SceneView view;
        // As the game's window does: a frame is presented when the next one starts drawing, so
        // the next frame's simulation overlaps the rasteriser. Presenting waits for the frame
        // (an offscreen swap would not, a window's does).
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
        session.SetInputSource([](engine::Input&) {
            if (game::MoveMgr::Instance() == nullptr) return;
            if (!game::MoveMgr::Instance()->IsMoving()) game::MoveMgr::Instance()->OnMoveStart();
            game::MoveMgr::Instance()->OnMove({0.25f, 1.0f});
        });
        session.Begin();
        session.RunFrames(2);
        game::SettingData::Instance().SetPlayerSettingQualityLevel(
            static_cast<game::DevicesQualityLevel>(state.range(0)));
        game::GameMgr::Instance()->GameStart();
        session.RunFrames(10);  // uploads and first spawns out of the measurement

        std::vector<double> times;
        const double cpuStart = ProcessCpuSeconds();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            session.RunFrames(1);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        // The last frame counts until it is done.
        const auto start = std::chrono::steady_clock::now();
        present();
        if (!times.empty())
            times.back() += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
        std::sort(times.begin(), times.end());
        double total = 0.0;
        for (double t : times)
            total += t;
        if (!times.empty()) {
            state.counters["fps"] = static_cast<double>(times.size()) / total;
            state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)] * 1000.0;
            state.counters["cpu_ms"] = cpuSeconds * 1000.0 / static_cast<double>(times.size());
            state.counters["peak_MB"] = PeakMegabytes();
            state.counters["draws"] = renderer->Stats().drawCalls;
            state.counters["instances"] = renderer->Stats().meshInstances;
            state.counters["tris"] = static_cast<double>(renderer->Stats().triangles);
        }
    }
    std::error_code ec;
    fs::remove_all(dataDir, ec);
}
// Low, Mid, High.
BENCHMARK(BM_RenderFrame)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
