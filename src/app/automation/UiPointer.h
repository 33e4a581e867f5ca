// UiPointer: how a script's tap, press, release, hold and drag reach a UI object: a press goes
// down on the object, frames run while it is held, and a release lets go (a click when nothing
// dragged it away).
#pragma once

#include <glm/vec2.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace app {

/// Runs whole frames of the game.
using FrameRunner = std::function<void(int frames)>;

/// Delivers op ("tap", "press", "release", "hold", "drag") to the object; false with why when
/// nothing on it takes that kind of press.
bool DeliverPointer(engine::GameObject& object, std::string_view op, glm::vec2 delta, float seconds,
                    const FrameRunner& runFrames, std::string* error);

}  // namespace app
