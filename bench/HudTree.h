// The HUD-sized interface tree the UI and render benchmarks draw: a few hundred widgets under one
// screen canvas (gauges, a mini map with markers, skill buttons with cool-down masks, a joystick,
// a mission list, a scrolling list of items, notices), sized as the game's HUD.
#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRectMask.h"
#include "engine/ui/UiScrollView.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"

#include <string>

namespace bench {

using engine::GameObject;
using engine::RectTransform;

/// The HUD-sized tree under one screen canvas; counts what it made.
struct HudTree {
    // The scene owns the objects and this struct frees nothing, so the pointers below hold only
    // while the scene and its objects live.
    engine::Scene& scene;
    GameObject* root = nullptr;
    // The map's clock label, kept so that its text can be changed after the tree is built.
    engine::UiText* timer = nullptr;
    // Counts images, texts and sliders; bare layout nodes, buttons, the mask and the scroll view
    // are not included.
    int widgets = 0;

    // Pins a box to its parent by one shared point: anchors and pivot are equal, so the offset
    // runs between matching corners and sizeDelta is the plain size. With y pointing up, anchor
    // {1, 1} and offset {-20, -20} put the box's top right corner 20 units inside the parent's.
    GameObject* Node(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 at,
                     glm::vec2 size) {
        GameObject* o = scene.CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return o;
    }
    // Draws on the given object itself, whereas Text() adds a child.
    engine::UiImage* Image(GameObject* o, glm::vec4 color) {
        ++widgets;
        auto* image = o->AddComponent<engine::UiImage>();
        image->color = color;
        return image;
    }
    // The label gets its own stretched child, so its area follows the parent's box and it can be
    // added to an object that already has an image, as the skill buttons do.
    engine::UiText* Text(GameObject* parent, const std::string& text, float size) {
        GameObject* o = scene.CreateGameObject("Text", parent);
        o->AddComponent<RectTransform>()->Stretch();
        auto* t = o->AddComponent<engine::UiText>();
        t->text = text;
        t->style.size = size;
        t->style.verticalAlign = engine::TextVerticalAlign::Middle;
        ++widgets;
        return t;
    }

    // Builds the whole tree at once, with 281 widgets: 12 in the gauges, 42 in the map, 21 in the
    // skills, 2 in the joystick, 11 in the missions, 181 in the list and 12 notices. Changing a
    // loop bound changes the load, so timings from before and after no longer compare.
    explicit HudTree(engine::Scene& s) : scene(s) {
        root = scene.CreateGameObject("BenchHud");
        auto* canvas = root->AddComponent<engine::UiCanvas>();
        canvas->referenceResolution = {1920, 1080};
        canvas->matchWidthOrHeight = 1.0f;
        canvas->sortOrder = 10;
        // Gauges, top left.
        for (int i = 0; i < 4; ++i) {
            GameObject* row = Node(root, "Gauge", {0, 1}, {20, -20 - 44.0f * i}, {420, 40});
            Image(Node(row, "Icon", {0, 0.5f}, {0, 0}, {36, 36}), {1, 0.8f, 0.3f, 1});
            GameObject* bar = Node(row, "Bar", {0, 0.5f}, {44, 0}, {260, 26});
            auto* slider = bar->AddComponent<engine::UiSlider>();
            slider->value = 0.25f * static_cast<float>(i + 1);
            // Counted by hand because a slider goes through neither Image() nor Text().
            ++widgets;
            Text(Node(row, "Value", {1, 0.5f}, {0, 0}, {100, 36}), "100/100", 22);
        }
        // Mini map with markers, top right.
        GameObject* map = Node(root, "Map", {1, 1}, {-20, -20}, {320, 320});
        Image(map, {0.2f, 0.4f, 0.3f, 0.9f});
        // The markers run diagonally from (0, 300) to (312, 27). Each step is smaller than the
        // 20-unit marker, so neighbours overlap and blend.
        for (int i = 0; i < 40; ++i)
            Image(Node(map, "Marker", {0, 0}, {8.0f * i, 300.0f - 7.0f * i}, {20, 20}), {1, 0.3f, 0.2f, 1});
        // The negative offset hangs the clock under the map: its box spans 40 to 4 units below the
        // map's lower edge.
        timer = Text(Node(map, "Clock", {0.5f, 0}, {0, -40}, {320, 36}), "00:00", 26);
        // Skill buttons with cool-down masks, bottom right.
        for (int i = 0; i < 7; ++i) {
            // Four buttons to a row, filling leftwards and then upwards: i = 5 gives column 1, row
            // 1, so the offset is {-190, 190}. The 150 step leaves 20 units between buttons.
            GameObject* b =
                Node(root, "Skill", {1, 0}, {-40 - 150.0f * (i % 4), 40 + 150.0f * (i / 4)}, {130, 130});
            Image(b, {0.3f, 0.5f, 0.9f, 1});
            b->AddComponent<engine::UiButton>();
            engine::UiImage* mask =
                Image(Node(b, "Cooldown", {0.5f, 0.5f}, {0, 0}, {130, 130}), {0, 0, 0, 0.5f});
            mask->type = engine::UiImageType::Filled;
            mask->fillMethod = engine::UiFillMethod::Radial360;
            // Fills run from 0.1 to 0.7, so each mask is a partial sector of a different size.
            mask->fillAmount = 0.1f * static_cast<float>(i + 1);
            // The mask covers the whole button, so it must not take the pointer from it.
            mask->raycastTarget = false;
            Text(b, std::to_string(i + 1), 30);
        }
        // Joystick, bottom left.
        GameObject* stick = Node(root, "Joystick", {0, 0}, {60, 60}, {300, 300});
        Image(stick, {1, 1, 1, 0.3f})->raycastTarget = false;
        Image(Node(stick, "Knob", {0.5f, 0.5f}, {0, 0}, {120, 120}), {1, 1, 1, 0.6f})->raycastTarget = false;
        // Mission list, left.
        GameObject* missions = Node(root, "Missions", {0, 0.5f}, {20, 0}, {420, 360});
        // (a translucent panel, as the game's mission list)
        Image(missions, {0.1f, 0.12f, 0.2f, 0.7f});
        for (int i = 0; i < 10; ++i) {
            GameObject* row = Node(missions, "Mission", {0, 1}, {10, -10 - 34.0f * i}, {400, 32});
            // Each row mixes colour markup, Chinese and Latin text, and the index makes every
            // string different.
            Text(row, "<color=#FFD040>击杀</color> 3 Raptors " + std::to_string(i), 22);
        }
        // A scrolling list of items, centre.
        GameObject* view = Node(root, "List", {0, 0.5f}, {460, 0}, {420, 360});
        Image(view, {0.1f, 0.1f, 0.1f, 0.6f});
        view->AddComponent<engine::UiRectMask>();
        auto* scroll = view->AddComponent<engine::UiScrollView>();
        // Made without Node() because its two anchors differ: it stretches across the top edge of
        // the view.
        GameObject* content = scene.CreateGameObject("Content", view);
        auto* crt = content->AddComponent<RectTransform>();
        crt->anchorMin = {0, 1};
        crt->anchorMax = {1, 1};
        crt->pivot = {0.5f, 1};
        // With stretched anchors, a width of 0 means exactly the view's width. The height is 60
        // rows of 90, or 5400 units, against a view of 360, so about four rows show at a time and
        // the mask clips the rest. Keep the 60 and 90 in step with the loop below.
        crt->sizeDelta = {0, 60 * 90.0f};
        scroll->content = crt;
        for (int i = 0; i < 60; ++i) {
            GameObject* item = Node(content, "Item", {0, 1}, {0, -90.0f * i}, {420, 84});
            Image(item, {0.25f, 0.3f, 0.4f, 1});
            item->AddComponent<engine::UiButton>();
            // The icon lets the pointer through to the item's button.
            Image(Node(item, "Icon", {0, 0.5f}, {10, 0}, {64, 64}), {0.9f, 0.7f, 0.3f, 1})->raycastTarget =
                false;
            Text(Node(item, "Name", {0, 0.5f}, {90, 0}, {320, 40}), "恐龙 Dino " + std::to_string(i), 26);
        }
        // Notices, top centre.
        for (int i = 0; i < 12; ++i)
            Text(Node(root, "Notice", {0.5f, 1}, {0, -40 - 30.0f * i}, {600, 28}),
                 "+" + std::to_string(10 * i) + " EXP", 24);
    }
};

}  // namespace bench
