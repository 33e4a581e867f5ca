// GestureRecognizer: swipes and pinches from the touches nobody claimed. One free touch that has
// travelled minSwipeDistance swipes: Swipe carries its movement of each frame (zero while it rests)
// until SwipeEnd. Two free touches pinch: Pinch carries the change of their distance. The mouse
// drags as touch 0 and its wheel pinches, so a desktop gets both.
#pragma once

#include "engine/core/Event.h"
#include "engine/input/Input.h"

#include <glm/vec2.hpp>

namespace engine {

class GestureRecognizer : public InputControl {
  public:
    explicit GestureRecognizer(Input& input);

    /// Screen pixels moved this frame, y up.
    Event<glm::vec2> Swipe;
    Event<> SwipeEnd;
    /// Change of the distance between the fingers (positive: apart), times pinchScale.
    Event<float> Pinch;

    float minSwipeDistance = 5.0f;   ///< pixels a touch travels before it counts as a swipe
    float pinchScale = 1.0f;         ///< multiplies every pinch value
    float wheelPinchPixels = 20.0f;  ///< finger-distance pixels one wheel notch stands for
    bool enabled = true;

    /// Takes a touch away from the gestures (the UI calls it for touches it handles); the same
    /// as Input::ClaimTouch.
    bool ClaimTouch(int id);

    bool IsSwiping() const { return swiping; }
    bool IsPinching() const { return pinchA >= 0; }

  protected:
    void ProcessInput(Input& input) override;

  private:
    void EndSwipe();

    int swipeTouch = -1;
    glm::vec2 swipeOrigin{0.0f};
    bool swiping = false;
    int pinchA = -1, pinchB = -1;
    float lastDistance = 0.0f;
};

}  // namespace engine
