// UiEventFixture: a scene with one screen canvas (1920 x 1080 units on a 1920 x 1080 screen), an
// Input and an event system, and helpers that play touches and keys frame by frame.
#pragma once

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

namespace ui_testing {

using engine::GameObject;
using engine::TouchPhase;

/// Writes every pointer event it gets as "name:event" into a shared log.
class Recorder : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerClickHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerEnterHandler {
  public:
    std::vector<std::string>* log = nullptr;
    void Put(const char* what) { log->push_back(Owner().Name() + ":" + what); }
    void OnPointerDown(engine::PointerEventData&) override { Put("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Put("up"); }
    void OnPointerClick(engine::PointerEventData&) override { Put("click"); }
    void OnPointerExit(engine::PointerEventData&) override { Put("exit"); }
    void OnPointerEnter(engine::PointerEventData&) override { Put("enter"); }
};

class UiEventFixture : public ::testing::Test {
  protected:
    Recorder* Record(GameObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }

    UiEventFixture() : input(1920, 1080), events(input, scenes) {
        scene = &scenes.CreateEmptyScene("Ui");
        canvasObject = scene->CreateGameObject("Canvas");
        canvas = canvasObject->AddComponent<engine::UiCanvas>();
        canvas->referenceResolution = {1920, 1080};
    }

    /// A rectangle of the canvas (bottom-left corner and size in canvas units) with an image.
    GameObject* Box(const char* name, glm::vec2 at, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject* o = scene->CreateGameObject(name, parent != nullptr ? parent : canvasObject);
        auto* rt = o->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        if (parent != nullptr) {
            // Children are placed from their parent's lower-left corner.
            rt->anchorMin = rt->anchorMax = {0, 0};
        }
        o->AddComponent<engine::UiImage>();
        return o;
    }
    engine::UiButton* MakeButton(GameObject* o, int* clicks) {
        auto* b = o->AddComponent<engine::UiButton>();
        b->onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }

    /// One frame: the touch events, then the controls.
    void Frame(std::initializer_list<std::tuple<int, TouchPhase, glm::vec2>> touches = {}) {
        input.BeginFrame();
        for (const auto& [id, phase, at] : touches)
            input.InjectTouch(id, phase, at);
        input.DispatchControls();
    }
    void Tap(glm::vec2 at, int id = 1) {
        Frame({{id, TouchPhase::Began, at}});
        Frame({{id, TouchPhase::Ended, at}});
    }
    void Key(engine::Key key) {
        input.BeginFrame();
        input.InjectKey(key, true);
        input.InjectKey(key, false);
        input.DispatchControls();
    }

    engine::SceneManager scenes;
    engine::Input input;
    engine::EventSystem events;
    engine::Scene* scene = nullptr;
    GameObject* canvasObject = nullptr;
    engine::UiCanvas* canvas = nullptr;
    std::vector<std::string> log;
};

}  // namespace ui_testing
