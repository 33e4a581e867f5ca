// UiDump: what a script sees of the interface — the panel stack, the current panel, the loading
// progress, the info bar, the guide and wait overlays, and each active panel with its visible
// texts and its buttons (whether they can be pressed, and why not). The snapshot carries it as
// "ui"; `dump ui` prints it alone.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

nlohmann::json DumpUi(engine::World& world);

/// The UI object a script names: a path below the UI root ("Dialog1/MainUIPanel/StartButton"),
/// a path starting at a panel ("MainUIPanel/StartButton"), or an object's name under the root.
/// Null with the reason when there is none.
engine::GameObject* FindUiObject(engine::World& world, std::string_view path, std::string* why);

/// Whether a tap at the object would reach it; false with why (hidden, covered by another panel,
/// not interactable).
bool IsUiPressable(engine::World& world, const engine::GameObject& object, std::string* why);

}  // namespace app
