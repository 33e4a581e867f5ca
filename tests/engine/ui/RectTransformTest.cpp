// Rect transform layout: anchors, pivot, offsets and stretch in a parent rectangle, canvas
// scaling from the reference resolution, and where nested rectangles land on the screen.
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

namespace {

using engine::RectTransform;
using engine::UiRect;

// Compares each axis on its own within 0.001 and does not stop the test, so one run reports both
// axes and the remaining checks. The text in what tells the table rows apart.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A scene with one canvas, built by the member initialisers. They run in order of declaration and
// each uses the one before it, so the members must not be reordered. The raw pointers are good for
// as long as the Tree that holds the scene manager.
struct Tree {
    engine::SceneManager scenes;
    engine::Scene* scene = &scenes.CreateEmptyScene("Ui");
    engine::GameObject* canvasObject = scene->CreateGameObject("Canvas");
    engine::UiCanvas* canvas = canvasObject->AddComponent<engine::UiCanvas>();

    // Puts the object directly under the canvas when no parent is given. To nest, pass the Owner()
    // of a transform returned earlier.
    RectTransform* Add(const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject* o = scene->CreateGameObject(name, parent != nullptr ? parent : canvasObject);
        return o->AddComponent<RectTransform>();
    }
};

// Place returns the rectangle relative to its pivot and writes the pivot's place in the parent to
// the second argument, so a corner in the parent is the sum of both.
TEST(RectTransformTest, PlacesTheRectangleInItsParent) {
    const UiRect parent{{0, 0}, {400, 200}};
    const struct {
        const char* name;
        // sizeDelta is added to the span between the anchors. With both anchors on one point the
        // span is zero and sizeDelta is the size itself; with stretched anchors a negative value
        // is a margin.
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        // For "stretch with margins" the span is 400 x 200, less 20 and 40 gives 380 x 160, and
        // around the pivot at (200, 100) that runs from (10, 20) to (390, 180). For the top-left
        // case the anchor (0, 200) plus (10, -20) gives the pivot (10, 180), as y points up.
        glm::vec2 pivotAt, min, max;  // pivot in the parent; corners in the parent
    } cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {200, 100},
         {150, 75},
         {250, 125}},
        {"top-left corner, pivot top-left",
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -20},
         {80, 40},
         {10, 180},
         {10, 140},
         {90, 180}},
        {"bottom-right, pivot bottom-right",
         {1, 0},
         {1, 0},
         {1, 0},
         {-5, 5},
         {50, 50},
         {395, 5},
         {345, 5},
         {395, 55}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {0, 0}, {400, 200}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {200, 100},
         {10, 20},
         {390, 180}},
        {"stretched across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 30},
         {200, 200},
         {0, 170},
         {400, 200}},
        {"stretch shifted", {0, 0}, {1, 1}, {0, 0}, {15, 0}, {0, 0}, {15, 0}, {15, 0}, {415, 200}},
        {"half width column",
         {0.5f, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {300, 100},
         {200, 0},
         {400, 200}},
    };
    for (const auto& c : cases) {
        Tree t;
        RectTransform* rt = t.Add("R");
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        glm::vec2 at{0.0f};
        // The parent is passed in as a plain rectangle, so no canvas layout is needed for this
        // check.
        const UiRect local = rt->Place(parent, &at);
        ExpectNear(at, c.pivotAt, c.name);
        ExpectNear(at + local.min, c.min, c.name);
        ExpectNear(at + local.max, c.max, c.name);
    }
}

// Offsets are measured from the parent's corners, so the same pair must give the same rectangle
// under every pivot in the table.
TEST(RectTransformTest, OffsetsAreTheSamePlacementSeenFromTheCorners) {
    const struct {
        glm::vec2 pivot, offsetMin, offsetMax;
    } cases[] = {
        {{0.5f, 0.5f}, {10, 20}, {-30, -40}},
        {{0, 1}, {-5, 0}, {5, 12}},
        {{1, 0}, {0, 0}, {0, 0}},
    };
    const UiRect parent{{0, 0}, {300, 300}};
    for (const auto& c : cases) {
        Tree t;
        RectTransform* rt = t.Add("R");
        rt->Stretch();
        // Changed before the offsets are set, so the setters have to work out position and size
        // for this pivot and not for a centred one.
        rt->pivot = c.pivot;
        rt->SetOffsetMin(c.offsetMin);
        rt->SetOffsetMax(c.offsetMax);
        // Read only after both setters have run: setting the upper corner must leave the lower one
        // where it was.
        ExpectNear(rt->OffsetMin(), c.offsetMin, "offsetMin reads back");
        ExpectNear(rt->OffsetMax(), c.offsetMax, "offsetMax reads back");
        glm::vec2 at{0.0f};
        const UiRect local = rt->Place(parent, &at);
        // In the first case the corners come to (10, 20) and (300 - 30, 300 - 40) = (270, 260).
        ExpectNear(at + local.min, parent.min + c.offsetMin, "lower-left corner");
        ExpectNear(at + local.max, parent.max + c.offsetMax, "upper-right corner");
    }
}

TEST(RectTransformTest, CanvasScalesFromTheReferenceResolution) {
    const struct {
        glm::ivec2 screen;
        // 0 follows the width, 1 the height, and values between them blend the two ratios on a log
        // scale. At 1280 x 720 both ratios are 2/3, so the setting makes no difference there.
        float match;
        glm::vec2 size;  // canvas units
    } cases[] = {
        {{1920, 1080}, 0.0f, {1920, 1080}},
        {{1280, 720}, 0.0f, {1920, 1080}},
        {{1280, 720}, 1.0f, {1920, 1080}},
        // A wider screen: matching the height keeps 1080 units high and shows more width.
        {{2400, 1080}, 1.0f, {2400, 1080}},
        {{2400, 1080}, 0.0f, {1920, 864}},
        // Half way on the log scale: scale sqrt(1.25 * 1) .
        {{2400, 1080}, 0.5f, {2400 / 1.118034f, 1080 / 1.118034f}},
        // A tall phone held upright, matching width.
        {{1080, 1920}, 0.0f, {1920, 3413.333f}},
    };
    for (const auto& c : cases) {
        engine::SceneManager scenes;
        engine::GameObject* o = scenes.CreateEmptyScene("Ui").CreateGameObject("C");
        auto* canvas = o->AddComponent<engine::UiCanvas>();
        canvas->referenceResolution = {1920, 1080};
        canvas->matchWidthOrHeight = c.match;
        // The size is the screen divided by the scale. For 2400 x 1080 the width ratio is 1.25 and
        // the height ratio 1: match 0 gives 1920 x 864, match 1 gives 2400 x 1080, and 0.5 gives
        // about 2147 x 966.
        const glm::vec2 size = canvas->CanvasSize(c.screen.x, c.screen.y);
        EXPECT_NEAR(size.x, c.size.x, 0.5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
        EXPECT_NEAR(size.y, c.size.y, 0.5f) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(RectTransformTest, NestedRectanglesFollowTheirParentsThroughTheLayout) {
    Tree t;
    t.canvas->referenceResolution = {1920, 1080};
    // A panel stretched over the canvas less 100 units each side, a bar across its top, a
    // button in the bar's right end, and an icon centred in the button scaled by two.
    RectTransform* panel = t.Add("Panel");
    panel->Stretch();
    panel->SetOffsetMin({100, 100});
    panel->SetOffsetMax({-100, -100});
    RectTransform* bar = t.Add("Bar", &panel->Owner());
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    // The bar spans the panel's width and hangs 80 units down from its top edge: 900 to 980 in
    // canvas units.
    bar->sizeDelta = {0, 80};
    RectTransform* button = t.Add("Button", &bar->Owner());
    button->anchorMin = button->anchorMax = {1, 0.5f};
    button->pivot = {1, 0.5f};
    // The pivot is the middle of the button's right edge, 10 units in from the bar's end: x = 1820
    // - 10 = 1810 and y = 940, the middle of the bar.
    button->anchoredPosition = {-10, 0};
    button->sizeDelta = {60, 60};
    RectTransform* icon = t.Add("Icon", &button->Owner());
    // Anchors and pivot are left at their defaults, which centre the icon at (1780, 940). The
    // scale of two doubles 20 to 40 units around that point, so it runs from 1760 to 1800.
    icon->sizeDelta = {20, 20};
    icon->GetTransform().SetLocalScale({2, 2, 1});
    auto* image = icon->Owner().AddComponent<engine::UiImage>();

    // Nodes are asked for after this call, since it works out their placement. At 1280 x 720 the
    // canvas is 1920 x 1080 units, which the expected numbers rely on.
    t.canvas->Layout(1280, 720);
    const struct {
        RectTransform* rt;
        glm::vec2 min, max;  // canvas units
    } expected[] = {
        {panel, {100, 100}, {1820, 980}},
        {bar, {100, 900}, {1820, 980}},
        {button, {1750, 910}, {1810, 970}},
        {icon, {1760, 920}, {1800, 960}},
    };
    for (const auto& e : expected) {
        const engine::UiNode* node = t.canvas->NodeOf(&e.rt->Owner());
        ASSERT_NE(node, nullptr) << e.rt->Owner().Name();
        // A node's rectangle is local to its pivot; the matrix brings in the position and the
        // scale of the node and its parents. The w of 1 makes the corner a point, so the
        // translation applies.
        const glm::vec2 min = glm::vec2(node->toCanvas * glm::vec4(node->rect.min, 0, 1));
        const glm::vec2 max = glm::vec2(node->toCanvas * glm::vec4(node->rect.max, 0, 1));
        ExpectNear(min, e.min, e.rt->Owner().Name().c_str());
        ExpectNear(max, e.max, e.rt->Owner().Name().c_str());
    }
    // The element on a rect transform takes its size and pivot from it.
    ExpectNear(image->size, {20, 20}, "image size");
    // The parent stretching moves the children: a wider screen at match-width keeps 1920 units.
    t.canvas->matchWidthOrHeight = 1.0f;
    // With match 1 the canvas follows the height and becomes 2400 x 1080 units. The panel's right
    // edge moves to 2300 and carries the bar and the button with it.
    t.canvas->Layout(2400, 1080);
    // Fetched again after the second Layout, so that the check reads the new placement.
    const engine::UiNode* node = t.canvas->NodeOf(&button->Owner());
    // The matrix's last column is its translation, which is where the local origin, the pivot,
    // lands.
    ExpectNear(glm::vec2(node->toCanvas[3]), {2400 - 100 - 10, 900 + 40}, "button pivot on the wide screen");
}

TEST(RectTransformTest, ElementsWithoutARectTransformKeepTheirAnchorPlacement) {
    // The older placement (the object's position plus a canvas anchor) still works beside it.
    Tree t;
    t.canvas->referenceHeight = 720;
    engine::GameObject* panel = t.scene->CreateGameObject("Panel", t.canvasObject);
    panel->GetTransform().SetLocalPosition({12, -12, 0});
    auto* bg = panel->AddComponent<engine::UiImage>();
    bg->anchor = {0, 1};
    bg->pivot = {0, 1};
    bg->size = {320, 100};
    engine::GameObject* row = t.scene->CreateGameObject("Row", panel);
    row->GetTransform().SetLocalPosition({28, -50, 0});
    row->AddComponent<engine::UiImage>()->size = {28, 28};
    t.canvas->Layout(1280, 720);
    // The screen is as high as the reference, so the scale is 1. The anchor (0, 1) is the canvas
    // corner (0, 720), and adding (12, -12) gives (12, 708).
    ExpectNear(glm::vec2(t.canvas->NodeOf(panel)->toCanvas[3]), {12, 708}, "panel");
    // The row is placed from the panel's origin and not from a canvas anchor of its own: (12 + 28,
    // 708 - 50) = (40, 658).
    ExpectNear(glm::vec2(t.canvas->NodeOf(row)->toCanvas[3]), {40, 658}, "row");
}

}  // namespace
