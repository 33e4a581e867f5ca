// Pointer events on world canvases: a touch that misses every screen canvas is cast from the
// main camera through the touch into the world canvases, and the nearest canvas in front of the
// camera that the ray meets at a raycast target takes it, with the screen's events.
#include "UiEventFixture.h"
#include "engine/render/Camera.h"
#include "engine/scene/RenderTexture.h"
#include "engine/ui/UiHitArea.h"
#include "engine/ui/UiInputBlocker.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/world/MainCamera.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::TouchPhase;

/// A world canvas of the tables: one square image of `metres` centred on `at` (100 units a
/// metre), turned by `turn` (Euler degrees).
struct Placed {
    const char* name = "";
    glm::vec3 at{0.0f};
    float metres = 2.0f;
    glm::vec3 turn{0.0f};
    bool overlay = false;
    bool round = false;  ///< hit only inside a circle of half its width
};

class WorldCanvasEventTest : public ui_testing::UiEventFixture {
  protected:
    // A 90 degree eye at the origin makes the projection simple enough for At to do by hand. The
    // far clip is fixed at 100 here because the table puts one wall 90 m away and another at 150
    // m, one on each side of it. The worldView callback asks for the main camera at each call
    // instead of keeping a view, so a test may turn, disable or add cameras afterwards and the
    // next raycast follows.
    WorldCanvasEventTest() {
        eye = scene->CreateGameObject("Eye");
        camera = eye->AddComponent<engine::Camera>();
        camera->fieldOfView = 90.0f;
        camera->nearClip = 0.3f;
        camera->farClip = 100.0f;
        camera->useEnvironmentFarClip = false;
        events.worldView = [this](int w, int h, engine::UiWorldView& out) {
            return engine::MainCameraView(scenes, w, h, out);
        };
    }

    /// Where a world point in front of the eye falls on the 1920 x 1080 screen: the eye stands at
    /// the origin looking along +Z, 90 degrees high, so the world's +X is to the left.
    static glm::vec2 At(glm::vec3 p) { return {960.0f - 540.0f * p.x / p.z, 540.0f + 540.0f * p.y / p.z}; }

    // Builds the canvas at one hundredth scale so its rectangle is in units: 2 m becomes a
    // sizeDelta of 200, and 200 * 0.01 is 2 m again in the world. The image is what makes the
    // square a raycast target. The round area's radius is also in units, metres * 50, which is
    // half the width: 100 for a 2 m canvas.
    GameObject* World(const Placed& p) {
        GameObject* o = scene->CreateGameObject(p.name);
        engine::Transform& t = o->GetTransform();
        t.SetLocalPosition(p.at);
        t.SetLocalRotation(glm::quat(glm::radians(p.turn)));
        t.SetLocalScale(glm::vec3(0.01f));
        auto* c = o->AddComponent<engine::UiCanvas>();
        c->space = engine::UiSpace::World;
        c->overlay = p.overlay;
        o->AddComponent<engine::RectTransform>()->sizeDelta = glm::vec2(p.metres * 100.0f);
        o->AddComponent<engine::UiImage>();
        if (p.round) o->AddComponent<engine::UiHitArea>()->radius = p.metres * 50.0f;
        return o;
    }
    /// A child of a world canvas: a rectangle of its units (lower-left corner from the canvas's
    /// centre, and size).
    GameObject* Part(GameObject* parent, const char* name, glm::vec2 from, glm::vec2 size) {
        GameObject* o = scene->CreateGameObject(name, parent);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->pivot = {0.0f, 0.0f};
        rt->anchoredPosition = from;
        rt->sizeDelta = size;
        o->AddComponent<engine::UiImage>();
        return o;
    }
    // The layout is brought up to date before the cast, because the callers have just made, moved
    // or removed canvases. A miss becomes the word "nothing", so tables can compare plain text; no
    // test object may take that name.
    std::string HitAt(glm::vec2 p) {
        events.UpdateLayout();
        GameObject* hit = events.Raycast(p).object;
        return hit != nullptr ? hit->Name() : "nothing";
    }
    // Destroy alone leaves the object waiting for the flush. Flushing at once keeps one row's
    // canvases from taking the next row's touch.
    void Remove(GameObject* o) {
        scene->Destroy(o);
        scene->FlushDestroyed();
    }

    GameObject* eye = nullptr;
    engine::Camera* camera = nullptr;
};

// Each row builds its own canvases, touches where `aim` shows and names the object that must be
// hit. Rows that differ only in the order of creation prove that distance decides, not age.
TEST_F(WorldCanvasEventTest, TheRayFindsTheNearestCanvasInFrontOfTheCamera) {
    // Distance is measured where the ray meets each canvas, not at its centre. The 40 m floor is
    // centred 1 m ahead, yet a ray aimed at {0, -0.5, 8} meets the sign at z = 8 and the floor
    // only at z = 16, so the sign wins. Aimed at {0, -1, 6}, the ray meets the floor at z = 6 and
    // would cross the sign at z = 8, y = -1.33, so the floor wins.
    const struct {
        const char* name;
        std::vector<Placed> canvases;
        // The point need not lie on a canvas; only its direction from the eye counts. {0, 3, 10}
        // passes z = 5 at y = 1.5, above the near canvas's 1 m half height, and meets the far one
        // inside its 4 m half. {0, 1, 4} points at the sky, but its line runs back to the 20 m
        // floor at z = -4, which a cast without a direction test would report.
        glm::vec3 aim;  // the touch is where this point shows
        // The turned canvas shows why the outline matters: at 60 degrees its 1 m half width
        // shrinks to 0.5 m sideways, and perspective puts its edges about 0.43 and 0.60 m from the
        // centre at 5 m depth. So 0.3 is inside on both sides and 0.75 outside on both. For the
        // circle of 1 m, {0.3, 0.3} lies 0.42 m out and {0.8, 0.8} lies 1.13 m out, though still
        // within the square.
        const char* hit;
        bool screenCover = false;
    } cases[] = {
        {"straight ahead", {{.name = "Near", .at = {0, 0, 5}}}, {0, 0, 5}, "Near"},
        {"beside it", {{.name = "Near", .at = {0, 0, 5}}}, {1.5f, 0, 5}, "nothing"},
        {"two overlapping, the far one made first: the near one",
         {{.name = "Far", .at = {0, 0, 10}, .metres = 8}, {.name = "Near", .at = {0, 0, 5}}},
         {0, 0.5f, 5},
         "Near"},
        {"two overlapping, the near one made first: the near one",
         {{.name = "Near", .at = {0, 0, 5}}, {.name = "Far", .at = {0, 0, 10}, .metres = 8}},
         {0, -0.5f, 5},
         "Near"},
        {"past the near one's edge: the far one",
         {{.name = "Near", .at = {0, 0, 5}}, {.name = "Far", .at = {0, 0, 10}, .metres = 8}},
         {0, 3, 10},
         "Far"},
        {"a floor reaching nearer than a sign standing on it, under the sign: the sign, nearer there",
         {{.name = "Floor", .at = {0, -1, 1}, .metres = 40, .turn = {90, 0, 0}},
          {.name = "Sign", .at = {0, -1, 8}}},
         {0, -0.5f, 8},
         "Sign"},
        {"the same floor in front of the sign's foot: the floor",
         {{.name = "Floor", .at = {0, -1, 1}, .metres = 40, .turn = {90, 0, 0}},
          {.name = "Sign", .at = {0, -1, 8}}},
         {0, -1, 6},
         "Floor"},
        {"behind the camera, straight back",
         {{.name = "Back", .at = {0, 0, -5}, .metres = 8}},
         {0, 0, 5},
         "nothing"},
        {"a floor from in front of the camera",
         {{.name = "Floor", .at = {0, -1, 1}, .metres = 20, .turn = {90, 0, 0}}},
         {0, -1, 4},
         "Floor"},
        {"the floor's part behind the camera, on the line back from a touch on the sky",
         {{.name = "Floor", .at = {0, -1, 1}, .metres = 20, .turn = {90, 0, 0}}},
         {0, 1, 4},
         "nothing"},
        {"the same floor standing behind the camera: not drawn, not hit",
         {{.name = "Floor", .at = {0, -1, -1}, .metres = 20, .turn = {90, 0, 0}}},
         {0, -1, 4},
         "nothing"},
        {"within the far clip", {{.name = "Wall", .at = {0, 0, 90}, .metres = 20}}, {0, 0, 90}, "Wall"},
        {"beyond the far clip", {{.name = "Wall", .at = {0, 0, 150}, .metres = 20}}, {0, 0, 150}, "nothing"},
        {"turned 60 degrees: inside its narrower outline",
         {{.name = "Turned", .at = {0, 0, 5}, .turn = {0, 60, 0}}},
         {0.3f, 0, 5},
         "Turned"},
        {"turned 60 degrees: the other side inside",
         {{.name = "Turned", .at = {0, 0, 5}, .turn = {0, 60, 0}}},
         {-0.3f, 0, 5},
         "Turned"},
        {"turned 60 degrees: where it would be unturned, on the side turned away",
         {{.name = "Turned", .at = {0, 0, 5}, .turn = {0, 60, 0}}},
         {0.75f, 0, 5},
         "nothing"},
        {"turned 60 degrees: where it would be unturned, on the side turned near",
         {{.name = "Turned", .at = {0, 0, 5}, .turn = {0, 60, 0}}},
         {-0.75f, 0, 5},
         "nothing"},
        {"an overlay canvas farther away draws over, and is hit before, a plain one",
         {{.name = "Plain", .at = {0, 0, 5}},
          {.name = "Overlay", .at = {0, 0, 10}, .metres = 8, .overlay = true}},
         {0, 0, 5},
         "Overlay"},
        {"a round hit area: in the circle",
         {{.name = "Round", .at = {0, 0, 5}, .round = true}},
         {0.3f, 0.3f, 5},
         "Round"},
        {"a round hit area: in a corner outside it",
         {{.name = "Round", .at = {0, 0, 5}, .round = true}},
         {0.8f, 0.8f, 5},
         "nothing"},
        {"a screen canvas in front takes it", {{.name = "Near", .at = {0, 0, 5}}}, {0, 0, 5}, "Cover", true},
    };
    // The canvases are made in the order the row lists them and are all removed at its end, the
    // screen cover included, so rows stay independent.
    for (const auto& c : cases) {
        std::vector<GameObject*> made;
        for (const Placed& p : c.canvases)
            made.push_back(World(p));
        // The cover is a 200 pixel square around the screen's centre, 960, 540, which is where {0,
        // 0, 5} shows.
        if (c.screenCover) made.push_back(Box("Cover", {860, 440}, {200, 200}));
        EXPECT_EQ(HitAt(At(c.aim)), c.hit) << c.name;
        for (GameObject* o : made)
            Remove(o);
    }
}

// Checks that the hit test agrees with the mirrored drawing, first with the canvas and eye
// unturned and then with a canvas that faces a turned camera.
TEST_F(WorldCanvasEventTest, ACanvasDrawnMirroredIsHitMirrored) {
    // The eye looks along +Z, so the canvas's x runs leftwards on screen and it is drawn
    // mirrored back to read: its West half shows on the left.
    GameObject* canvasObj = World({.name = "Sign", .at = {0, 0, 5}});
    // West fills the canvas's own x from -100 to 0. Without mirroring, that half would lie at
    // world -X, which is the right of the screen, so finding West on the left can only come from
    // the mirrored mapping.
    Part(canvasObj, "West", {-100, -100}, {100, 200});
    Part(canvasObj, "East", {0, -100}, {100, 200});
    const glm::vec2 left = At({0.5f, 0, 5}), right = At({-0.5f, 0, 5});
    // Guards the test's own premise: world x of 0.5 shows at 906 pixels and -0.5 at 1014. If this
    // order were reversed, the two checks below would mean the opposite.
    ASSERT_LT(left.x, right.x);
    EXPECT_EQ(HitAt(left), "West");
    EXPECT_EQ(HitAt(right), "East");
    // Facing the camera, the canvas turns with the eye.
    canvasObj->GetComponent<engine::UiCanvas>()->faceCamera = true;
    // The canvas's own 90 degree turn would set it at right angles to its earlier plane. With
    // faceCamera on, that rotation must not matter, so both halves have to be found as the 20
    // degree eye sees them.
    eye->GetTransform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 20, 0))));
    canvasObj->GetTransform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    const glm::vec3 centre = canvasObj->GetTransform().Position();
    const glm::vec3 toLeft = eye->GetTransform().Right() * 0.5f;  // the screen's left, half a metre
    // At is no use once the eye has turned, so points go through the view the raycast itself uses.
    // Dividing by w gives -1 to 1, halving and adding 0.5 gives 0 to 1, and the screen size makes
    // pixels, with y growing upwards as in At.
    const auto shown = [&](glm::vec3 p) {
        engine::UiWorldView view;
        EXPECT_TRUE(engine::MainCameraView(scenes, 1920, 1080, view));
        const glm::vec4 clip = view.viewProj * glm::vec4(p, 1.0f);
        return (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(1920, 1080);
    };
    EXPECT_EQ(HitAt(shown(centre + toLeft)), "West");
    EXPECT_EQ(HitAt(shown(centre - toLeft)), "East");
}

// Runs whole touches over two recorded canvases. The canvas that was pressed keeps the touch: the
// other one hears nothing, even when the finger moves onto it or is released there.
TEST_F(WorldCanvasEventTest, PressesOnAWorldCanvasBehaveAsOnTheScreen) {
    Record(World({.name = "Far", .at = {0, 0, 10}, .metres = 8}));
    Record(World({.name = "Button", .at = {0, 0, 5}}));
    // The far canvas reaches 4 m from its centre and the button 1 m. The ray to {3, 0, 10} passes
    // the button's depth at x = 1.5 and so meets only the far one; the ray to {0, 6, 10} passes
    // above both.
    const glm::vec2 onButton = At({0, 0, 5}), onFarOnly = At({3, 0, 10}), onNothing = At({0, 6, 10});
    const struct {
        const char* name;
        // The first point is the press and the last the release; only points between them become
        // moves. A path of two points therefore has no Moved frame at all.
        std::vector<glm::vec2> path;  // press, moves, release
        std::vector<std::string> expected;
    } cases[] = {
        {"a tap", {onButton, onButton}, {"Button:down", "Button:exit", "Button:up", "Button:click"}},
        {"out and back in: a click",
         {onButton, onFarOnly, onButton, onButton},
         {"Button:down", "Button:exit", "Button:enter", "Button:exit", "Button:up", "Button:click"}},
        {"released over the far canvas: no click",
         {onButton, onFarOnly},
         {"Button:down", "Button:exit", "Button:up"}},
        {"pressed on the far canvas, released on the button: no click",
         {onFarOnly, onButton},
         {"Far:down", "Far:exit", "Far:up"}},
        {"off every canvas", {onNothing, onButton}, {}},
    };
    // The log is cleared per row and the same touch id is used again, which works because every
    // row ends its touch.
    for (const auto& c : cases) {
        log.clear();
        Frame({{1, TouchPhase::Began, c.path.front()}});
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i)
            Frame({{1, TouchPhase::Moved, c.path[i]}});
        // Asked while the finger is still down: a touch is claimed exactly when some canvas took
        // the press, which in this table is when any event is expected.
        EXPECT_EQ(input.IsTouchClaimed(1), !c.expected.empty()) << c.name;
        Frame({{1, TouchPhase::Ended, c.path.back()}});
        EXPECT_EQ(log, c.expected) << c.name;
    }
    // A blocker standing nearer takes the touch and nothing behind it hears.
    GameObject* veil = World({.name = "Veil", .at = {0, 0, 3}, .metres = 4});
    // With the image off, the blocker is the only thing on the veil that can stop the ray. The
    // veil itself is not recorded, so an empty log shows that Button and Far heard nothing.
    veil->GetComponent<engine::UiImage>()->SetEnabled(false);
    veil->AddComponent<engine::UiInputBlocker>();
    log.clear();
    Frame({{2, TouchPhase::Began, onButton}});
    EXPECT_TRUE(input.IsTouchClaimed(2));
    Frame({{2, TouchPhase::Ended, onButton}});
    EXPECT_TRUE(log.empty());
}

// Follows a drag along a bar that is a child of the canvas, then checks the bar's screen rectangle
// and whether it counts as pressable.
TEST_F(WorldCanvasEventTest, ASliderOnAWorldCanvasFollowsTheDragAndScriptsSeeIt) {
    GameObject* panel = World({.name = "Panel", .at = {0, 0, 5}});
    GameObject* bar = scene->CreateGameObject("Bar", panel);
    auto* rt = bar->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {200, 40};
    auto* slider = bar->AddComponent<engine::UiSlider>();
    slider->interactable = true;
    slider->raycastTarget = true;
    slider->value = 0.0f;
    // On screen the bar spans the 2 m of the canvas, 5 m away: 852 .. 1068 pixels.
    const float left = At({1, 0, 5}).x, width = At({-1, 0, 5}).x - left;
    // The press alone must set the value, before any move. The later move also drifts 5 pixels
    // upwards, which must not disturb the horizontal value.
    Frame({{1, TouchPhase::Began, {left + 0.25f * width, 540}}});
    EXPECT_NEAR(slider->value, 0.25f, 0.01f);
    Frame({{1, TouchPhase::Moved, {left + 0.75f * width, 545}}});
    EXPECT_NEAR(slider->value, 0.75f, 0.01f);
    Frame({{1, TouchPhase::Ended, {left + 0.75f * width, 545}}});

    events.UpdateLayout();
    const std::optional<engine::UiRect> box = events.ScreenRect(*bar);
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->min.x, left, 0.5f);
    EXPECT_NEAR(box->max.x, left + width, 0.5f);
    // The bar is 40 units high, or 0.4 m, so it reaches 0.2 m either way: 518.4 to 561.6 pixels.
    // Half a pixel of tolerance absorbs rounding.
    EXPECT_NEAR(box->min.y, At({0, -0.2f, 5}).y, 0.5f);
    EXPECT_NEAR(box->max.y, At({0, 0.2f, 5}).y, 0.5f);
    std::string why;
    EXPECT_TRUE(events.IsPressable(*bar, &why)) << why;
    // The cover lies over the bar's centre but leaves both of its ends free, and the bar must
    // still be refused, with the cover named as the reason.
    Box("Cover", {900, 500}, {100, 100});
    events.UpdateLayout();
    EXPECT_FALSE(events.IsPressable(*bar, &why));
    EXPECT_EQ(why, "it is covered by \"Cover\"");
}

TEST_F(WorldCanvasEventTest, AScrollViewOnAWorldCanvasDragsInItsUnitsAndGlides) {
    // A 2 m board, 5 m away (108 pixels a metre: 100 units are 108 pixels), over a list 1000
    // units long.
    GameObject* board = World({.name = "Board", .at = {0, 0, 5}});
    auto* scroll = board->AddComponent<engine::UiScrollView>();
    GameObject* content = scene->CreateGameObject("Content", board);
    auto* crt = content->AddComponent<engine::RectTransform>();
    // Both anchors sit on the board's top edge and span its width, and the pivot is at the top, so
    // the list hangs down from there. Its 1000 units exceed the board's 200 by 800, which leaves
    // room for the drag and the glide before the end is reached.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 1000};
    scroll->content = crt;
    const glm::vec2 from = At({0, -0.5f, 5});
    Frame({{1, TouchPhase::Began, from}});
    // Each move of 20 pixels is followed by a thirtieth of a second, so the drag has a steady
    // speed to glide on with. The release repeats the last position and adds no distance, so the
    // offset read after it is the drag's alone: 60 * 100 / 108, about 55.6 units.
    for (int i = 1; i <= 3; ++i) {
        Frame({{1, TouchPhase::Moved, from + glm::vec2(0, 20.0f * i)}});
        events.Tick(1.0f / 30.0f);
    }
    Frame({{1, TouchPhase::Ended, from + glm::vec2(0, 60)}});
    const float released = crt->anchoredPosition.y;
    EXPECT_NEAR(released, 60.0f * 100.0f / 108.0f, 0.5f) << "60 pixels up are that many units";
    for (int i = 0; i < 10; ++i)
        events.Tick(1.0f / 30.0f);
    EXPECT_GT(crt->anchoredPosition.y, released + 10.0f) << "let go while moving, it glides on";
}

// Both cameras stand at the origin looking opposite ways, so the canvas is hit only if the forward
// one is the main camera.
TEST_F(WorldCanvasEventTest, WhichCameraSeesTheWorldCanvases) {
    World({.name = "Ahead", .at = {0, 0, 5}});
    GameObject* backObj = scene->CreateGameObject("BackEye");
    backObj->GetTransform().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
    auto* back = backObj->AddComponent<engine::Camera>();
    back->fieldOfView = 90.0f;
    back->depth = 5;
    const struct {
        const char* name;
        int backDepth;
        bool backPreview;  // the backward camera draws into a picture
        bool eyeOn;
        const char* hit;
    } cases[] = {
        {"the forward camera has the lower depth", 5, false, true, "Ahead"},
        {"the backward one has the lower depth: it is the main camera", -1, false, true, "nothing"},
        {"the backward one draws a preview: never the main camera", -1, true, true, "Ahead"},
        {"no main camera: the world canvases take nothing", -1, true, false, "nothing"},
    };
    // Every row sets the depth, the target and the enabled state again, so nothing carries over.
    // The preview rows keep depth -1, the value that won in the row before, to show that drawing
    // into a texture rules the camera out whatever its depth.
    for (const auto& c : cases) {
        back->depth = c.backDepth;
        back->targetTexture = c.backPreview ? std::make_shared<engine::RenderTexture>() : nullptr;
        camera->SetEnabled(c.eyeOn);
        EXPECT_EQ(HitAt({960, 540}), c.hit) << c.name;
    }
}

}  // namespace
