#include "app/WindowRun.h"

#include "app/DesktopInput.h"
#include "app/ScreenshotKey.h"
#include "app/automation/GameAutomation.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/FrameLoop.h"
#include "engine/ui/UiCanvasGroup.h"
#include "engine/world/World.h"
#include "game/core/EnvironmentMgr.h"
#include "game/data/CreatureRoster.h"
#include "game/data/SettingData.h"
#include "game/platform/ScriptedAdHost.h"
#include "game/player/CharacterMgr.h"
#include "game/run/GameMgr.h"
#include "game/run/GameSession.h"
#include "game/screens/LoadingPanel.h"
#include "game/ui/UIManager.h"
#include "game/view/HpBarView.h"
#include "game/view/PauseOverlay.h"
#include "game/view/SceneView.h"
#include "game/view/StatusOverlay.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace app {
namespace {

game::DevicesQualityLevel QualityFromName(const std::string& name) {
    if (name == "Low") return game::DevicesQualityLevel::Low;
    if (name == "Mid") return game::DevicesQualityLevel::Mid;
    return game::DevicesQualityLevel::High;
}

/// Where the player stands and looks, flat.
void PlayerPlace(glm::vec3* position, glm::vec3* forward) {
    *position = glm::vec3(0.0f);
    *forward = glm::vec3(0.0f, 0.0f, 1.0f);
    game::CharacterMgr* character = game::CharacterMgr::Instance();
    if (character == nullptr) return;
    const engine::Transform& t = character->Owner().GetTransform();
    *position = t.Position();
    glm::vec3 f = t.Forward();
    f.y = 0.0f;
    if (glm::length(f) > 1e-3f) *forward = glm::normalize(f);
}

/// A creature of a kind a few units ahead of the player, facing it.
void SpawnAhead(GameAutomation& stage, int kind, float ahead, float aside) {
    glm::vec3 pos, fwd;
    PlayerPlace(&pos, &fwd);
    const glm::vec3 right{fwd.z, 0.0f, -fwd.x};
    const glm::vec3 at = pos + fwd * ahead + right * aside;
    const float yaw = glm::degrees(std::atan2(-fwd.x, -fwd.z));
    std::string error;
    if (stage.SpawnCreature(kind, at.x, at.z, yaw, &error) < 0)
        engine::Log::WarningF("RENDER: staging: {}", error);
}

/// Sets up the scene a staged view shows: "fight" a raptor biting it out with the player,
/// "companions" three companions recruited in front of the player.
void StageView(const std::string& view, GameAutomation& stage) {
    std::string error;
    if (view == "fight") {
        SpawnAhead(stage, 8, 4.5f, 0.0f);
    } else if (game::ViewModeFromName(view) == game::ViewMode::Kind) {
        // One of the kind close by (the player's own kind is the player).
        if (view != game::kPlayerModelName) SpawnAhead(stage, game::CreatureKindOf(view), 9.0f, 0.0f);
    } else if (view == "companions") {
        // Wild tyrannosaurs are the only kind that joins.
        constexpr int kCompanionKind = game::kPlayerKind;
        stage.SetValue("level", 10, &error);
        const float asides[3] = {0.0f, -1.0f, 1.0f};
        for (int i = 0; i < 3; ++i) {
            SpawnAhead(stage, kCompanionKind, 3.0f, asides[i]);
            stage.RunFrames(2);
            stage.DoAction("recruit", &error);
        }
    }
}

}  // namespace

int RunWindowed(const CommandLine& cmd, const LoadedScript& script) {
    const bool fixedFrames = !cmd.screenshot.empty() || !script.Empty();
    engine::WorldConfig config;
    // Screenshots repeat exactly: the virtual clock and no sound card.
    config.headless = fixedFrames;
    config.resourceRoot = ResolveResourceRoot(cmd);
    config.extraResourceRoots.push_back(ResolveGeneratedRoot(cmd));
    config.dataDir = cmd.dataDir;
    config.seed = cmd.seed;
    // A script chooses how adverts are answered (`ad`); until it does, as with no host.
    if (!script.Empty()) config.host = std::make_shared<game::ScriptedAdHost>();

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
    // "fight" looks over the player's shoulder at the creature it bites, "companions" watches from
    // the side; the model names look at the nearest creature of that model.
    const game::ViewMode viewMode =
        cmd.view == "companions" ? game::ViewMode::Creatures : game::ViewModeFromName(cmd.view);
    game::SceneView view(viewMode, viewMode == game::ViewMode::Kind ? cmd.view : std::string());
    GameAutomation stage(session);
    stage.SetKeyboard(&desktop);
    if (fixedFrames) {
        // Only the stage and the script steer: keys and focus changes would make runs differ.
        session.SetInputSource([&](engine::Input& input) {
            input.SetScreenSize(window->Width(), window->Height());
            stage.FeedInput(input);
            stage.DriveJoystick();
        });
    } else {
        session.SetInputSource([&desktop](engine::Input& input) { desktop.Poll(input); });
    }
    game::HpBarView hpBars;
    game::StatusOverlay overlay;
    game::PauseOverlay pauseOverlay;
    ScreenshotKey screenshotKey;

    // Live: stop after --frames when given. Fixed frames: the picture is the last of the frames
    // after the stage and the script (at least one, so it shows what the last command did).
    const int lastFrame = !cmd.screenshot.empty() ? std::max(cmd.frames, 1) : cmd.frames;
    bool screenshotFailed = false;
    std::int64_t framesShown = 0;
    std::int64_t screenshotAt = -1;
    // The screenshot is read after drawing and before presenting: after the swap the back buffer
    // holds nothing defined. A frame is presented at the start of the next one's drawing: the
    // next frame's simulation runs while the (software) rasteriser finishes this one.
    bool presentPending = false;
    const auto present = [&] {
        if (!presentPending) return;
        window->SwapBuffers();
        presentPending = false;
    };
    world.Loop().Hooks().render = [&] {
        present();
        view.Update(world);
        hpBars.Update(world);
        overlay.Update(world);
        pauseOverlay.Update(world, game::PauseOverlay::PausedByThePlayer());
        screenshotKey.Update(world);
        // F12: this frame goes to the pictures folder, drawn without the status panel and the note.
        const bool picture = desktop.TakeScreenshotRequest();
        const bool overlayShown = overlay.IsShown();
        if (picture) {
            overlay.SetShown(false);
            screenshotKey.HideNote();
        }
        renderer->SetViewport(window->Width(), window->Height());
        renderer->Render(world.Scenes(), world.Loop().Time());
        if (picture) {
            overlay.SetShown(overlayShown);
            const std::filesystem::path file =
                ScreenshotKey::NextFile(ScreenshotKey::Folder(world.DataDir()));
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            const bool written = renderer->Screenshot(file.string());
            if (written) engine::Log::Info("SCREENSHOT: [" + file.string() + "] written");
            screenshotKey.ShowNote(world, ScreenshotKey::NoteText(written, file));
        }
        ++framesShown;
        if (framesShown == screenshotAt && !renderer->Screenshot(cmd.screenshot)) screenshotFailed = true;
        renderer->Flush();
        presentPending = true;
    };
    // A script's "screenshot FILE" draws the frame last shown once more (nothing moves) and writes it.
    stage.SetPictureWriter([&](const std::string& file, std::string* error) {
        present();
        renderer->SetViewport(window->Width(), window->Height());
        renderer->Render(world.Scenes(), world.Loop().Time());
        const bool ok = renderer->Screenshot(file);
        window->SwapBuffers();
        if (!ok) *error = "cannot write the screenshot \"" + file + "\" (see the log)";
        return ok;
    });

    session.Begin();
    // The start scene loads the game scene in the first frame; the game scene starts in the next.
    session.RunFrames(2);
    if (game::GameMgr* mgr = game::GameMgr::Instance()) {
        if (!cmd.quality.empty())
            game::SettingData::Instance().SetPlayerSettingQualityLevel(QualityFromName(cmd.quality));
        if (cmd.dayTime >= 0.0f) game::EnvironmentMgr::Instance().SetDayClock(cmd.dayTime);
        // A player sees the loading screen, then the start screen, and the start button begins the
        // run. Pictures and scripts begin with the run started instead (unless --from-loading):
        // the HUD comes up as soon as the loading screen leaves, as the start button would bring it.
        if (fixedFrames && !cmd.fromLoading) {
            mgr->GameStart();
            if (game::LoadingPanel* loading = game::LoadingPanel::Instance()) {
                // The pictures show the island from the first frame: the loading screen runs its
                // course unseen.
                auto* unseen = loading->Owner().AddComponent<engine::UiCanvasGroup>();
                unseen->alpha = 0.0f;
                unseen->blocksRaycasts = false;
                loading->endLoadEvent.Subscribe(
                    [] { game::UIManager::Instance().ShowPanel(game::PanelType::GameUIPanel); });
            }
            StageView(cmd.view, stage);
        }
    }

    if (fixedFrames) {
        if (!script.Empty()) {
            const int code = RunScript(script.commands, stage, script.source, std::cout, std::cerr).exitCode;
            if (code != 0) {
                session.Quit();
                return code;
            }
        }
        if (!cmd.screenshot.empty()) screenshotAt = framesShown + lastFrame;
        if (cmd.view == "fight") {
            // The player bites now and then while the raptor fights back.
            for (int done = 0; done < lastFrame; done += 15) {
                std::string reason;
                stage.DoAction("attack", &reason);
                session.RunFrames(std::min(15, lastFrame - done));
            }
        } else if (lastFrame > 0) {
            session.RunFrames(lastFrame);
        }
    } else {
        engine::FrameLoop& loop = world.Loop();
        while (!desktop.QuitRequested() && (lastFrame < 0 || framesShown < lastFrame + 2))
            loop.RunFrame();
    }
    present();
    session.Quit();
    return screenshotFailed ? 1 : 0;
}

}  // namespace app
