// dino_body_pictures: pictures of the generated bodies through the game's renderer, for looking
// at them (docs/screenshots/bodies/). Not part of the build's content.
//   dino_body_pictures --resources resources --generated build/generated --out docs/screenshots/bodies
#include "engine/geometry/MeshBuilder.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ImageFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/data/CreatureRoster.h"
#include "game/player/BodyModel.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One picture to take: the loop in main poses the model in this clip at this time, frames it from
// yaw and writes file. The defaults give an idle body in skin 1.
struct Shot {
    std::string model;
    game::BodyClip clip = game::BodyClip::Idle;
    float time = 0.0f;
    int skin = 1;
    float yaw = 35.0f;  ///< camera angle around the body, degrees from its left side towards its front
    std::string file;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Pictures of the generated bodies."};
    fs::path resources = "resources";
    fs::path generated;
    fs::path out = "docs/screenshots/bodies";
    int width = 480;
    int height = 320;
    std::string only;
    app.add_option("--resources", resources, "built-in resources");
    app.add_option("--generated", generated, "generated content (with Models/)")->required();
    app.add_option("--out", out, "folder for the pictures");
    app.add_option("--only", only, "one model only");
    app.add_option("--width", width);
    app.add_option("--height", height);
    CLI11_PARSE(app, argc, argv);

    // The last argument 0 keeps a driver the caller has already set. It has to come before the
    // window is created, because SDL reads the variable when its video starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WorldConfig config;
    config.headless = true;
    config.resourceRoot = resources;
    config.extraResourceRoots.push_back(generated);
    config.dataDir = fs::temp_directory_path() / "dino_body_pictures";
    engine::World world(config);

    engine::WindowConfig windowConfig;
    windowConfig.width = width;
    windowConfig.height = height;
    windowConfig.resizable = false;
    windowConfig.vsync = false;
    std::string error;
    auto window = engine::Window::Create(windowConfig, &error);
    if (!window) {
        fmt::print(stderr, "PICTURES: no window: {}\n", error);
        return 1;
    }
    engine::GlRendererSettings settings;
    settings.shadowMapSize = 1024;
    auto renderer = engine::GlRenderer::Create(settings, &error);
    if (!renderer) {
        fmt::print(stderr, "PICTURES: no renderer: {}\n", error);
        return 1;
    }
    // The size comes from the window rather than from the options, so the viewport fits what was
    // really created.
    renderer->SetViewport(window->Width(), window->Height());

    std::vector<Shot> shots;
    for (std::string_view kind : game::kCreatureModels) {
        const std::string m(kind);
        // A name that matches no kind leaves the list empty; the run then reports 0 pictures and
        // still returns 0.
        if (!only.empty() && m != only) continue;
        shots.push_back({m, game::BodyClip::Idle, 0.0f, 1, 35.0f, m + ".png"});
    }
    // The player's kind in every clip and skin.
    const std::string rex(game::kPlayerModelName);
    // Adds 19 pictures: ten clips in skin 1 and nine more skins in the idle pose.
    if (only.empty() || only == rex) {
        const std::pair<game::BodyClip, float> poses[] = {
            {game::BodyClip::Walk, 0.25f},   {game::BodyClip::Run, 0.25f},   {game::BodyClip::Attack, 0.4f},
            {game::BodyClip::Eat, 0.5f},     {game::BodyClip::Drink, 0.5f},  {game::BodyClip::Yell, 0.5f},
            {game::BodyClip::Skill1, 0.45f}, {game::BodyClip::Skill2, 0.3f}, {game::BodyClip::Dizzy, 0.3f},
            {game::BodyClip::Die, 1.0f}};
        for (const auto& [clip, time] : poses)
            shots.push_back(
                {rex, clip, time, 1, 60.0f, fmt::format("{}_{}.png", rex, game::BodyClipName(clip))});
        // Starts at 2 because the pictures above already use skin 1.
        for (int skin = 2; skin <= 10; ++skin)
            shots.push_back(
                {rex, game::BodyClip::Idle, 0.0f, skin, 35.0f, fmt::format("{}_skin{}.png", rex, skin)});
    }

    fs::create_directories(out);
    for (const Shot& shot : shots) {
        engine::SceneManager& scenes = world.Scenes();
        // Every shot starts from an empty scene, so the body, light and camera of the shot before
        // do not show up in it.
        scenes.UnloadAll();
        engine::Scene& scene = scenes.CreateEmptyScene("Bodies");
        engine::GameObject* light = scene.CreateGameObject("Light");
        light->GetTransform().SetEulerAngles({50.0f, 150.0f, 0.0f});
        light->AddComponent<engine::DirectionalLight>();
        auto* environment = light->AddComponent<engine::Environment>();
        environment->shadows = engine::ShadowMode::Hard;

        auto ground = std::make_shared<engine::Mesh>(
            engine::MeshBuilder::Box({400.0f, 0.2f, 400.0f}, {0.45f, 0.62f, 0.32f, 1.0f}));
        engine::GameObject* floor = scene.CreateGameObject("Ground");
        // Half the box's height of 0.2 down, which puts the top of a box centred on its object at
        // y = 0, the level the camera target is measured from.
        floor->GetTransform().SetLocalPosition({0.0f, -0.1f, 0.0f});
        floor->AddComponent<engine::MeshRenderer>(ground);

        auto model = game::BodyModelLibrary::Instance().Model(shot.model);
        // A missing model ends the run at once; pictures written before it stay on disk.
        if (!model) {
            fmt::print(stderr, "PICTURES: no model {}\n", shot.model);
            return 1;
        }
        engine::GameObject* body = scene.CreateGameObject(shot.model);
        // Undoes the division by modelScale with which the parts were authored, so the body stands
        // at world size.
        body->GetTransform().SetLocalScale(glm::vec3(model->modelScale));
        auto* bodyModel = body->AddComponent<game::BodyModel>(shot.model);
        bodyModel->SetSkin(shot.skin);
        bodyModel->PoseClip(shot.clip, shot.time);

        // Measured on the shared model and not on the posed body, so one kind is framed from the
        // same distance in every clip. The bounds are in model units and need modelScale too.
        const engine::Bounds bounds = model->ComputeBounds();
        const glm::vec3 size = (bounds.max - bounds.min) * model->modelScale;
        const float reach = std::max({size.x, size.y, size.z});
        const glm::vec3 target(0.0f, size.y * 0.45f, 0.0f);
        const float a = glm::radians(shot.yaw);
        // Yaw 0 puts the camera at -x and yaw 90 at +z. With yaw 35 and a reach of 10 the offset
        // is about (-10.2, 4.4, 7.2), roughly 1.3 times the reach away.
        const glm::vec3 eye = target + glm::vec3(-std::cos(a), 0.35f, std::sin(a)) * (reach * 1.25f);
        engine::GameObject* cameraObject = scene.CreateGameObject("Camera");
        cameraObject->GetTransform().SetPosition(eye);
        cameraObject->GetTransform().LookAt(target);
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        // Turned off so that the far clip set below is the one that counts.
        camera->useEnvironmentFarClip = false;
        // Both clip distances grow with the body, so small and huge kinds fit alike: a reach of 10
        // gives 0.2 and 200, with the eye about 13 away.
        camera->nearClip = reach * 0.02f;
        camera->farClip = reach * 20.0f;
        camera->fieldOfView = 45.0f;

        renderer->Render(scenes, 0.0);
        engine::Image image;
        // Read before the buffers are swapped, since the back buffer's content is undefined
        // afterwards.
        if (!renderer->ReadPixels(image) || !engine::WritePng(image, out / shot.file, &error)) {
            fmt::print(stderr, "PICTURES: {} not written: {}\n", shot.file, error);
            return 1;
        }
        window->SwapBuffers();
    }
    // Locals are destroyed in reverse order, so the world outlives the renderer and the window.
    // Unloading here lets the scenes go while both still exist.
    world.Scenes().UnloadAll();
    fmt::print("PICTURES: {} written to {}\n", shots.size(), out.string());
    return 0;
}
