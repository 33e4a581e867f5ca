// The GL renderer on a real (offscreen) OpenGL ES 3 context: what reaches the pixels. Skipped
// only when no context can be made on this machine.
#include "OffscreenGl.h"
#include "WorldFixture.h"

#include "engine/geometry/Heightmap.h"
#include "engine/geometry/MeshBuilder.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TerrainRenderer.h"
#include "engine/render/WaterSurface.h"
#include "engine/resources/ImageFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using engine::GameObject;
using engine::Image;

// Both sizes are even, so at half resolution 80 x 45 scene pixels cover the window exactly, two by
// two.
constexpr int kWidth = 160;
constexpr int kHeight = 90;

struct Pixel {
    int r, g, b;
};

// Rows follow each other from the top, four bytes per pixel, alpha ignored here. In a 160 wide
// image the pixel (11, 45) starts at byte (45 * 160 + 11) * 4 = 28844. Nothing checks the range,
// so x and y must lie inside the image.
Pixel At(const Image& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

/// Which channel stands out clearly: 0 red, 1 green, 2 blue, -1 none.
int Dominant(Pixel p) {
    // The channel must be more than twice each of the others: (200, 90, 90) is red, (200, 100, 90)
    // is none. Black is none too, since 0 > 0 is false.
    if (p.r > 2 * p.g && p.r > 2 * p.b) return 0;
    if (p.g > 2 * p.r && p.g > 2 * p.b) return 1;
    if (p.b > 2 * p.r && p.b > 2 * p.g) return 2;
    return -1;
}

// Gives each test a scene with one light and an environment but no camera; the test adds what it
// wants to see, draws, and judges the pixels and the counters of the latest frame.
class GlRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GlRendererSettings settings;
        settings.shadowMapSize = 512;
        settings.shadowArea = 40.0f;
        render_testing::OpenOffscreenGl(kWidth, kHeight, settings, window, renderer);
        // A skip or fatal failure inside the helper returns from the helper only, so SetUp has to
        // look for it before it builds on a renderer that may not exist.
        if (IsSkipped() || HasFatalFailure()) return;
        scene = &scenes.CreateEmptyScene("Render");
        GameObject* light = scene->CreateGameObject("Light");
        light->GetTransform().SetEulerAngles({60.0f, 30.0f, 0.0f});
        light->AddComponent<engine::DirectionalLight>();
        environment = light->AddComponent<engine::Environment>();
        // Off by default, so colours and brightness in the other tests do not depend on shadows.
        environment->shadows = engine::ShadowMode::None;
    }
    // GoogleTest calls this even when SetUp skipped or failed; resetting an empty pointer does
    // nothing.
    void TearDown() override {
        // Scene objects first, then the GL objects, then the context.
        scenes.UnloadAll();
        renderer.reset();
        window.reset();
    }

    engine::Camera* AddCamera(const glm::vec3& position, const glm::vec3& target) {
        GameObject* o = scene->CreateGameObject("Camera");
        o->GetTransform().SetPosition(position);
        // Aimed after it is placed, because the direction to the target depends on where the
        // camera stands.
        o->GetTransform().LookAt(target);
        return o->AddComponent<engine::Camera>();
    }

    // The mesh is shared, not copied: passing the same pointer twice gives two renderers of one
    // mesh, which the test of grouped drawing relies on.
    engine::MeshRenderer* AddMesh(const std::shared_ptr<const engine::Mesh>& mesh,
                                  const glm::vec3& position) {
        GameObject* o = scene->CreateGameObject("Mesh");
        o->GetTransform().SetPosition(position);
        return o->AddComponent<engine::MeshRenderer>(mesh);
    }

    std::shared_ptr<const engine::Mesh> Box(const glm::vec3& size, const glm::vec4& color) {
        return std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box(size, color));
    }

    /// Rolling hills above a sea, 161 x 161 units.
    void AddIsland() {
        // Filled row by row, 81 values for each j. Past column 60 the ground drops by one unit per
        // column, so at column 80 it is 20 lower and lies well below zero, under the sea.
        std::vector<float> heights;
        for (int j = 0; j < 81; ++j) {
            for (int i = 0; i < 81; ++i)
                heights.push_back(3.0f + 2.0f * std::sin(i * 0.3f) * std::cos(j * 0.25f) -
                                  (i > 60 ? (i - 60) : 0));
        }
        auto map = std::make_shared<const engine::Heightmap>(81, 81, 2.0f, glm::vec2(-80.0f, -80.0f), 0.0f,
                                                             std::move(heights));
        engine::TerrainMesh::Settings chunks;
        // 80 cells along a side make 4 chunks of 20, so the island has 16 chunks; the culling test
        // compares with that number.
        chunks.chunkCells = 20;
        scene->CreateGameObject("Ground")->AddComponent<engine::TerrainRenderer>(map, chunks);
        scene->CreateGameObject("Sea")->AddComponent<engine::WaterSurface>(map);
    }

    /// The brightness the day and night cycle writes (1 day, 0.3 night).
    void SetBrightness(float b) {
        environment->lightIntensity = b;
        environment->reflectionIntensity = b;
        // Scaled from the fixed day colour and not from the current value, so repeated calls do
        // not add up.
        environment->fogColor = glm::vec4(0.28f, 0.64f, 0.74f, 1.0f) * b;
        environment->skyExposure = b;
    }

    Image Draw() {
        renderer->Render(scenes, 0.0);
        Image image;
        // EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns an image.
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    }

    // Declared in this order so that destruction, which runs backwards, also takes the scenes
    // first, then the renderer, then the window.
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::SceneManager scenes;
    // Not owned: both pointers lead into objects held by the scene manager and are invalid once it
    // has unloaded them.
    engine::Scene* scene = nullptr;
    engine::Environment* environment = nullptr;
};

TEST_F(GlRendererTest, ABoxInFrontOfTheCameraCoversPixelsOfItsColour) {
    AddCamera({0, 0, -6}, {0, 0, 0});
    engine::MeshRenderer* box = AddMesh(Box({2, 2, 2}, {1, 0, 0, 1}), {0, 0, 0});
    const struct {
        glm::vec4 color;
        int channel;
    } cases[] = {{{0.9f, 0.1f, 0.1f, 1}, 0}, {{0.1f, 0.9f, 0.1f, 1}, 1}, {{0.1f, 0.1f, 0.9f, 1}, 2}};
    for (const auto& c : cases) {
        // The same renderer gets a new mesh between frames, so a picture still drawn from the
        // previous mesh would show the wrong colour.
        box->SetMesh(Box({2, 2, 2}, c.color));
        const Image img = Draw();
        ASSERT_EQ(img.width, kWidth);
        EXPECT_EQ(Dominant(At(img, kWidth / 2, kHeight / 2)), c.channel);
        EXPECT_NE(Dominant(At(img, 2, 2)), c.channel) << "the corner shows the sky, not the box";
    }
    EXPECT_TRUE(renderer->Stats().drewCamera);
    // One and not three: the counters describe the last frame instead of adding up over the draws.
    EXPECT_EQ(renderer->Stats().meshInstances, 1);
}

TEST_F(GlRendererTest, AReducedResolutionDrawsTheSceneSmallerAndTheInterfaceAtFullSize) {
    AddCamera({0, 0, -6}, {0, 0, 0});
    AddMesh(Box({2, 2, 2}, {0.9f, 0.1f, 0.1f, 1}), {0, 0, 0});
    // A screen bar one pixel wide at an odd column: only a full-size interface can draw it.
    GameObject* canvas = scene->CreateGameObject("Canvas");
    canvas->AddComponent<engine::UiCanvas>()->space = engine::UiSpace::Screen;
    GameObject* bar = scene->CreateGameObject("Bar", canvas);
    bar->GetTransform().SetLocalPosition({11, 0, 0});
    auto* image = bar->AddComponent<engine::UiImage>();
    image->pivot = {0, 0};
    image->size = {1, kHeight};
    image->color = {0.1f, 0.9f, 0.1f, 1};
    // The expected size is the window's times the scale: 160 * 0.7 = 112 and 90 * 0.7 = 63. The
    // last row asks for 0.01 but expects a quarter, 40 x 23 (22.5 rounded up), so very small
    // scales are held at a lower limit.
    const struct {
        float scale;
        int sceneWidth, sceneHeight;
    } cases[] = {{1.0f, kWidth, kHeight}, {0.5f, kWidth / 2, kHeight / 2}, {0.7f, 112, 63}, {0.01f, 40, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        environment->resolutionScale = c.scale;
        const Image img = Draw();
        ASSERT_EQ(img.width, kWidth) << "the picture is the window's size";
        EXPECT_EQ(renderer->Stats().sceneWidth, c.sceneWidth);
        EXPECT_EQ(renderer->Stats().sceneHeight, c.sceneHeight);
        EXPECT_EQ(Dominant(At(img, kWidth / 2, kHeight / 2)), 0) << "the box fills the middle";
        EXPECT_NE(Dominant(At(img, kWidth - 3, 2)), 0) << "the sky in the corner";
        EXPECT_EQ(Dominant(At(img, 11, kHeight / 2)), 1);
        // At half size one scene pixel covers columns 10 and 11, so a bar drawn with the scene
        // would colour its neighbour too.
        EXPECT_NE(Dominant(At(img, 10, kHeight / 2)), 1);
        EXPECT_NE(Dominant(At(img, 12, kHeight / 2)), 1);
    }
    // Half size: each scene pixel shows as two by two, the same colour (not blended).
    environment->resolutionScale = 0.5f;
    const Image half = Draw();
    int edges = 0;
    for (int y = 0; y < kHeight; y += 2) {
        // Starts at column 40 to stay clear of the bar at 11, and steps by two so that each x and
        // y is the upper left corner of one enlarged scene pixel.
        for (int x = 40; x < kWidth; x += 2) {
            const Pixel p = At(half, x, y);
            const Pixel q = At(half, x + 1, y + 1);
            ASSERT_EQ(p.r, q.r) << x << ", " << y;
            ASSERT_EQ(p.g, q.g) << x << ", " << y;
            // Counts colour changes between neighbouring blocks. In a picture of one flat colour
            // the equality checks above would pass without proving anything. The width test keeps
            // the lookup inside the row.
            if (x + 2 < kWidth && Dominant(At(half, x + 2, y)) != Dominant(p)) ++edges;
        }
    }
    EXPECT_GT(edges, 0) << "the box's sides cross the rows";
}

TEST_F(GlRendererTest, AShorterFarClipHidesAFarObject) {
    AddCamera({0, 0, 0}, {0, 0, 1});
    // The box reaches from z 57 to 63: wholly beyond a far clip of 40, wholly within 130.
    AddMesh(Box({6, 6, 6}, {0.9f, 0.1f, 0.1f, 1}), {0, 0, 60});
    const struct {
        float farClip;
        bool seen;
    } cases[] = {{40.0f, false}, {130.0f, true}};
    for (const auto& c : cases) {
        environment->farClip = c.farClip;
        const Image img = Draw();
        EXPECT_EQ(Dominant(At(img, kWidth / 2, kHeight / 2)) == 0, c.seen) << "far clip " << c.farClip;
        EXPECT_EQ(renderer->Stats().meshInstances, c.seen ? 1 : 0) << "culled beyond the far clip";
    }
}

TEST_F(GlRendererTest, TheIslandByDayIsBrighterThanAtDuskAndAtNight) {
    AddIsland();
    AddCamera({-30, 14, -60}, {10, 2, 0});
    // Larger than any possible luminance, so the first brightness always passes and each later one
    // must be darker than the one before.
    double last = 1e9;
    for (float brightness : {1.0f, 0.65f, 0.3f}) {
        SetBrightness(brightness);
        const double luminance = engine::MeanLuminance(Draw());
        EXPECT_LT(luminance, last) << "brightness " << brightness;
        last = luminance;
    }
    SetBrightness(1.0f);
    const double day = engine::MeanLuminance(Draw());
    SetBrightness(0.3f);
    // The light falls to 0.3 of its day value, a factor of about 3.3; asking for more than 2
    // leaves room for parts of the picture that do not scale evenly.
    EXPECT_GT(day, 2.0 * engine::MeanLuminance(Draw()));
    EXPECT_GT(renderer->Stats().terrainChunks, 0);
}

TEST_F(GlRendererTest, HardShadowsDarkenTheGroundUnderACaster) {
    // Seen from above, lit from the side: the shadow falls beside the caster, in plain view.
    AddCamera({0, 30, -3}, {0, 0, 0});
    // At 45 degrees the shadow of a caster 6 units up lands about 6 units to the side. The caster
    // is 6 wide, so the shadow lies next to it and is not hidden below it.
    scene->Find("Light")->GetTransform().SetEulerAngles({45.0f, 90.0f, 0.0f});
    // The slab is one unit thick and centred at -0.5, which puts its upper face at height 0.
    AddMesh(Box({40, 1, 40}, {0.8f, 0.8f, 0.8f, 1}), {0, -0.5f, 0});
    engine::MeshRenderer* caster = AddMesh(Box({6, 1, 6}, {0.8f, 0.8f, 0.8f, 1}), {0, 6, 0});
    caster->castShadows = true;
    environment->shadows = engine::ShadowMode::None;
    const double unshaded = engine::MeanLuminance(Draw());
    EXPECT_FALSE(renderer->Stats().shadowPass);
    environment->shadows = engine::ShadowMode::Hard;
    const double shaded = engine::MeanLuminance(Draw());
    EXPECT_TRUE(renderer->Stats().shadowPass);
    EXPECT_LT(shaded, unshaded - 2.0);
    caster->castShadows = false;
    // Hard shadows are still on here, so only the caster's own flag can bring the brightness back.
    // The tolerance of 0.5 is well below the drop of 2 required above.
    EXPECT_NEAR(engine::MeanLuminance(Draw()), unshaded, 0.5) << "a body that casts no shadow leaves none";
}

TEST_F(GlRendererTest, RenderersOfOneMeshAreDrawnTogetherWhereEachStands) {
    AddCamera({0, 0, -12}, {0, 0, 0});
    const auto red = Box({2.5f, 2.5f, 2.5f}, {0.9f, 0.1f, 0.1f, 1});
    const auto blue = Box({2.5f, 2.5f, 2.5f}, {0.1f, 0.1f, 0.9f, 1});
    // The red boxes are added on either side of the blue one, so grouping them cannot rest on
    // their being neighbours in the scene.
    AddMesh(red, {-4, 0, 0});
    AddMesh(blue, {0, 0, 0});
    AddMesh(red, {4, 0, 0});
    const Image img = Draw();
    // Screen x grows to the camera's right, which is world -x when looking down +Z.
    EXPECT_EQ(Dominant(At(img, kWidth / 2, kHeight / 2)), 2);
    // Red is expected on both sides, 30 pixels from the middle; two instances drawn at one place
    // would leave a side empty.
    EXPECT_EQ(Dominant(At(img, kWidth / 2 - 30, kHeight / 2)), 0);
    EXPECT_EQ(Dominant(At(img, kWidth / 2 + 30, kHeight / 2)), 0);
    EXPECT_EQ(renderer->Stats().meshInstances, 3);
    // Two meshes and the sky make 3; drawing each red box by itself would make 4.
    EXPECT_EQ(renderer->Stats().drawCalls, 3) << "one call per mesh, and the sky";
}

// What stands between the camera and its focus is drawn with holes, so the focus shows through;
// the focus's own parts stay solid even where they reach back toward the camera.
TEST_F(GlRendererTest, WhatHidesTheCameraFocusIsDrawnSeeThrough) {
    engine::Camera* camera = AddCamera({0, 0, -12}, {0, 0, 0});
    GameObject* focus = scene->CreateGameObject("Focus");
    GameObject* body = scene->CreateGameObject("Body", focus);
    body->AddComponent<engine::MeshRenderer>(Box({3, 3, 3}, {0.9f, 0.1f, 0.1f, 1}));
    GameObject* tail = scene->CreateGameObject("Tail", focus);
    // The tail spans z -3.5 to -1.5 and ends at the body's front face, so it is nearer to the
    // camera than the body, yet belongs to the focus.
    tail->GetTransform().SetPosition({0, 0, -2.5f});
    tail->AddComponent<engine::MeshRenderer>(Box({0.6f, 0.6f, 2}, {0.9f, 0.1f, 0.1f, 1}));
    // The wall spans z -7.5 to -6.5, between the camera at -12 and the tail, and is larger than
    // the body, so it covers it completely.
    AddMesh(Box({4, 4, 1}, {0.1f, 0.9f, 0.1f, 1}), {0, 0, -7});
    /// Pixels around the middle showing the focus's red.
    auto redNearMiddle = [](const Image& img) {
        int red = 0;
        // Twelve rows by twelve columns, hence the 144 in the limits below.
        for (int y = kHeight / 2 - 6; y < kHeight / 2 + 6; ++y) {
            for (int x = kWidth / 2 - 6; x < kWidth / 2 + 6; ++x)
                red += Dominant(At(img, x, y)) == 0 ? 1 : 0;
        }
        return red;
    };
    EXPECT_EQ(redNearMiddle(Draw()), 0) << "without a focus the wall hides the body";
    EXPECT_EQ(renderer->Stats().seeThroughInstances, 0);

    camera->focus.Reset(focus);
    const Image through = Draw();
    EXPECT_GT(redNearMiddle(through), 144 / 2) << "most of the middle shows the body";
    EXPECT_LT(redNearMiddle(through), 144) << "the wall still shows";
    EXPECT_EQ(renderer->Stats().seeThroughInstances, 1) << "the wall, not the tail";
    // Body, tail and wall: an instance drawn see-through is still counted among the meshes.
    EXPECT_EQ(renderer->Stats().meshInstances, 3);

    focus->SetActive(false);
    EXPECT_EQ(redNearMiddle(Draw()), 0) << "a hidden focus hides nothing";
    // The body is hidden along with its parent, so the lack of red proves little; this counter
    // shows that the wall is solid again.
    EXPECT_EQ(renderer->Stats().seeThroughInstances, 0);
    // Made active again first, so that the next result is due to the destruction and not to the
    // hidden state.
    focus->SetActive(true);
    scene->Destroy(focus);
    // Carries out the pending destruction before the next frame, while the camera's focus is left
    // as it was set.
    scenes.FlushDestroyed();
    EXPECT_EQ(redNearMiddle(Draw()), 0) << "a destroyed focus is no focus";
    EXPECT_EQ(renderer->Stats().seeThroughInstances, 0);
}

// The coarse mesh stands in beyond the level-of-detail distance, and the environment's detail
// scale (lower on weaker quality levels) brings that distance nearer. The two meshes differ in
// colour, so the pixels tell which one was drawn.
TEST_F(GlRendererTest, TheCoarseMeshIsDrawnBeyondItsScaledDistance) {
    AddCamera({0, 0, -12}, {0, 0, 0});
    engine::MeshRenderer* body = AddMesh(Box({3, 3, 3}, {0.9f, 0.1f, 0.1f, 1}), {0, 0, 0});
    body->SetLod(Box({3, 3, 3}, {0.1f, 0.1f, 0.9f, 1}), 15.0f);
    // The camera is 12 away and the switch lies at 15 times the scale: 15 and 30 keep the fine red
    // mesh, 9 brings in the coarse blue one. The last row also checks that the choice can go back.
    const struct {
        float detailScale;
        int channel;
    } cases[] = {{1.0f, 0}, {0.6f, 2}, {2.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detailScale);
        environment->detailDistanceScale = c.detailScale;
        EXPECT_EQ(Dominant(At(Draw(), kWidth / 2, kHeight / 2)), c.channel);
    }
    body->SetLod(nullptr, 15.0f);
    // The switch would now lie at 1.5, far nearer than the camera, so a coarse mesh would be
    // chosen if one were still set.
    environment->detailDistanceScale = 0.1f;
    EXPECT_EQ(Dominant(At(Draw(), kWidth / 2, kHeight / 2)), 0) << "no coarse mesh: the mesh itself";
}

TEST_F(GlRendererTest, TerrainChunksOutsideTheViewAreNotDrawn) {
    AddIsland();
    engine::Camera* camera = AddCamera({0, 10, 0}, {0, 5, 60});
    environment->farClip = 130.0f;
    Draw();
    // Copied now, because the next frame overwrites the counters.
    const int ahead = renderer->Stats().terrainChunks;
    EXPECT_GT(ahead, 0);
    EXPECT_LT(ahead, 16) << "the chunks behind the camera are culled";
    // Far outside the island and looking up and away from it, so no chunk can be in view.
    camera->GetTransform().SetPosition({0, 300, -400});
    camera->GetTransform().LookAt({0, 400, -800});
    Draw();
    EXPECT_EQ(renderer->Stats().terrainChunks, 0);
}

TEST_F(GlRendererTest, AScreenshotIsAPngOfTheWindowTheRightWayUp) {
    AddCamera({0, 0, -6}, {0, 0, 0});
    // The bar spans heights 0.45 to 1.95, wholly above the view's centre line, so a picture turned
    // upside down would fail both colour checks.
    AddMesh(Box({8, 1.5f, 1}, {0.9f, 0.1f, 0.1f, 1}), {0, 1.2f, 0});
    renderer->Render(scenes, 0.0);
    testing_support::TempDir dir;
    // The folder "shots" does not exist yet, so taking the screenshot has to create it.
    const auto file = dir.Path() / "shots" / "frame.png";
    ASSERT_TRUE(renderer->Screenshot(file));
    std::string error;
    const std::optional<Image> png = engine::ReadPng(file, &error);
    ASSERT_TRUE(png) << error;
    EXPECT_EQ(png->width, window->Width());
    EXPECT_EQ(png->height, window->Height());
    // The bar stands above the view's centre: in the upper half of the picture.
    EXPECT_EQ(Dominant(At(*png, kWidth / 2, kHeight / 4)), 0);
    EXPECT_NE(Dominant(At(*png, kWidth / 2, kHeight * 3 / 4)), 0);
}

TEST_F(GlRendererTest, WithoutACameraTheFrameIsBlank) {
    // There is something to draw, so an empty picture can only come from the missing camera.
    AddMesh(Box({2, 2, 2}, {0.9f, 0.1f, 0.1f, 1}), {0, 0, 0});
    const Image img = Draw();
    EXPECT_FALSE(renderer->Stats().drewCamera);
    // Exactly zero means that every pixel is black: not even the sky is drawn.
    EXPECT_EQ(engine::MeanLuminance(img), 0.0);
}

}  // namespace
