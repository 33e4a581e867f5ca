// What the controls put on screen: a button's pressed and disabled looks, filled images covering
// their share, Chinese and English captions side by side, and a scroll view cutting its content
// to the view.
#include "SkipOrFail.h"
#include "UiGlFixture.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiText.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using engine::GameObject;
using engine::RectTransform;

// These tests draw single controls on a 96 x 64 screen where one canvas unit is one pixel, so
// coverage can be checked by counting pixels, often exactly. Place sets objects out from the
// lower-left corner, and the fixture's At and Count read from that same corner, so a rectangle's
// numbers serve for both building and checking. Each test builds its objects, calls Draw and
// judges pixels by colour, which is why the shapes use pure red, green, blue or white.
class UiWidgetRenderTest : public ui_testing::UiGlFixture {
  protected:
    /// An object with a rect transform at (x, y) from the canvas's lower-left corner.
    GameObject* Place(GameObject* parent, const char* name, glm::vec2 at, glm::vec2 size) {
        GameObject* o = scene->CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        // Zero anchors and pivot make the position the object's own lower-left corner, so {8, 8}
        // with size {80, 48} covers x 8 to 87 and y 8 to 55.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return o;
    }
    // The limit is on the sum of the three channels, so partly covered edge pixels of white text
    // count too: a grey of 67 gives 201 and passes.
    static bool Lit(ui_testing::Rgb p) { return p.r + p.g + p.b > 200; }
};

TEST_F(UiWidgetRenderTest, AButtonLooksDifferentPressedAndDisabled) {
    GameObject* canvas = ScreenCanvas();
    GameObject* o = Place(canvas, "Button", {8, 8}, {80, 48});
    o->AddComponent<engine::UiImage>()->color = {0.2f, 0.9f, 0.3f, 1.0f};
    auto* button = o->AddComponent<engine::UiButton>();
    engine::Input input(kWidth, kHeight);
    engine::EventSystem events(input, scenes);
    // Runs one whole frame, from input to picture, and returns the pixel under the touch point.
    // Without a phase no touch is injected, and the button keeps whatever state the earlier frames
    // left.
    const auto frame = [&](std::optional<engine::TouchPhase> phase) {
        input.BeginFrame();
        if (phase) input.InjectTouch(1, *phase, {40, 30});
        input.DispatchControls();
        return At(Draw(), 40, 30);
    };
    const ui_testing::Rgb normal = frame(std::nullopt);
    const ui_testing::Rgb pressed = frame(engine::TouchPhase::Began);
    const ui_testing::Rgb released = frame(engine::TouchPhase::Ended);
    button->interactable = false;
    const ui_testing::Rgb disabled = frame(std::nullopt);
    EXPECT_GT(normal.g, 200);
    EXPECT_LT(pressed.g, normal.g - 40) << "pressed is darker";
    // Exact equality means the pressed look must be gone in the very frame that carries the Ended
    // touch, with no fade left over.
    EXPECT_EQ(released.g, normal.g) << "back to normal once released";
    EXPECT_NE(disabled.g, normal.g) << "disabled has its own look";
}

TEST_F(UiWidgetRenderTest, AFilledImageCoversItsShareOfPixels) {
    const struct {
        const char* name;
        engine::UiFillMethod method;
        int origin;
        float amount;
    } cases[] = {
        {"horizontal quarter", engine::UiFillMethod::Horizontal, 0, 0.25f},
        {"horizontal from the right", engine::UiFillMethod::Horizontal, 1, 0.25f},
        {"vertical quarter", engine::UiFillMethod::Vertical, 0, 0.25f},
        {"radial quarter", engine::UiFillMethod::Radial360, 2, 0.25f},
        {"radial quarter from the bottom", engine::UiFillMethod::Radial360, 0, 0.25f},
        {"radial two thirds", engine::UiFillMethod::Radial360, 2, 0.66f},
        {"radial eighth", engine::UiFillMethod::Radial360, 1, 0.125f},
    };
    GameObject* canvas = ScreenCanvas();
    GameObject* o = Place(canvas, "Cooldown", {16, 4}, {56, 56});
    auto* image = o->AddComponent<engine::UiImage>();
    image->type = engine::UiImageType::Filled;
    image->color = {1, 0, 0, 1};
    const int total = 56 * 56;
    // One image is reused for all cases, so method, origin and amount are each set every time; a
    // value left out would carry over from the case before.
    for (const auto& c : cases) {
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        const engine::Image img = Draw();
        const int red = Count(img, Reddish, 16, 4, 72, 60);
        // The image has 3136 pixels, so 0.02 allows about 63 either way. The slack is needed
        // because a sweep by angle is not quite even over a square: 0.66 of a turn from the middle
        // of a side covers about 0.67 of the area.
        EXPECT_NEAR(static_cast<float>(red) / total, c.amount, 0.02f) << c.name;
        EXPECT_EQ(Count(img, Reddish), red) << c.name << ": nothing outside the image";
    }
    // The horizontal quarter is the left quarter.
    image->fillMethod = engine::UiFillMethod::Horizontal;
    image->fillOrigin = 0;
    image->fillAmount = 0.25f;
    const engine::Image img = Draw();
    // The share alone cannot tell left from right. A quarter of 56 is 14 pixels, so x 16 to 29 is
    // filled: 20 must be red and 40 must not.
    EXPECT_TRUE(Reddish(At(img, 20, 30)));
    EXPECT_FALSE(Reddish(At(img, 40, 30)));
}

TEST_F(UiWidgetRenderTest, ChineseAndEnglishCaptionsDraw) {
    if (!engine::TextRenderer::Shared().IsLoaded()) DINO_SKIP_OR_FAIL("no CJK font on this machine");
    GameObject* canvas = ScreenCanvas();
    const struct {
        const char* text;
        glm::vec2 at;
    } captions[] = {{"开始", {2, 34}}, {"Start", {2, 2}}};
    for (const auto& c : captions) {
        GameObject* o = Place(canvas, c.text, c.at, {92, 28});
        auto* text = o->AddComponent<engine::UiText>();
        text->text = c.text;
        text->style.size = 22.0f;
        text->style.color = {1, 1, 1, 1};
        text->style.align = engine::TextAlign::Center;
        text->style.verticalAlign = engine::TextVerticalAlign::Middle;
    }
    // Counting lit pixels cannot tell a real character from a placeholder shape, so the font is
    // asked for the glyph directly.
    EXPECT_TRUE(engine::TextRenderer::Shared().HasGlyph(U'开'));
    const engine::Image img = Draw();
    // The two boxes match the captions' rectangles and do not overlap, so neither text can make up
    // for the other being absent.
    const int chinese = Count(img, Lit, 2, 34, 94, 62);
    const int english = Count(img, Lit, 2, 2, 94, 30);
    EXPECT_GT(chinese, 40);
    EXPECT_GT(english, 40);
    // Centred: both leave the outer columns dark.
    EXPECT_EQ(Count(img, Lit, 0, 0, 8, kHeight), 0);
}

TEST_F(UiWidgetRenderTest, AScrollViewCutsItsContentToTheView) {
    GameObject* canvas = ScreenCanvas();
    GameObject* view = Place(canvas, "View", {24, 16}, {48, 32});
    view->AddComponent<engine::UiRectMask>();
    auto* scroll = view->AddComponent<engine::UiScrollView>();
    GameObject* content = scene->CreateGameObject("Content", view);
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    // The content hangs from the view's top edge and is 200 high: the green row fills its upper
    // 100 and the blue row its lower 100, so only green shows before scrolling.
    crt->sizeDelta = {0, 200};
    scroll->content = crt;
    // Rows far taller and wider than the view: green, then blue.
    GameObject* green = Place(content, "Green", {-40, 100}, {128, 100});
    green->AddComponent<engine::UiImage>()->color = {0, 1, 0, 1};
    GameObject* blue = Place(content, "Blue", {-40, 0}, {128, 100});
    blue->AddComponent<engine::UiImage>()->color = {0, 0, 1, 1};
    engine::Image img = Draw();
    EXPECT_EQ(Count(img, Greenish), 48 * 32) << "exactly the view's pixels";
    // The whole screen and the view alone give the same count, so every green pixel is inside the
    // view and none of the view is left uncovered.
    EXPECT_EQ(Count(img, Greenish, 24, 16, 72, 48), 48 * 32);
    // Scrolled half way down a row: both colours, still only inside the view.
    scroll->ScrollBy({0, 84});
    img = Draw();
    EXPECT_EQ(Count(img, Greenish) + Count(img, Bluish), 48 * 32);
    // Scrolling by 84 leaves 16 of green's 100 rows in the 32-row view, and blue takes the other
    // 16.
    EXPECT_EQ(Count(img, Greenish), 48 * 16);
    // Without the mask the rows spill over the screen.
    view->GetComponent<engine::UiRectMask>()->SetEnabled(false);
    img = Draw();
    // Unmasked, the two bodies reach past all the screen's edges, so up to 96 x 64 = 6144 pixels
    // can be coloured, well over the 3072 asked for.
    EXPECT_GT(Count(img, Greenish) + Count(img, Bluish), 48 * 32 * 2);
}

}  // namespace

#include "engine/geometry/MeshBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiRawImage.h"

namespace {

// One Draw has to do two things in order: render the preview camera into the picture, then show
// that picture through the raw image on the canvas. If the picture came later, the first frame
// would lack the red box.
TEST_F(UiWidgetRenderTest, APreviewCameraDrawsItsModelIntoTheInterface) {
    // The model stands far from everything; a second body sits beside it, outside the preview's
    // root, and must not show.
    GameObject* holder = scene->CreateGameObject("PreviewHolder");
    holder->GetTransform().SetPosition({0, -500, 0});
    GameObject* model = scene->CreateGameObject("Model", holder);
    auto red = std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({1, 1, 1}, {1, 0, 0, 1}));
    model->AddComponent<engine::MeshRenderer>(red);
    GameObject* other = scene->CreateGameObject("Other");
    other->GetTransform().SetPosition({0.2f, -500, 0.3f});
    // This blue slab is wider than the model and within the camera's view, so it would show around
    // the red box if the camera drew more than its root.
    other->AddComponent<engine::MeshRenderer>(
        std::make_shared<engine::Mesh>(engine::MeshBuilder::Box({3, 3, 0.2f}, {0, 0, 1, 1})));

    auto picture = std::make_shared<engine::RenderTexture>();
    // Same size as the image on the canvas, so one picture pixel falls on one screen pixel.
    picture->width = picture->height = 64;
    GameObject* eye = scene->CreateGameObject("PreviewCamera", holder);
    eye->GetTransform().SetLocalPosition({0, 0, -4});  // looks along +Z at the model
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->targetTexture = picture;
    // Limits the camera to the holder and what is under it. The blue body was created without that
    // parent, so it stays out however near it stands.
    camera->renderRoot = holder;

    GameObject* canvas = ScreenCanvas();
    GameObject* shown = Place(canvas, "Preview", {16, 0}, {64, 64});
    shown->AddComponent<engine::UiRawImage>()->texture = picture;

    const engine::Image img = Draw();
    // A single Draw must fill the picture exactly once.
    EXPECT_EQ(picture->framesDrawn, 1u);
    // The box's middle third of the picture is red; its corners are the clear colour (the
    // canvas's black); nothing blue.
    EXPECT_GT(Count(img, Reddish, 16, 0, 80, 64), 300);
    EXPECT_FALSE(Reddish(At(img, 18, 2)));
    EXPECT_EQ(Count(img, Bluish), 0) << "only the preview root's meshes are drawn";
    // The image starts at x 16, so the columns to its left must hold no red.
    EXPECT_EQ(Count(img, Reddish, 0, 0, 16, 64), 0) << "the picture stays in its image";
    EXPECT_FALSE(renderer->Stats().drewCamera) << "a camera with a picture is never the main camera";
}

}  // namespace
