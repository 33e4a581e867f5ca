/*
 * Counts the free touches on every dispatch and lets that count choose the gesture: one can swipe,
 * two pinch, and any other number ends both. Remembered touch ids link one frame to the next, so a
 * changed finger starts a fresh measurement instead of a jump. The events are raised from inside
 * ProcessInput, which runs at kOrderGestures, after controls of lower order have had their chance
 * to claim touches.
 */
#include "engine/input/GestureRecognizer.h"

#include <glm/geometric.hpp>

namespace engine {

GestureRecognizer::GestureRecognizer(Input& input) : InputControl(input, kOrderGestures) {}

bool GestureRecognizer::ClaimTouch(int id) {
    Input* input = GetInput();
    return input != nullptr && input->ClaimTouch(id);
}

void GestureRecognizer::EndSwipe() {
    swipeTouch = -1;
    if (!swiping) return;
    swiping = false;
    SwipeEnd();
}

void GestureRecognizer::ProcessInput(Input& input) {
    // The free touches still down, in the order they began; a third finger stops both gestures.
    const Touch* free[2] = {nullptr, nullptr};
    int count = 0;
    // While enabled is off the count stays 0, so a running swipe or pinch ends through the same
    // branches as a lifted finger.
    for (std::size_t i = 0; enabled && i < input.TouchCount(); ++i) {
        const Touch& touch = input.GetTouch(i);
        if (touch.claimed || touch.IsOver()) continue;
        if (count < 2) free[count] = &touch;
        ++count;
    }

    if (count == 1) {
        const Touch& touch = *free[0];
        if (touch.id != swipeTouch) {
            EndSwipe();
            swipeTouch = touch.id;
            // Where it stood when it became the only free touch (a pinch may have gone before).
            swipeOrigin = touch.position - touch.deltaPosition;
        }
        if (!swiping) {
            const glm::vec2 travelled = touch.position - swipeOrigin;
            // Squared lengths spare a root: with the default 5 pixels, a travel of (3, 4) gives 25
            // >= 25 and swipes.
            if (glm::dot(travelled, travelled) >= minSwipeDistance * minSwipeDistance &&
                touch.deltaPosition != glm::vec2(0.0f))
                swiping = true;
        }
        if (swiping) Swipe(touch.deltaPosition);
    } else {
        EndSwipe();
    }

    if (count == 2) {
        const float distance = glm::distance(free[0]->position, free[1]->position);
        // A new pair only stores its distance. If the next frame goes from 100 to 110 pixels,
        // Pinch gets 10 at scale 1.
        if (free[0]->id == pinchA && free[1]->id == pinchB) {
            const float change = distance - lastDistance;
            lastDistance = distance;
            if (change != 0.0f) Pinch(change * pinchScale);
        } else {
            pinchA = free[0]->id;
            pinchB = free[1]->id;
            lastDistance = distance;
        }
    } else {
        pinchA = pinchB = -1;
    }

    if (enabled && input.WheelDelta() != 0.0f) Pinch(input.WheelDelta() * wheelPinchPixels * pinchScale);
}

}  // namespace engine
