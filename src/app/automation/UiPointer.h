// UiPointer: how a script's tap, press, release, hold and drag reach a UI object: as a touch of
// its own at the object's centre, through the event system, exactly as a finger would (a tap is
// down in one frame and up in the next).
#pragma once

#include <glm/vec2.hpp>

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Input;
class World;
}  // namespace engine

namespace app {

/// Queues input for the coming frames (one call per frame) and runs frames.
struct UiPointerDriver {
    std::function<void(std::function<void(engine::Input&)>)> queue;
    std::function<void(int frames)> runFrames;
};

/// The touch id scripts press with (the mouse is touch 0).
inline constexpr int kScriptTouchId = 7;

/// Delivers op ("tap", "press", "release", "hold", "drag") at the object's centre (a drag stays
/// seconds where it ended before it lifts); false with why
/// when the object is not on a shown screen canvas (or a release has nothing pressed).
bool DeliverPointer(engine::World& world, engine::GameObject& object, std::string_view op, glm::vec2 delta,
                    float seconds, const UiPointerDriver& driver, std::string* error);

}  // namespace app
