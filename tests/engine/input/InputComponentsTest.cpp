/*
 * Builds on-screen controls from prefab text and checks that they end up with the right settings
 * and react to touches. Registering the input components ties the registry to one Input; the
 * library then reads the JSON and instantiates the objects into the active scene. Field values
 * that cannot be used do not stop the build: they leave a warning in the captured log and a
 * fallback in the component.
 */
#include "engine/input/InputComponents.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualButton.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

namespace {

using engine::LogLevel;

TEST(InputComponentsTest, AControlsPrefabBuildsWorkingJoystickAndButtons) {
    // The capture must exist before the prefab is loaded and built, or the warnings checked below
    // would be missed.
    engine::LogCapture log;
    engine::Input input;
    // The root need not exist, because the prefab comes from text and not from disk.
    engine::Resources resources("no-such-root");
    engine::ComponentRegistry registry;
    engine::RegisterInputComponents(registry, input);
    engine::PrefabLibrary library(resources, registry);
    engine::SceneManager scenes;

    library.LoadFromText("UI/Controls", R"({"children": [
      {"name": "Joystick", "components": [{"type": "VirtualJoystick",
        "fields": {"centre": [150, 150], "radius": 100, "deadZone": 0.25, "useKeys": false}}]},
      {"name": "RightContent", "children": [
        {"name": "Attack", "components": [{"type": "VirtualButton",
          "fields": {"area": [1700, 100, 120, 120], "key": "J"}}]},
        {"name": "Yell", "components": [{"type": "VirtualButton",
          "fields": {"area": [1550, 100, 120, 120], "key": "Tilde", "isActive": false}}]}
      ]}]})");
    engine::GameObject* controls = library.Instantiate("UI/Controls", scenes.ActiveScene());
    ASSERT_NE(controls, nullptr);
    // The warning leads to the exact field: the path counts children from 0, so 1 and 1 mean the
    // second child of the second child. The object's own path and the component type follow.
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "/children/1/children/1/components/0/fields/key (object "
                             "\"RightContent/Yell\", VirtualButton): unknown key name \"Tilde\""));

    auto* stick = controls->Find("Joystick")->GetComponent<engine::VirtualJoystick>();
    auto* attack = controls->Find("RightContent/Attack")->GetComponent<engine::VirtualButton>();
    auto* yell = controls->Find("RightContent/Yell")->GetComponent<engine::VirtualButton>();
    ASSERT_TRUE(stick && attack && yell);
    EXPECT_EQ(stick->centre, glm::vec2(150, 150));
    EXPECT_FLOAT_EQ(stick->radius, 100.0f);
    EXPECT_FLOAT_EQ(stick->deadZone, 0.25f);
    EXPECT_FALSE(stick->useKeys);
    EXPECT_EQ(attack->key, engine::Key::J);
    // An unknown name leaves the button without a key. The other fields of the same component
    // still apply, as isActive shows.
    EXPECT_EQ(yell->key, engine::Key::None);
    EXPECT_FALSE(yell->isActive);

    int attacks = 0;
    attack->PressDown.Subscribe([&] { ++attacks; });
    glm::vec2 moved{0.0f};
    stick->Move.Subscribe([&](glm::vec2 axis) { moved = axis; });
    input.BeginFrame();
    input.InjectTouch(1, engine::TouchPhase::Began, {1750, 150});
    // This touch is 100 to the right of the centre (150, 150), exactly the radius, so the stick is
    // fully deflected to (1, 0). A touch that has only just begun already moves it, without any
    // drag.
    input.InjectTouch(2, engine::TouchPhase::Began, {250, 150});
    input.DispatchControls();
    EXPECT_EQ(attacks, 1);
    EXPECT_EQ(moved, glm::vec2(1, 0));
}

// Both numbers are out of range, so the stick has 120 and 0.1 instead of -5 and 1.5. A key the
// component does not know is reported too. The prefab's root object appears as "." in these
// messages.
TEST(InputComponentsTest, BadJoystickSettingsFallBackWithAWarning) {
    engine::LogCapture log;
    engine::Input input;
    engine::Resources resources("no-such-root");
    engine::ComponentRegistry registry;
    engine::RegisterInputComponents(registry, input);
    engine::PrefabLibrary library(resources, registry);
    engine::SceneManager scenes;
    library.LoadFromText("UI/Stick", R"({"components": [{"type": "VirtualJoystick",
        "fields": {"radius": -5, "deadZone": 1.5, "size": 3}}]})");
    engine::GameObject* object = library.Instantiate("UI/Stick", scenes.ActiveScene());
    ASSERT_NE(object, nullptr);
    auto* stick = object->GetComponent<engine::VirtualJoystick>();
    EXPECT_FLOAT_EQ(stick->radius, 120.0f);
    EXPECT_FLOAT_EQ(stick->deadZone, 0.1f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "fields/radius (object \".\", VirtualJoystick): must be above 0"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "fields/deadZone (object \".\", VirtualJoystick): must lie in 0..1"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "fields/size (object \".\", VirtualJoystick): unknown key"));
}

}  // namespace
