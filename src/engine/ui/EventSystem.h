// EventSystem: turns touches into pointer events on the interface and moves the keyboard and
// controller focus between controls. It reads Input first in each frame (before the joystick,
// the buttons and the gestures): a touch that begins on a raycast target of a screen canvas is
// claimed, so it never also steers or swipes.
// - Down goes to the topmost raycast target under the touch (last drawn: highest sortOrder, then
//   latest in the hierarchy), bubbling to the nearest object above it with a handler; up goes
//   to the object that took the down; click when released over it with no drag in between;
//   exit and enter as the pressed touch leaves and comes back; drag once it moves past
//   dragThreshold pixels, to the nearest drag handler above the first hit (a drag that another
//   object takes releases the press without a click: a scroll view's button).
// - Every touch is its own pointer (the mouse is touch 0): two thumbs press two buttons.
// - A raycast target without handlers (an input blocker) takes the touch and does nothing.
// - A touch that misses every screen canvas (they are in front) is cast from the camera through
//   the touch into the world canvases (worldView says how the camera sees): the overlay canvases
//   (drawn over the others) first, nearest first, then the depth-tested ones, where the ray
//   meets a raycast target nearest; canvases behind the camera or beyond its far clip are not
//   hit. The same hit areas, blockers and events as on the screen.
// - Focus: the arrows (or Navigate) move it to the nearest uncovered, interactable control of a
//   screen canvas in that direction, Enter (Submit) presses the focused one, Escape (Cancel)
//   raises onCancel.
#pragma once

#include "engine/core/Event.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiEvents.h"

#include <glm/vec2.hpp>

#include <glm/mat4x4.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneManager;
class UiCanvas;
class UiElement;
class UiSelectable;
struct UiNode;
struct UiRect;

struct UiRaycastHit {
    GameObject* object = nullptr;
    UiElement* element = nullptr;
    UiCanvas* canvas = nullptr;
};

/// How the camera that draws the world canvases sees them on the screen.
struct UiWorldView {
    /// World to clip space for the whole screen (the camera's projection times its view).
    glm::mat4 viewProj{1.0f};
    /// The camera's object-to-world matrix (what faceCamera turns the canvases to).
    glm::mat4 eye{1.0f};
};

class EventSystem : public InputControl {
  public:
    EventSystem(Input& input, SceneManager& scenes);
    ~EventSystem() override;

    /// Lays the screen canvases out for the input's screen size (done at each dispatch; call it
    /// before asking about the interface outside the input phase).
    void UpdateLayout();
    /// Advances what moves by itself (a scroll view's glide) by dt seconds, on the screen
    /// canvases and on the world canvases a touch has begun on; the owner calls it once per
    /// frame.
    void Tick(float dt);
    /// The topmost raycast target at a screen point (pixels, bottom-left origin), from the last
    /// layout: on the screen canvases, else on the world canvases; nothing when the point is over
    /// no target.
    UiRaycastHit Raycast(glm::vec2 screenPoint) const;
    /// The upright box (screen pixels) of an object of a canvas in the last layout (of a world
    /// canvas: its projection, when it lies wholly in front of the camera).
    std::optional<UiRect> ScreenRect(const GameObject& object) const;
    /// Screen pixels to an object's own frame (canvas units, origin at its pivot; on a world
    /// canvas, where the ray through the point meets the object's plane); nullopt when the object
    /// is not on a laid-out canvas or the ray misses its plane.
    std::optional<glm::vec2> ScreenToLocal(const GameObject& object, glm::vec2 screenPoint) const;
    /// Whether a tap at the object's centre would reach it: it is shown, not covered by another
    /// target and interactable; otherwise false and why.
    bool IsPressable(const GameObject& object, std::string* why) const;

    // --- Focus -----------------------------------------------------------------------------
    GameObject* Selected() const { return selected.Get(); }
    /// Focuses an object's control (null clears the focus). A focus the player can see (moved by
    /// keys or a controller) shows the control's highlighted look; a press moves the focus
    /// without it, so a tapped button does not stay lit on a touch screen.
    void SetSelected(GameObject* object, bool visible = true);
    /// Moves the focus (or hands the arrow to the focused control first).
    void Navigate(MoveDirection direction);
    /// Presses the focused control.
    void Submit();
    /// The back action (Escape / B): raises onCancel.
    void Cancel();
    /// The controls the focus may move to now: shown, interactable, navigable and not covered.
    void NavigableControls(std::vector<UiSelectable*>& out) const;

    /// Focus moves with the arrow keys or the D-pad, Enter or A submits and Escape or B cancels
    /// (read from Input).
    bool keyNavigation = true;
    /// Focused by the first arrow when nothing is.
    WeakRef<GameObject> firstSelected;
    /// Pixels a pressed touch moves before it drags.
    float dragThreshold = 10.0f;
    Event<> onCancel;
    /// Finds how the camera sees the world canvases on a screen of that many pixels; false (or
    /// unset) when there is no camera, and the world canvases take no touches. World sets it to
    /// its main camera.
    std::function<bool(int width, int height, UiWorldView& out)> worldView;

    /// Expires when the event system goes: for those that keep a pointer to it.
    std::weak_ptr<void> AliveToken() const { return aliveToken; }

    /// The pointer state of a touch still pressed on the interface, or null.
    const PointerEventData* Pointer(int touchId) const;

  protected:
    void ProcessInput(Input& input) override;

  private:
    struct PointerState {
        PointerEventData data;
        WeakRef<GameObject> pressed;
        WeakRef<GameObject> dragTarget;
        bool inside = true;
        bool upSent = false;
    };
    void Began(Input& input, const Touch& touch);
    void Moved(PointerState& state, const Touch& touch);
    void Ended(PointerState& state, const Touch& touch, bool cancelled);
    /// A world canvas of the last layout as the camera draws it.
    struct WorldCanvas {
        UiCanvas* canvas = nullptr;
        glm::mat4 toWorld{1.0f};
        float distance = 0.0f;
        bool drawn = false;  ///< in front of the camera
    };
    const UiNode* NodeOf(const GameObject& object, const UiCanvas** canvas) const;
    UiSelectable* NavigableAt(GameObject& object) const;
    /// The world canvases laid out since the last UpdateLayout (done on first need).
    const std::vector<WorldCanvas>& WorldLayout() const;
    /// The same with the camera's view: false when there is none.
    bool WorldViewReady() const;
    const WorldCanvas* WorldEntry(const UiCanvas* canvas) const;
    /// The ray through a screen point, from the near to the far plane, in world space.
    void ScreenRay(glm::vec2 screenPoint, glm::vec3& from, glm::vec3& to) const;

    SceneManager& scenes;
    std::vector<UiCanvas*> canvases;  ///< drawing order of the last layout
    glm::ivec2 screen{1920, 1080};    ///< pixels of the last layout
    /// The world side, made on first need after each UpdateLayout.
    mutable std::vector<WorldCanvas> world;
    mutable std::vector<UiCanvas*> worldScratch;
    mutable bool worldLaidOut = false;
    mutable bool worldViewed = false;
    mutable bool hasView = false;
    mutable UiWorldView view;
    mutable glm::mat4 inverseViewProj{1.0f};
    /// World canvases a touch has begun on: Tick advances them.
    std::vector<WeakRef<GameObject>> touchedWorld;
    std::vector<PointerState> pointers;
    WeakRef<GameObject> selected;
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);
};

}  // namespace engine
