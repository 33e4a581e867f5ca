// Whole frames of the game drawn offscreen at 1280 x 720 (Mesa's software GL when there is no
// GPU), at each graphics quality, without and with the HUD: the player walks a fixed circle so the
// follow camera sweeps the island; 600 frames after a settle period. Reports frames per second and
// the 95th-percentile frame time; and the peak memory of a 2400-frame walk. DINO_BENCH_PICTURE=file
// writes the last settling frame as a PNG (to see what a case draws). Mesa's llvmpipe is held
// to 2 threads (LP_NUM_THREADS) unless the environment says otherwise: the target machine's size.
#include "BenchGame.h"
#include "HudTree.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/time/FrameLoop.h"
#include "engine/world/World.h"
#include "game/data/SettingData.h"
#include "game/player/MoveMgr.h"
#include "game/run/GameMgr.h"
#include "game/run/GameSession.h"
#include "game/view/HpBarView.h"
#include "game/view/SceneView.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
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

/// The game drawn in an offscreen window at 1280 x 720 and presented as the game's window
/// presents (WindowRun): a frame is flushed, and swapped when the next one starts drawing, after
/// that frame's simulation ran; the window's swap waits for the frame. The player walks a fixed
/// circle from the start.
class WindowedGame {
  public:
    /// What of the interface is drawn over the game.
    enum class Hud {
        None,     ///< no interface at all
        Game,     ///< the game's HUD panel as the window shows it, and the head bars
        HudSized  ///< that and the benchmarks' HUD-sized tree (bench/HudTree.h) over it
    };

    /// Null with the reason in error when there is no window or renderer.
    static std::unique_ptr<WindowedGame> Open(int quality, std::string* error, Hud hud = Hud::Game) {
        setenv("LP_NUM_THREADS", "2", 0);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Log::SetConsoleEnabled(false);
        auto game = std::unique_ptr<WindowedGame>(new WindowedGame());
        engine::WindowConfig windowConfig;
        windowConfig.vsync = false;
        game->window = engine::Window::Create(windowConfig, error);
        if (!game->window) return nullptr;
        game->renderer = engine::GlRenderer::Create({}, error);
        if (!game->renderer) return nullptr;
        game->hud = hud;
        game->Start(quality);
        return game;
    }

    ~WindowedGame() {
        view.reset();
        session.reset();
        world.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }

    void RunFrames(int count) { session->RunFrames(count); }
    /// Shows the last frame drawn.
    void Present() {
        if (!presentPending) return;
        window->SwapBuffers();
        presentPending = false;
    }
    const engine::RenderStats& Stats() const { return renderer->Stats(); }
    /// The last frame drawn as a PNG (before it is presented).
    bool Picture(const std::string& file) { return renderer->Screenshot(file); }

  private:
    WindowedGame() = default;

    void Start(int quality) {
        std::random_device rd;
        dataDir = fs::temp_directory_path() / ("dinoisle-render-bench-" + std::to_string(rd()));
        engine::WorldConfig config;
        config.headless = true;
        config.resourceRoot = DINO_BENCH_RESOURCE_DIR;
        config.extraResourceRoots.push_back(DINO_BENCH_GENERATED_DIR);
        config.dataDir = dataDir;
        config.deviceIdOverride = "0123456789abcdef0123456789abcdef";
        world = std::make_unique<engine::World>(std::move(config));
        session = std::make_unique<game::GameSession>(*world);
        world->Loop().Hooks().render = [this] {
            Present();
            view->Update(*world);
            if (hud != Hud::None) hpBars.Update(*world);
            renderer->SetViewport(window->Width(), window->Height());
            renderer->Render(world->Scenes(), world->Loop().Time());
            renderer->Flush();
            presentPending = true;
        };
        session->SetInputSource([](engine::Input&) {
            if (game::MoveMgr::Instance() == nullptr) return;
            if (!game::MoveMgr::Instance()->IsMoving()) game::MoveMgr::Instance()->OnMoveStart();
            game::MoveMgr::Instance()->OnMove({0.25f, 1.0f});
        });
        session->Begin();
        session->RunFrames(2);
        game::SettingData::Instance().SetPlayerSettingQualityLevel(
            static_cast<game::DevicesQualityLevel>(quality));
        game::GameMgr::Instance()->GameStart();
        bench::ShowHudWhenLoaded();
        if (hud == Hud::None) bench::SetGameScreensShown(false);
        if (hud == Hud::HudSized) hudTree = std::make_unique<bench::HudTree>(world->Scenes().ActiveScene());
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    fs::path dataDir;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<game::GameSession> session;
    std::unique_ptr<game::SceneView> view = std::make_unique<game::SceneView>();
    bool presentPending = false;
    Hud hud = Hud::Game;
    game::HpBarView hpBars;
    std::unique_ptr<bench::HudTree> hudTree;
};

/// Frames settled before measuring: uploads, first spawns, the camera swinging in behind.
constexpr int kSettleFrames = 60;

void BM_RenderFrame(benchmark::State& state) {
    std::string error;
    std::unique_ptr<WindowedGame> game = WindowedGame::Open(static_cast<int>(state.range(0)), &error,
                                                            static_cast<WindowedGame::Hud>(state.range(1)));
    if (!game) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    game->RunFrames(kSettleFrames);
    if (const char* picture = std::getenv("DINO_BENCH_PICTURE")) game->Picture(picture);

    std::vector<double> times;
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game->RunFrames(1);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The last frame counts until it is shown.
    const auto start = std::chrono::steady_clock::now();
    game->Present();
    if (!times.empty())
        times.back() += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    std::sort(times.begin(), times.end());
    double total = 0.0;
    for (double t : times)
        total += t;
    if (times.empty()) return;
    const engine::RenderStats& stats = game->Stats();
    state.counters["fps"] = static_cast<double>(times.size()) / total;
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)] * 1000.0;
    state.counters["cpu_ms"] = cpuSeconds * 1000.0 / static_cast<double>(times.size());
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["draws"] = stats.drawCalls;
    state.counters["instances"] = stats.meshInstances;
    state.counters["tris"] = static_cast<double>(stats.triangles);
    state.counters["scene_h"] = stats.sceneHeight;
}
// Low, Mid, High; without the interface, with the game's HUD, with the HUD-sized tree over it.
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"quality", "hud"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

/// Peak memory of a 2400-frame walk with a window. The peak is the process's: run it alone,
/// --benchmark_filter=BM_WindowWalkMemory/quality:N (one quality per process).
void BM_WindowWalkMemory(benchmark::State& state) {
    std::string error;
    std::unique_ptr<WindowedGame> game = WindowedGame::Open(static_cast<int>(state.range(0)), &error);
    if (!game) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    for (auto _ : state)
        game->RunFrames(1);
    game->Present();
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_WindowWalkMemory)
    ->ArgName("quality")
    ->Arg(0)
    ->Arg(2)
    ->Iterations(2400)
    ->Unit(benchmark::kMillisecond);

}  // namespace
