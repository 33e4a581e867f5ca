/*
 * Turns one script operation into touch events at the object's centre, queued one a frame, and
 * then runs as many frames as were queued. All operations share one touch id, which is the only
 * link between calls: a press leaves that touch down, and a later release finds it by its id.
 */
#include "app/automation/UiPointer.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiBatch.h"
#include "engine/world/World.h"

#include <cmath>
#include <optional>

namespace app {

bool DeliverPointer(engine::World& world, engine::GameObject& object, std::string_view op, glm::vec2 delta,
                    float seconds, const UiPointerDriver& driver, std::string* error) {
    engine::EventSystem& events = world.Events();
    events.UpdateLayout();
    // Tested for every operation, so even a release needs its object on a shown canvas.
    const std::optional<engine::UiRect> rect = events.ScreenRect(object);
    if (!rect) {
        *error = object.Name() + " is not on a shown screen canvas";
        return false;
    }
    const glm::vec2 at = (rect->min + rect->max) * 0.5f;
    auto touch = [&](engine::TouchPhase phase, glm::vec2 where) {
        driver.queue(
            [phase, where](engine::Input& input) { input.InjectTouch(kScriptTouchId, phase, where); });
    };
    if (op == "release") {
        if (events.Pointer(kScriptTouchId) == nullptr) {
            *error = object.Name() + " is not pressed";
            return false;
        }
        // Lifts where the touch is now and not at the object's centre, so the release adds no
        // movement.
        touch(engine::TouchPhase::Ended, events.Pointer(kScriptTouchId)->position);
        driver.runFrames(1);
        return true;
    }
    // An operation that matches none of the names tested in this function ends up as a tap: down
    // here, up at the end.
    touch(engine::TouchPhase::Began, at);
    if (op == "press") {
        driver.runFrames(1);
        return true;
    }
    int frames = 1;
    glm::vec2 end = at;
    if (op == "hold") {
        // Thirty frames make a second, so 0.5 gives 15 and 0.05 rounds up from 1.5 to 2. The small
        // subtraction keeps a rounding error just above a whole number from adding a frame; zero
        // seconds gives none.
        const int held = static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f));
        for (int i = 0; i < held; ++i)
            touch(engine::TouchPhase::Stationary, at);
        frames += held;
    } else if (op == "drag") {
        // Eight even steps, one a frame, as a quick swipe of the finger.
        constexpr int kSteps = 8;
        // A delta of 80 moves 10 a frame, and the eighth step lands exactly on the end point.
        for (int i = 1; i <= kSteps; ++i)
            touch(engine::TouchPhase::Moved, at + delta * (static_cast<float>(i) / kSteps));
        frames += kSteps;
        end = at + delta;
        // Then held where it ended, a thumb resting on a stick.
        const int held = static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f));
        for (int i = 0; i < held; ++i)
            touch(engine::TouchPhase::Stationary, end);
        frames += held;
    }
    touch(engine::TouchPhase::Ended, end);
    // One more frame for the lift: a tap runs 2 frames, a drag without a hold 1 + 8 + 1 = 10.
    driver.runFrames(frames + 1);
    return true;
}

}  // namespace app
