// The interface batch: nine-slice geometry, draw runs by kind and atlas and their merging, and on
// a real context the merged runs' picture, sprites,
// sliders and world-space bars where they belong on screen.
#include "UiGlFixture.h"
#include "WorldFixture.h"
#include "engine/geometry/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/UiBatchRenderer.h"
#include "engine/resources/ImageFile.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSlider.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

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

TEST(UiBatchGeometryTest, ANewDrawStartsWhereTheKindOfQuadOrTheSpriteAtlasChanges) {
    TestAtlas a, b;
    const engine::Sprite& fromA = *a.atlas.Find("halves");
    const engine::Sprite& fromB = *b.atlas.Find("halves");
    UiBatch batch;
    const UiRect r{{0, 0}, {10, 10}};
    batch.AddRect(r, glm::vec4(1.0f));
    batch.AddRect(r, glm::vec4(1.0f));            // solid after solid: the same run
    batch.AddSprite(fromA, r, glm::vec4(1.0f));   // a sprite: a run that reads the atlas
    batch.AddText(engine::TextLayout{}, {0, 0});  // no glyphs: nothing
    batch.AddSprite(fromA, r, glm::vec4(1.0f));
    batch.AddRect(r, glm::vec4(1.0f));           // solid again: a run that reads nothing
    batch.AddSprite(fromB, r, glm::vec4(1.0f));  // another atlas
    batch.AddSprite(fromA, r, glm::vec4(1.0f));  // and back
    const std::vector<UiBatch::Range>& ranges = batch.Ranges();
    ASSERT_EQ(ranges.size(), 5u);
    const std::pair<engine::UiFill, const engine::SpriteAtlas*> expected[] = {
        {engine::UiFill::Solid, nullptr},
        {engine::UiFill::Sprite, &a.atlas},
        {engine::UiFill::Solid, nullptr},
        {engine::UiFill::Sprite, &b.atlas},
        {engine::UiFill::Sprite, &a.atlas}};
    const std::uint32_t counts[] = {12, 12, 6, 6, 6};
    std::uint32_t first = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        EXPECT_EQ(ranges[i].fill, expected[i].first) << i;
        EXPECT_EQ(ranges[i].atlas, expected[i].second) << i;
        EXPECT_EQ(ranges[i].firstIndex, first) << i;
        EXPECT_EQ(ranges[i].indexCount, counts[i]) << i;
        first += counts[i];
    }
    // Empty and invisible quads add nothing.
    UiBatch none;
    none.AddRect({{5, 5}, {5, 9}}, glm::vec4(1.0f));
    none.AddRect(r, glm::vec4(1, 1, 1, 0));
    EXPECT_TRUE(none.Empty());
}

TEST(UiBatchGeometryTest, MergingRunsMovesAQuadOnlyPastThoseItDoesNotOverlap) {
    TestAtlas a;
    const engine::Sprite& sprite = *a.atlas.Find("halves");
    // Each quad: solid or sprite, and its left edge (10 wide, 10 high, all at the same height):
    // quads at the same x overlap, quads 20 apart do not.
    struct Quad {
        bool sprite;
        float x;
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        /// The runs after merging: solid (false) or sprite (true), with their quads' left edges.
        std::vector<std::pair<bool, std::vector<float>>> runs;
    };
    const Case cases[] = {
        {"side by side, the kinds gather",
         {{false, 0}, {true, 20}, {false, 40}, {true, 60}},
         {{false, {0, 40}}, {true, {20, 60}}}},
        {"a stack keeps its order",
         {{false, 0}, {true, 0}, {false, 0}},
         {{false, {0}}, {true, {0}}, {false, {0}}}},
        {"a quad beside a stack joins its kind's run below",
         {{false, 0}, {true, 0}, {false, 20}, {true, 20}, {false, 40}},
         {{false, {0, 20, 40}}, {true, {0, 20}}}},
        {"a quad over a sprite waits for it, even of the first kind",
         {{false, 0}, {true, 0}, {false, 5}, {false, 40}},
         {{false, {0, 40}}, {true, {0}}, {false, {5}}}},
        {"touching edges count as overlapping", {{true, 0}, {false, 10}}, {{true, {0}}, {false, {10}}}},
    };
    for (const Case& c : cases) {
        UiBatch batch;
        for (const Quad& q : c.quads) {
            const UiRect r{{q.x, 0}, {q.x + 10, 10}};
            if (q.sprite)
                batch.AddSprite(sprite, r, glm::vec4(1.0f));
            else
                batch.AddRect(r, glm::vec4(1.0f));
        }
        const std::size_t indexCount = batch.Indices().size();
        batch.MergeRuns();
        EXPECT_EQ(batch.Indices().size(), indexCount) << c.name;
        const std::vector<UiBatch::Range>& ranges = batch.Ranges();
        ASSERT_EQ(ranges.size(), c.runs.size()) << c.name;
        std::uint32_t first = 0;
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_EQ(ranges[i].fill == engine::UiFill::Sprite, c.runs[i].first) << c.name << ", run " << i;
            EXPECT_EQ(ranges[i].firstIndex, first) << c.name << ", run " << i;
            ASSERT_EQ(ranges[i].indexCount, 6u * c.runs[i].second.size()) << c.name << ", run " << i;
            // The run's quads, in order, by the left edge of their first corner.
            for (std::size_t q = 0; q < c.runs[i].second.size(); ++q) {
                const std::uint32_t corner = batch.Indices()[first + 6 * q];
                EXPECT_FLOAT_EQ(batch.Vertices()[corner].position.x, c.runs[i].second[q])
                    << c.name << ", run " << i << ", quad " << q;
            }
            first += ranges[i].indexCount;
        }
    }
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

TEST_F(UiOnScreenTest, MergedRunsDrawTheSamePicture) {
    TestAtlas t;
    const engine::Sprite& sprite = *t.atlas.Find("halves");
    // Translucent solids and sprites in different colours, overlapping in a chain and apart, so
    // any reordering across an overlap changes some pixels.
    const auto build = [&](UiBatch& batch) {
        batch.Clear();
        for (int i = 0; i < 6; ++i) {
            const float x = 4.0f + 12.0f * static_cast<float>(i), y = 8.0f + 4.0f * static_cast<float>(i % 3);
            batch.AddRect({{x, y}, {x + 20, y + 20}}, {0.2f * i, 1.0f - 0.15f * i, 0.5f, 0.6f});
            batch.AddSprite(sprite, {{x + 6, y + 6}, {x + 18, y + 30}}, {1.0f, 1.0f, 1.0f, 0.5f});
        }
        batch.AddRect({{0, 0}, {kWidth, 6}}, {1.0f, 1.0f, 0.0f, 0.7f});
    };
    const glm::mat4 screen = glm::ortho(0.0f, float(kWidth), 0.0f, float(kHeight));
    engine::UiBatchRenderer ui;
    const auto picture = [&](bool merged, std::size_t* runs) {
        UiBatch batch;
        build(batch);
        if (merged) batch.MergeRuns();
        *runs = batch.Ranges().size();
        renderer->Render(scenes, 0.0);  // no camera: a cleared frame
        ui.Draw(batch, screen, false, engine::TextRenderer::Shared().Atlas());
        engine::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    };
    std::size_t before = 0, after = 0;
    const engine::Image reference = picture(false, &before);
    const engine::Image merged = picture(true, &after);
    EXPECT_LT(after, before);
    ASSERT_EQ(merged.rgba.size(), reference.rgba.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < merged.rgba.size(); ++i)
        differing += merged.rgba[i] != reference.rgba[i] ? 1 : 0;
    EXPECT_EQ(differing, 0u);
    const auto inked = [](ui_testing::Rgb p) { return p.r + p.g + p.b > 0; };
    EXPECT_GT(Count(reference, inked), kWidth * kHeight / 4);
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
