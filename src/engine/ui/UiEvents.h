// UiEvents: what the event system tells the interface. A component takes an event by deriving
// from its handler interface; the event goes to the hit object or, when that has no such
// handler, to the nearest object above it that has one (a button's label passes its press to
// the button).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class EventSystem;
class GameObject;

struct PointerEventData {
    int pointerId = 0;              ///< the touch id (the mouse is touch 0)
    glm::vec2 position{0.0f};       ///< screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};          ///< movement since the last frame, pixels
    glm::vec2 pressPosition{0.0f};  ///< where it went down
    /// What the pointer is over now (the topmost raycast target), null over nothing.
    GameObject* hovered = nullptr;
    /// The object that took the press (a pointer-down or click handler), null when none.
    GameObject* pressed = nullptr;
    bool dragging = false;
    /// Whether the pointer-up will also be a click (released over the pressed object without a
    /// drag taking it away).
    bool eligibleForClick = false;
    EventSystem* system = nullptr;
};

class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& event) = 0;
};

class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    /// The press ended (released anywhere, or cancelled): the object that took the down gets it.
    virtual void OnPointerUp(PointerEventData& event) = 0;
};

class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    /// Released over the object that took the press, with no drag in between.
    virtual void OnPointerClick(PointerEventData& event) = 0;
};

class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    /// A pressed pointer came (back) over the object.
    virtual void OnPointerEnter(PointerEventData& event) = 0;
};

class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    /// A pressed pointer left the object (or it went up over it).
    virtual void OnPointerExit(PointerEventData& event) = 0;
};

class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    /// Moved past the drag threshold: once.
    virtual void OnBeginDrag(PointerEventData&) {}
    /// Every frame it moves while dragging.
    virtual void OnDrag(PointerEventData& event) = 0;
    /// Released or cancelled while dragging.
    virtual void OnEndDrag(PointerEventData&) {}
};

/// Keyboard and controller: the focused control's side.
enum class MoveDirection { Left, Right, Up, Down };

class ISubmitHandler {
  public:
    virtual ~ISubmitHandler() = default;
    /// Enter / the controller's A while focused.
    virtual void OnSubmit(EventSystem& system) = 0;
};

class IMoveHandler {
  public:
    virtual ~IMoveHandler() = default;
    /// An arrow while focused; true when used (a slider steps), false to move the focus on.
    virtual bool OnMove(MoveDirection direction) = 0;
};

}  // namespace engine
