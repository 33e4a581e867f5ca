// A gallery of the toolkit's widgets on the game's UI atlas, drawn at 960 x 540 from the
// 1920 x 1080 reference: buttons in each state, toggles in a group, sliders, cool-down fills,
// rich text, an open dropdown and a scrolled list. It checks that each part draws where it is
// placed; with DINO_UI_SCREENSHOTS set to a folder it also writes the pictures there:
//   DINO_UI_SCREENSHOTS=docs/screenshots/ui build/debug/tests/engine_tests --gtest_filter='UiGallery*'
#include "OffscreenGl.h"
#include "SkipOrFail.h"
#include "engine/input/Input.h"
#include "engine/resources/ImageFile.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiDropdown.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::RectTransform;

// The tests here build one canvas of widgets through small helpers, render it offscreen and
// measure brightness in the read-back picture. SetUp opens the window and renderer, loads the
// sprite atlas and makes the scene, then the input and event system that press and lay out the
// controls. Node places an object, Label and Button build on it, Draw runs an input frame and
// renders, and Brightness and Save use the picture it returns. Positions are in reference units,
// two to a pixel here.
class UiGalleryTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 540;

    void SetUp() override {
        render_testing::OpenOffscreenGl(kWidth, kHeight, {}, window, renderer);
        // A skip or fatal failure inside the helper only leaves the helper, so it has to be tested
        // here before the renderer is used.
        if (IsSkipped() || HasFatalFailure()) return;
        const fs::path description = fs::path(DINO_TEST_GENERATED_DIR) / "Atlas" / "UIAtlas.json";
        std::ifstream in(description);
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(atlas.LoadFromText(text.str(), description.parent_path(), "UIAtlas"))
            << "the build makes the UI atlas: " << description;
        if (!engine::TextRenderer::Shared().IsLoaded()) DINO_SKIP_OR_FAIL("no CJK font on this machine");
        scene = &scenes.CreateEmptyScene("Gallery");
        root = scene->CreateGameObject("Canvas");
        auto* canvas = root->AddComponent<engine::UiCanvas>();
        // 960 / 1920 and 540 / 1080 are both 0.5, the same scale Brightness works out from the
        // height. Change the window size or this resolution and the probe boxes in the test must
        // still line up.
        canvas->referenceResolution = {1920, 1080};
        canvas->matchWidthOrHeight = 1.0f;
        input = std::make_unique<engine::Input>(kWidth, kHeight);
        // The event system is built on the input object and the scene manager, which is why it is
        // made after both and is the first thing TearDown drops.
        events = std::make_unique<engine::EventSystem>(*input, scenes);
        GameObject* bg = Node(root, "Background", {0, 0}, {0, 0}, {0, 0});
        // Stretch replaces the zero-sized corner placement Node has just given, so the background
        // fills the canvas whatever its size. It is created before the widgets, which are its
        // later siblings.
        bg->GetComponent<RectTransform>()->Stretch();
        bg->AddComponent<engine::UiImage>()->color = {0.16f, 0.27f, 0.22f, 1.0f};
    }
    void TearDown() override {
        events.reset();
        // The scenes are emptied here, while the atlas still exists, because images hold sprite
        // pointers taken from it. Left to the members' destructors, the atlas would go first, as
        // it is declared after the scene manager. This also runs after a skipped SetUp, where the
        // pointers reset here may be null.
        scenes.UnloadAll();
        renderer.reset();
        window.reset();
    }

    // A missing sprite is a non-fatal failure: the name is reported, null is returned and the
    // gallery goes on, so one run lists every missing name.
    const engine::Sprite* S(const char* name) {
        const engine::Sprite* s = atlas.Find(name);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    // Anchor and pivot are the same point, so "at" is the distance from that point of the parent
    // to the same point of the new object. Y grows upwards: with the top-left anchor {0, 1}, {60,
    // -60} and size {260, 96} covers 60 to 320 across and 60 to 156 down, or pixels 30 to 160 and
    // 30 to 78.
    GameObject* Node(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 at,
                     glm::vec2 size) {
        GameObject* o = scene->CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return o;
    }
    // The text fills its parent, so the parent's size is the text box. Callers pass either a
    // widget to caption or a bare Node made just to give the text its area.
    engine::UiText* Label(GameObject* parent, const std::string& text, float size,
                          engine::TextAlign align = engine::TextAlign::Center) {
        GameObject* o = scene->CreateGameObject("Label", parent);
        o->AddComponent<RectTransform>()->Stretch();
        auto* t = o->AddComponent<engine::UiText>();
        t->text = text;
        t->style.size = size;
        t->style.align = align;
        t->style.verticalAlign = engine::TextVerticalAlign::Middle;
        return t;
    }
    engine::UiButton* Button(const std::string& name, glm::vec2 at, const std::string& caption) {
        GameObject* o = Node(root, name, {0, 1}, at, {260, 96});
        o->AddComponent<engine::UiImage>()->sprite = S("Btn_green");
        Label(o, caption, 34);
        return o->AddComponent<engine::UiButton>();
    }
    engine::Image Draw() {
        // Each picture is also one input frame with no new touch, so control states settle before
        // rendering and a finger put down earlier stays down.
        input->BeginFrame();
        input->DispatchControls();
        renderer->Render(scenes, 0.0);
        engine::Image image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    }
    void Save(const engine::Image& image, const char* file) {
        const char* dir = std::getenv("DINO_UI_SCREENSHOTS");
        // Without the variable nothing is written and the checks still run, so an ordinary test
        // run leaves no files behind.
        if (dir == nullptr) return;
        fs::create_directories(dir);
        EXPECT_TRUE(engine::WritePng(image, fs::path(dir) / file));
    }
    /// Mean brightness of a box given in reference units from the top-left corner.
    static double Brightness(const engine::Image& img, glm::vec2 at, glm::vec2 size) {
        // Converts reference units to pixels; {80, 70} with size {220, 70} becomes columns 40 to
        // 149 and rows 35 to 69. Row 0 is the top of the picture, so y needs no flip. Nothing
        // clamps the box, so callers must keep it inside the picture.
        const float s = static_cast<float>(kHeight) / 1080.0f;
        double sum = 0.0;
        int n = 0;
        for (int y = static_cast<int>(at.y * s); y < static_cast<int>((at.y + size.y) * s); ++y) {
            for (int x = static_cast<int>(at.x * s); x < static_cast<int>((at.x + size.x) * s); ++x) {
                const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
                // Red, green and blue are added, not averaged, so results run from 0 to 765 and
                // the margins in the test are on that scale.
                sum += p[0] + p[1] + p[2];
                ++n;
            }
        }
        return n > 0 ? sum / n : 0.0;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::SceneManager scenes;
    engine::Scene* scene = nullptr;
    GameObject* root = nullptr;
    engine::SpriteAtlas atlas;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<engine::EventSystem> events;
};

TEST_F(UiGalleryTest, EveryWidgetDrawsWhereItIsPlaced) {
    // Buttons: normal, pressed, focused, disabled.
    Button("Normal", {60, -60}, "开始 Start");
    // Only the name says pressed at this point; the touch injected further down is what presses
    // it.
    engine::UiButton* pressed = Button("Pressed", {360, -60}, "按下 Pressed");
    engine::UiButton* focused = Button("Focused", {660, -60}, "焦点 Focus");
    engine::UiButton* disabled = Button("Disabled", {960, -60}, "禁用 Off");
    disabled->interactable = false;
    focused->SetFocused(true);

    // Toggles in a group (tabs).
    GameObject* tabs = Node(root, "Tabs", {0, 1}, {60, -220}, {0, 0});
    auto* group = tabs->AddComponent<engine::UiToggleGroup>();
    const char* names[] = {"地图 Map", "技能 Skills", "设置 Settings"};
    for (int i = 0; i < 3; ++i) {
        // The parent has no size, so its top-left anchor is simply the point (60, 220) and the
        // tabs start 60, 310 and 560 units across, with 10 between them.
        GameObject* t = Node(tabs, names[i], {0, 1}, {250.0f * i, 0}, {240, 80});
        t->AddComponent<engine::UiImage>()->sprite = S("UnSelectIcon");
        GameObject* on = Node(t, "SelectIcon", {0.5f, 0.5f}, {0, 0}, {240, 80});
        on->AddComponent<engine::UiImage>()->sprite = S("SelectIcon");
        Label(t, names[i], 28);
        auto* toggle = t->AddComponent<engine::UiToggle>();
        toggle->graphic = on;
        // The selected look is hidden by hand on each tab, then only the middle one is switched
        // on, once its graphic and group are set.
        on->SetActive(false);
        toggle->SetGroup(group);
        if (i == 1) toggle->SetIsOn(true);
    }
    // A check box.
    GameObject* box = Node(root, "Check", {0, 1}, {860, -220}, {80, 80});
    box->AddComponent<engine::UiImage>()->sprite = S("Item_slot");
    GameObject* mark = Node(box, "Mark", {0.5f, 0.5f}, {0, 0}, {64, 64});
    mark->AddComponent<engine::UiImage>()->sprite = S("icon-check");
    auto* check = box->AddComponent<engine::UiToggle>();
    check->graphic = mark;
    check->SetIsOn(true);
    Label(Node(root, "CheckLabel", {0, 1}, {960, -220}, {300, 80}), "音乐 Music", 30,
          engine::TextAlign::Left);

    // Sliders: a volume slider with a handle, and bars as the HUD shows them.
    GameObject* volume = Node(root, "Volume", {0, 1}, {60, -360}, {520, 40});
    auto* slider = volume->AddComponent<engine::UiSlider>();
    // Only this slider is made interactable and given a handle; the gauges below leave both at
    // their defaults and serve as plain bars.
    slider->interactable = true;
    slider->background = S("Bar_bg");
    slider->fill = S("Bar_fill");
    slider->backgroundColor = glm::vec4(1.0f);
    slider->fillColor = {0.35f, 0.75f, 0.95f, 1.0f};
    slider->handleSize = {44, 56};
    slider->handle = S("Item_slot");
    slider->value = 0.6f;
    const glm::vec4 gauges[] = {{0.9f, 0.22f, 0.18f, 1}, {0.95f, 0.62f, 0.2f, 1}, {0.25f, 0.62f, 0.95f, 1}};
    for (int i = 0; i < 3; ++i) {
        auto* bar = Node(root, "Gauge", {0, 1}, {640, -350.0f - 40.0f * i}, {360, 28})
                        ->AddComponent<engine::UiSlider>();
        bar->background = S("Bar_bg");
        bar->fill = S("Bar_fill");
        bar->backgroundColor = glm::vec4(1.0f);
        bar->fillColor = gauges[i];
        bar->fillInset = {2, 2};
        // Gives 0.85, 0.60 and 0.35 from top to bottom, so the three bars show clearly different
        // lengths.
        bar->value = 0.85f - 0.25f * static_cast<float>(i);
    }

    // Cool-down fills over a skill icon, and a horizontal fill.
    const float amounts[] = {0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 3; ++i) {
        GameObject* icon = Node(root, "Skill", {0, 1}, {60 + 170.0f * i, -520}, {140, 140});
        icon->AddComponent<engine::UiImage>()->sprite = S("Icon_skill_bite");
        auto* mask =
            Node(icon, "Cooldown", {0.5f, 0.5f}, {0, 0}, {140, 140})->AddComponent<engine::UiImage>();
        mask->sprite = S("Mask_circle");
        mask->type = engine::UiImageType::Filled;
        mask->fillMethod = engine::UiFillMethod::Radial360;
        mask->fillOrigin = 2;
        mask->fillAmount = amounts[i];
        // Black at 60 percent dims the covered part of the icon but leaves it readable. The
        // seconds label is added after this overlay so that it comes later among the icon's
        // children.
        mask->color = {0, 0, 0, 0.6f};
        Label(icon, std::to_string(i + 1) + "s", 40);
    }
    auto* strip = Node(root, "Strip", {0, 1}, {600, -560}, {400, 60})->AddComponent<engine::UiImage>();
    strip->sprite = S("White");
    strip->type = engine::UiImageType::Filled;
    // The strip runs from 600 to 1000, so a quarter ends at 700. The brightness check probes 610
    // to 690 as filled and 800 to 880 as empty, which relies on the default fill being horizontal
    // from the left.
    strip->fillAmount = 0.25f;
    strip->color = {1.0f, 0.85f, 0.3f, 1.0f};

    // Rich text, alignment, wrapping and best fit in a panel.
    GameObject* panel = Node(root, "Panel", {0, 1}, {60, -720}, {940, 300});
    panel->AddComponent<engine::UiImage>()->sprite = S("Tip_bg");
    panel->GetComponent<engine::UiImage>()->color = {0.1f, 0.14f, 0.24f, 0.85f};
    engine::UiText* rich = Label(Node(panel, "Rich", {0, 1}, {30, -20}, {880, 60}),
                                 "击杀 <color=#FF5040>3</color> 只 <color=yellow>迅猛龙</color>, "
                                 "Kill <color=#FF5040>3</color> <color=yellow>Raptors</color>",
                                 32, engine::TextAlign::Left);
    (void)rich;
    Label(Node(panel, "Right", {0, 1}, {30, -80}, {880, 50}), "右对齐 Right aligned", 28,
          engine::TextAlign::Right);
    engine::UiText* wrapped =
        Label(Node(panel, "Wrapped", {0, 1}, {30, -140}, {560, 140}),
              "长的说明文字会在宽度处换行。A long caption wraps at the width of its box.", 28,
              engine::TextAlign::Left);
    wrapped->wrap = true;
    engine::UiText* fit = Label(Node(panel, "Fit", {0, 1}, {620, -150}, {290, 120}), "最佳大小 Best fit", 80);
    // The text size is also 80, the top of the best-fit range, and the box is 290 by 120, so the
    // caption has room to shrink towards 12.
    fit->bestFit = true;
    fit->bestFitMin = 12;
    fit->bestFitMax = 80;

    // A scrolled list on the right, cut to its view.
    GameObject* view = Node(root, "List", {1, 1}, {-60, -60}, {520, 520});
    view->AddComponent<engine::UiImage>()->sprite = S("Panel_bg");
    view->GetComponent<engine::UiImage>()->color = {0.85f, 0.8f, 0.7f, 1.0f};
    view->AddComponent<engine::UiRectMask>();
    auto* scroll = view->AddComponent<engine::UiScrollView>();
    GameObject* content = scene->CreateGameObject("Content", view);
    auto* crt = content->AddComponent<RectTransform>();
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    // The anchors span the view's width, so x adds nothing, while y is the full height: twelve
    // rows of 110 make 1320 units in a 520 view, leaving 800 to scroll. Change the row count or
    // pitch in the loop below together with this.
    crt->sizeDelta = {0, 12 * 110.0f};
    scroll->content = crt;
    const char* kinds[] = {"Icon_leilong", "Icon_jialong", "Icon_eyu", "Icon_sanjiaolong"};
    for (int i = 0; i < 12; ++i) {
        GameObject* item = Node(content, "Item", {0, 1}, {20, -10 - 110.0f * i}, {480, 100});
        item->AddComponent<engine::UiImage>()->sprite = S("Btn_blue");
        item->AddComponent<engine::UiButton>();
        Node(item, "Icon", {0, 0.5f}, {10, 0}, {84, 84})->AddComponent<engine::UiImage>()->sprite =
            S(kinds[i % 4]);
        Label(Node(item, "Name", {0, 0.5f}, {110, 0}, {360, 60}), "第 " + std::to_string(i + 1) + " 项 Item",
              30, engine::TextAlign::Left);
    }
    // One and a half rows, so both edges cut through a row: the second keeps its lower 55 units at
    // the top and the seventh shows its first 15 at the bottom. Whole rows at the edges would
    // prove less about the mask.
    scroll->ScrollBy({0, 165});

    // A dropdown, opened.
    GameObject* dd = Node(root, "Language", {1, 1}, {-320, -620}, {260, 70});
    dd->AddComponent<engine::UiImage>()->sprite = S("Btn_grey");
    auto* dropdown = dd->AddComponent<engine::UiDropdown>();
    dropdown->options = {"中文", "English", "Français"};
    // The caption starts blank and is handed over, along with the options, before a value is
    // picked; index 1 is "English".
    dropdown->caption = Label(dd, "", 30);
    dropdown->SetValue(1, false);

    // Press the "Pressed" button with a finger that stays down.
    events->UpdateLayout();
    // The rectangle is only meaningful after the layout pass above, since no frame has been drawn
    // yet. It is on screen, in pixels, as touches are: the button's 360 to 620 units become 180 to
    // 310, so the touch lands at x 245.
    const auto rect = events->ScreenRect(pressed->Owner());
    ASSERT_TRUE(rect.has_value());
    input->BeginFrame();
    // No Ended phase follows, so the button is still held in both pictures.
    input->InjectTouch(1, engine::TouchPhase::Began, (rect->min + rect->max) * 0.5f);
    input->DispatchControls();
    // Taken before the list opens, so the two pictures can be compared to show what the open list
    // changed.
    engine::Image closed = Draw();
    dropdown->Show(events.get());
    engine::Image open = Draw();
    Save(closed, "widgets.png");
    Save(open, "dropdown-open.png");

    // Each part drew: the pressed button is darker than the normal one, the disabled one dimmer.
    const double normal = Brightness(closed, {80, 70}, {220, 70});
    // The probe sits 20 units in and 10 down from the button's corner, just as for the normal
    // button, so the same part of each is compared.
    EXPECT_LT(Brightness(closed, {380, 70}, {220, 70}), normal - 10);
    EXPECT_LT(Brightness(closed, {980, 70}, {220, 70}), normal - 10);
    // The strip's filled quarter is bright, the rest is the background.
    EXPECT_GT(Brightness(closed, {610, 570}, {80, 40}), Brightness(closed, {800, 570}, {80, 40}) + 100);
    // The list's rows stop at the view's bottom edge.
    EXPECT_NEAR(Brightness(closed, {1340, 586}, {520, 20}), Brightness(closed, {1340, 1040}, {520, 20}), 1.0);
    // The dropdown ends 690 units down, so this box from 700 to 850 lies wholly below it. The
    // absolute difference is used because the list may be lighter or darker than the background.
    EXPECT_GT(
        std::abs(Brightness(open, {1360, 700}, {220, 150}) - Brightness(closed, {1360, 700}, {220, 150})), 10)
        << "the open list covers what is below the dropdown";
}

}  // namespace
