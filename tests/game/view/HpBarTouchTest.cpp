// The head HP bars stand on world canvases, which take touches; the bars only show, so a finger
// that lands on one still steers or turns the camera (the world's event system does not claim
// it).
#include "WorldFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiElement.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/view/HpBarView.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;

class HpBarTouchTest : public testing_support::WorldFixture {};

TEST_F(HpBarTouchTest, ATouchOnADressedBarIsLeftToTheGame) {
    engine::Scene& scene = world->Scenes().CreateEmptyScene("Island");
    GameObject* eye = scene.CreateGameObject("MainCamera");
    eye->AddComponent<engine::Camera>()->fieldOfView = 60.0f;
    GameObject* bar = scene.CreateGameObject("HeadHpSlider");
    bar->GetTransform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    bar->GetTransform().SetLocalScale({game::HeadHpSlider::kScale, game::HeadHpSlider::kScale, 1.0f});
    scene.CreateGameObject("DinosaurName", bar);
    scene.CreateGameObject("lv", scene.CreateGameObject("bg", bar));
    scene.CreateGameObject("Slider", bar);
    auto* hp = bar->AddComponent<game::HeadHpSlider>();
    hp->dinosaurName = "Raptor";
    hp->dinosaurLevel = "3";
    game::HpBarView::Dress(*hp);

    engine::Input& input = world->GetInput();
    engine::EventSystem& events = world->Events();
    int touch = 0;
    const auto claimed = [&](const char* part) {
        events.UpdateLayout();
        const std::optional<engine::UiRect> box = events.ScreenRect(*bar->Find(part));
        EXPECT_TRUE(box.has_value()) << part << " is not seen by the camera";
        if (!box) return false;
        ++touch;
        input.BeginFrame();
        input.InjectTouch(touch, engine::TouchPhase::Began, (box->min + box->max) * 0.5f);
        input.DispatchControls();
        const bool taken = input.IsTouchClaimed(touch);
        input.BeginFrame();
        input.InjectTouch(touch, engine::TouchPhase::Ended, (box->min + box->max) * 0.5f);
        input.DispatchControls();
        return taken;
    };
    for (const char* part : {"Slider", "bg", "bg/lv", "DinosaurName"})
        EXPECT_FALSE(claimed(part)) << part;
    // The same badge as a touch target is taken: the touches above did reach the bar.
    bar->Find("bg")->GetComponent<engine::UiElement>()->raycastTarget = true;
    EXPECT_TRUE(claimed("bg"));
}

}  // namespace
