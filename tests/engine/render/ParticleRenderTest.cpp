// Particles on a real (offscreen) OpenGL ES 3 context: an effect in front of the camera covers
// pixels of its colour, in either blend mode, and an opaque body in front of it hides it.
// Skipped only when no context can be made on this machine.
#include "OffscreenGl.h"

#include "engine/geometry/MeshBuilder.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Environment.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Judges drawn particles by a single pixel read back from the frame. The fixture opens the context
// and builds a scene whose camera looks from z = -6 at the origin. A test adds a puff there, which
// comes back already simulated, then Centre() renders the scene and reads the middle of the frame.
// The helpers share the renderer and the scene through the fixture's members, so they need a
// completed SetUp.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

class ParticleRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::GlRendererSettings settings;
        settings.shadowMapSize = 256;
        render_testing::OpenOffscreenGl(kWidth, kHeight, settings, window, renderer);
        // A skip or a fatal assertion in the helper leaves just the helper, so the state is tested
        // here; going on would build a scene with no renderer to draw it.
        if (IsSkipped() || HasFatalFailure()) return;
        scene = &scenes.CreateEmptyScene("Render");
        engine::GameObject* light = scene->CreateGameObject("Light");
        light->GetTransform().SetEulerAngles({60.0f, 30.0f, 0.0f});
        light->AddComponent<engine::DirectionalLight>();
        light->AddComponent<engine::Environment>()->shadows = engine::ShadowMode::None;
        engine::GameObject* cam = scene->CreateGameObject("Camera");
        cam->GetTransform().SetPosition({0.0f, 0.0f, -6.0f});
        cam->GetTransform().LookAt({0.0f, 0.0f, 0.0f});
        cam->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        // gtest runs this after a skipped SetUp too, when the pointers may be null, which reset()
        // accepts. The renderer goes before the window that brought its GL context.
        scenes.UnloadAll();
        renderer.reset();
        window.reset();
    }

    /// A dense puff of one colour at the origin, simulated for a few frames.
    engine::ParticleSystem* AddPuff(const glm::vec4& color, engine::ParticleBlend blend) {
        engine::ParticleSettings s;
        s.bursts = {{0.0f, 40}};
        s.maxParticles = 40;
        s.shape = engine::EmitShape::Sphere;
        // A disc of size 1.2 born within 0.4 of the origin still reaches over it, and 0.1 s at up
        // to 0.1 units a second moves it by 0.01 at most.
        s.radius = 0.4f;
        s.speed = {0.0f, 0.1f};
        s.lifetime = {5.0f, 5.0f};
        s.size = {1.2f, 1.2f};
        s.startColor = s.midColor = s.endColor = color;
        s.sprite = engine::ParticleSprite::Disc;
        s.blend = blend;
        auto* ps = scene->CreateGameObject("Puff")->AddComponent<engine::ParticleSystem>(s);
        ps->Play();
        for (int i = 0; i < 3; ++i)
            ps->Simulate(1.0f / 30.0f);
        return ps;
    }

    /// The pixel at the centre of the frame.
    glm::ivec3 Centre() {
        renderer->Render(scenes, 0.0);
        engine::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        // ASSERT needs a void function, so a failed read is recorded above and black is returned
        // instead of indexing an empty buffer.
        if (image.rgba.empty()) return glm::ivec3(0);
        // Row 32, column 48, four bytes a pixel: byte (32 * 96 + 48) * 4 = 12480.
        const std::uint8_t* p =
            &image.rgba[(static_cast<std::size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
        return {p[0], p[1], p[2]};
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::SceneManager scenes;
    engine::Scene* scene = nullptr;
};

TEST_F(ParticleRenderTest, AnEffectInFrontOfTheCameraCoversPixelsOfItsColour) {
    struct Case {
        const char* name;
        glm::vec4 color;
        engine::ParticleBlend blend;
        int channel;
    };
    const Case cases[] = {
        {"red smoke", {1.0f, 0.0f, 0.0f, 1.0f}, engine::ParticleBlend::Alpha, 0},
        {"green glow", {0.0f, 1.0f, 0.0f, 1.0f}, engine::ParticleBlend::Additive, 1},
    };
    const glm::ivec3 background = Centre();
    for (const Case& c : cases) {
        engine::ParticleSystem* ps = AddPuff(c.color, c.blend);
        const glm::ivec3 px = Centre();
        // Smoke replaces the sky behind it; a glow adds to it: either way only its channel rises.
        EXPECT_GT(px[c.channel], 200) << c.name;
        EXPECT_GT(px[c.channel] - background[c.channel], 40) << c.name;
        for (int other = 0; other < 3; ++other) {
            if (other == c.channel) continue;
            // Just a rise is bounded: smoke may lower a channel of the sky, say from 90 to 0, and
            // -90 passes.
            EXPECT_LT(px[other] - background[other], 12) << c.name << " channel " << other;
        }
        // The stopped object stays in the scene at the same spot as the next puff, so leftovers
        // would tint the next case.
        ps->Stop();
        EXPECT_EQ(Centre(), background) << c.name << ": a stopped effect leaves nothing behind";
    }
}

TEST_F(ParticleRenderTest, ABodyInFrontHidesTheEffect) {
    AddPuff({1.0f, 0.0f, 0.0f, 1.0f}, engine::ParticleBlend::Additive);
    engine::GameObject* wall = scene->CreateGameObject("Wall");
    // Halfway between the camera and the puff. Additive red would show on top of the blue if depth
    // were ignored.
    wall->GetTransform().SetPosition({0.0f, 0.0f, -3.0f});
    wall->AddComponent<engine::MeshRenderer>(
        std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box({3, 3, 0.2f}, {0, 0, 1, 1})));
    const glm::ivec3 px = Centre();
    EXPECT_GT(px.b, px.r) << "the particles are depth-tested against the bodies";
}

}  // namespace
