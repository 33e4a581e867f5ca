// The interface batch: nine-slice geometry, draw ranges by atlas, and on a real context sprites,
// sliders and world-space bars where they belong on screen.
#include "UiGlFixture.h"
#include "WorldFixture.h"
#include "engine/geometry/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ImageFile.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using engine::UiBatch;
using engine::UiRect;

/// A 4 x 4 atlas: sprite "halves" is red on its left half and blue on its right; sprite "frame"
/// (the whole image) has a one-pixel border.
struct TestAtlas {
    TestAtlas() {
        engine::Image img;
        img.width = img.height = 4;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool left = x < 2;
                img.rgba.insert(img.rgba.end(),
                                {std::uint8_t(left ? 255 : 0), 0, std::uint8_t(left ? 0 : 255), 255});
            }
        }
        EXPECT_TRUE(engine::WritePng(img, dir.Path() / "T.png"));
        EXPECT_TRUE(atlas.LoadFromText(
            R"({"image": "T.png", "width": 4, "height": 4, "sprites": [
                 {"name": "halves", "x": 0, "y": 0, "w": 4, "h": 4},
                 {"name": "frame", "x": 0, "y": 0, "w": 4, "h": 4, "border": [1, 1, 1, 1]}]})",
            dir.Path(), "TestAtlas"));
    }
    testing_support::TempDir dir;
    engine::SpriteAtlas atlas;
};

/// The distinct x and y edges of the batch's quads.
std::pair<std::set<float>, std::set<float>> Edges(const UiBatch& batch) {
    std::set<float> xs, ys;
    for (const engine::UiVertex& v : batch.Vertices()) {
        xs.insert(v.position.x);
        ys.insert(v.position.y);
    }
    return {xs, ys};
}

TEST(UiBatchGeometryTest, NineSliceKeepsTheBorderAndStretchesTheMiddle) {
    TestAtlas t;
    const engine::Sprite* frame = t.atlas.Find("frame");
    ASSERT_NE(frame, nullptr);
    const struct {
        UiRect rect;
        std::set<float> xs, ys;
    } cases[] = {
        // Border 1 at both ends of a 40 x 20 rect.
        {{{0, 0}, {40, 20}}, {0, 1, 39, 40}, {0, 1, 19, 20}},
        {{{10, 5}, {12, 30}}, {10, 11, 12}, {5, 6, 29, 30}},  // exactly both borders wide: no middle column
        // Narrower than both borders together: the borders shrink to fit.
        {{{0, 0}, {1, 8}}, {0, 0.5f, 1}, {0, 1, 7, 8}},
    };
    for (const auto& c : cases) {
        UiBatch batch;
        batch.AddSprite(*frame, c.rect, glm::vec4(1.0f));
        const auto [xs, ys] = Edges(batch);
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        // Each quad's texture coordinates stay inside the sprite.
        for (const auto& v : batch.Vertices()) {
            EXPECT_GE(v.uv.x, frame->uv.x - 1e-6f);
            EXPECT_LE(v.uv.x, frame->uv.z + 1e-6f);
        }
    }
    // Drawn stretched when asked, and a sprite without a border is one quad.
    UiBatch stretched;
    stretched.AddSprite(*frame, {{0, 0}, {40, 20}}, glm::vec4(1.0f), false);
    stretched.AddSprite(*t.atlas.Find("halves"), {{0, 0}, {40, 20}}, glm::vec4(1.0f));
    EXPECT_EQ(stretched.Indices().size(), 12u);
}

TEST(UiBatchGeometryTest, CornerTexelsOfASlicedSpriteStayInTheCorners) {
    TestAtlas t;
    const engine::Sprite& frame = *t.atlas.Find("frame");
    UiBatch batch;
    batch.AddSprite(frame, {{0, 0}, {40, 20}}, glm::vec4(1.0f));
    const float texel = 0.25f;
    for (const engine::UiVertex& v : batch.Vertices()) {
        // Screen left and right edges carry the sprite's left and right edges; bottom (y 0) is
        // the image's last row (v 1), top is its first (v 0).
        if (v.position.x == 0.0f) {
            EXPECT_FLOAT_EQ(v.uv.x, 0.0f);
        }
        if (v.position.x == 1.0f) {
            EXPECT_FLOAT_EQ(v.uv.x, texel);
        }
        if (v.position.x == 40.0f) {
            EXPECT_FLOAT_EQ(v.uv.x, 1.0f);
        }
        if (v.position.y == 0.0f) {
            EXPECT_FLOAT_EQ(v.uv.y, 1.0f);
        }
        if (v.position.y == 20.0f) {
            EXPECT_FLOAT_EQ(v.uv.y, 0.0f);
        }
        if (v.position.y == 19.0f) {
            EXPECT_FLOAT_EQ(v.uv.y, texel);
        }
    }
}

TEST(UiBatchGeometryTest, ANewDrawStartsOnlyWhereTheSpriteAtlasChanges) {
    TestAtlas a, b;
    const engine::Sprite& fromA = *a.atlas.Find("halves");
    const engine::Sprite& fromB = *b.atlas.Find("halves");
    UiBatch batch;
    const UiRect r{{0, 0}, {10, 10}};
    batch.AddRect(r, glm::vec4(1.0f));           // solid: any atlas will do
    batch.AddSprite(fromA, r, glm::vec4(1.0f));  // takes the first range
    batch.AddText(engine::TextLayout{}, {0, 0});
    batch.AddRect(r, glm::vec4(1.0f));
    batch.AddSprite(fromA, r, glm::vec4(1.0f));
    batch.AddSprite(fromB, r, glm::vec4(1.0f));  // another atlas: a second range
    batch.AddSprite(fromA, r, glm::vec4(1.0f));  // and back: a third
    ASSERT_EQ(batch.Ranges().size(), 3u);
    EXPECT_EQ(batch.Ranges()[0].atlas, &a.atlas);
    EXPECT_EQ(batch.Ranges()[0].indexCount, 24u);
    EXPECT_EQ(batch.Ranges()[1].atlas, &b.atlas);
    EXPECT_EQ(batch.Ranges()[2].firstIndex, 30u);
    // Empty and invisible quads add nothing.
    UiBatch none;
    none.AddRect({{5, 5}, {5, 9}}, glm::vec4(1.0f));
    none.AddRect(r, glm::vec4(1, 1, 1, 0));
    EXPECT_TRUE(none.Empty());
}

TEST(UiBatchGeometryTest, TheTransformMovesQuadsOnTheCpu) {
    UiBatch batch;
    batch.SetTransform(glm::mat4(glm::vec4(2, 0, 0, 0), glm::vec4(0, 2, 0, 0), glm::vec4(0, 0, 1, 0),
                                 glm::vec4(100, 50, 3, 1)));
    batch.AddRect({{0, 0}, {1, 1}}, glm::vec4(1.0f));
    const auto [xs, ys] = Edges(batch);
    EXPECT_EQ(xs, (std::set<float>{100, 102}));
    EXPECT_EQ(ys, (std::set<float>{50, 52}));
    EXPECT_FLOAT_EQ(batch.Vertices()[0].position.z, 3.0f);
}

TEST(UiSliderTest, TheFillCoversTheValueOfTheInnerWidth) {
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateEmptyScene("S");
    auto* slider = scene.CreateGameObject("Bar")->AddComponent<engine::UiSlider>();
    slider->size = {100, 20};
    slider->fillInset = {5, 2};
    const struct {
        float value, right;
    } cases[] = {{1.0f, 45.0f}, {0.5f, 0.0f}, {0.0f, -45.0f}, {2.0f, 45.0f}, {-1.0f, -45.0f}};
    for (const auto& c : cases) {
        slider->value = c.value;
        const UiRect fill = slider->FillRect();
        EXPECT_FLOAT_EQ(fill.min.x, -45.0f);
        EXPECT_FLOAT_EQ(fill.max.x, c.right) << c.value;
        EXPECT_FLOAT_EQ(fill.min.y, -8.0f);
    }
}

// On screen.

class UiOnScreenTest : public ui_testing::UiGlFixture {};

TEST_F(UiOnScreenTest, ASpriteCoversItsRectWithItsPixels) {
    TestAtlas t;
    engine::GameObject* o = scene->CreateGameObject("Image", ScreenCanvas());
    o->GetTransform().SetLocalPosition({20, 10, 0});
    auto* image = o->AddComponent<engine::UiImage>();
    image->sprite = t.atlas.Find("halves");
    image->pivot = {0, 0};
    image->size = {40, 30};
    const engine::Image img = Draw();
    // Left half red, right half blue (blended across the seam by filtering), nothing around.
    EXPECT_EQ(Count(img, Reddish, 20, 10, 33, 40), 13 * 30);
    EXPECT_EQ(Count(img, Bluish, 47, 10, 60, 40), 13 * 30);
    EXPECT_EQ(Count(img, Reddish, 40, 0, kWidth, kHeight), 0);
    const auto inked = [](ui_testing::Rgb p) { return p.r + p.g + p.b > 0; };
    EXPECT_EQ(Count(img, inked, 20, 10, 60, 40), 40 * 30);
    const auto& outside = inked;
    EXPECT_EQ(Count(img, outside, 0, 0, 20, kHeight), 0);
    EXPECT_EQ(Count(img, outside, 60, 0, kWidth, kHeight), 0);
    EXPECT_EQ(Count(img, outside, 0, 40, kWidth, kHeight), 0);
}

TEST_F(UiOnScreenTest, ScreenCanvasesAnchorAndScaleToTheScreen) {
    // A 720-unit-high canvas on a 64-pixel screen; an anchored child rides with its parent.
    engine::GameObject* canvas = ScreenCanvas();
    canvas->GetComponent<engine::UiCanvas>()->referenceHeight = 640.0f;  // 10 units a pixel
    engine::GameObject* panel = scene->CreateGameObject("Panel", canvas);
    auto* corner = panel->AddComponent<engine::UiImage>();
    corner->anchor = {1, 1};
    corner->pivot = {1, 1};
    corner->size = {100, 100};
    corner->color = {0, 1, 0, 1};
    engine::GameObject* child = scene->CreateGameObject("Child", panel);
    child->GetTransform().SetLocalPosition({-150, -50, 0});
    auto* inner = child->AddComponent<engine::UiImage>();
    inner->size = {100, 100};
    inner->color = {1, 0, 0, 1};
    const engine::Image img = Draw();
    EXPECT_EQ(Count(img, Greenish, kWidth - 10, kHeight - 10, kWidth, kHeight), 100);
    EXPECT_EQ(Count(img, Greenish), 100);
    EXPECT_EQ(Count(img, Reddish, kWidth - 20, kHeight - 10, kWidth - 10, kHeight), 100);
    EXPECT_EQ(Count(img, Reddish), 100);
}

class WorldBarTest : public ui_testing::UiGlFixture {
  protected:
    void SetUp() override {
        UiGlFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A camera at the origin looking along +Z, a creature 6 units ahead, a bar over its head.
        engine::GameObject* eye = scene->CreateGameObject("MainCamera");
        eye->AddComponent<engine::Camera>()->useEnvironmentFarClip = false;
        creature = scene->CreateGameObject("Creature");
        creature->GetTransform().SetPosition({0, -1, 6});
        bar = scene->CreateGameObject("HeadHpSlider", creature);
        bar->GetTransform().SetLocalPosition({0, 1.6f, 0});
        bar->GetTransform().SetRotation(eye->GetTransform().Rotation());
        bar->GetTransform().SetLocalScale({0.005f, 0.005f, 1.0f});
        bar->AddComponent<engine::UiCanvas>()->space = engine::UiSpace::World;
        slider = scene->CreateGameObject("Slider", bar)->AddComponent<engine::UiSlider>();
        slider->size = {800, 120};
        slider->backgroundColor = {0, 0, 1, 1};
        slider->fillColor = {0, 1, 0, 1};
    }
    engine::GameObject* creature = nullptr;
    engine::GameObject* bar = nullptr;
    engine::UiSlider* slider = nullptr;
};

TEST_F(WorldBarTest, ABarAboveACreatureShowsItsFillFromTheLeftOnScreen) {
    const struct {
        float value;
        float yaw;  // the bar turned round: seen from behind it must still fill from the left
    } cases[] = {{1.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 180.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        slider->value = c.value;
        bar->GetTransform().SetEulerAngles({0, c.yaw, 0});
        const engine::Image img = Draw();
        const int green = Count(img, Greenish), blue = Count(img, Bluish);
        if (c.value == 1.0f) {
            EXPECT_GT(green, 100);
            EXPECT_EQ(blue, 0);
        } else if (c.value == 0.0f) {
            EXPECT_EQ(green, 0);
            EXPECT_GT(blue, 100);
        } else {
            EXPECT_NEAR(green, blue, green / 5 + 4) << c.yaw;
            EXPECT_GT(Count(img, Greenish, 0, 0, kWidth / 2, kHeight), green * 9 / 10) << c.yaw;
            EXPECT_GT(Count(img, Bluish, kWidth / 2, 0, kWidth, kHeight), blue * 9 / 10) << c.yaw;
        }
        // Above the middle of the screen: over the creature's head.
        EXPECT_EQ(Count(img, Greenish, 0, 0, kWidth, kHeight / 2), 0);
    }
}

TEST_F(WorldBarTest, TheBarIsHiddenBehindWhatStandsInFrontAndWithItsObject) {
    slider->value = 1.0f;
    engine::GameObject* wall = scene->CreateGameObject("Wall");
    wall->GetTransform().SetPosition({0, 0, 3});
    wall->AddComponent<engine::MeshRenderer>(
        std::make_shared<const engine::Mesh>(engine::MeshBuilder::Box({4, 4, 0.2f}, {0.5f, 0.5f, 0.5f, 1})));
    EXPECT_EQ(Count(Draw(), Greenish), 0);
    wall->SetActive(false);
    EXPECT_GT(Count(Draw(), Greenish), 100);
    bar->SetActive(false);  // a hidden bar draws nothing
    EXPECT_EQ(Count(Draw(), Greenish), 0);
    bar->SetActive(true);
    creature->GetTransform().SetPosition({0, -1, -6});  // behind the camera
    EXPECT_EQ(Count(Draw(), Greenish), 0);
}

}  // namespace
