/*
 * Collects injected touches, keys, buttons and wheel steps into the state of one frame, then hands
 * that state to the registered controls. BeginFrame has to run before the frame's events are
 * injected and DispatchControls after them, since the first clears movement and edge flags and the
 * second lets controls read them. Mouse presses enter the touch list as touch kMouseTouchId, while
 * keys and controller buttons share one set of flag bits. Controls join through their base
 * constructor and leave through its destructor, even in the middle of a dispatch.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Cancelled:
            return "Cancelled";
    }
    return "?";
}

// --- InputControl ----------------------------------------------------------------------------

InputControl::InputControl(Input& input, int order) {
    input.AddControl(*this, order);
}

InputControl::~InputControl() {
    if (input != nullptr) input->RemoveControl(*this);
}

// --- Input -----------------------------------------------------------------------------------

Input::Input(int screenWidth, int screenHeight) : screenWidth(screenWidth), screenHeight(screenHeight) {
    // Ten fingers is more than any phone reports; the list never grows in play.
    touches.reserve(10);
}

// Controls may outlive the Input. Clearing their pointer makes their own destructor skip
// RemoveControl.
Input::~Input() {
    for (ControlSlot& slot : controls) {
        if (slot.control != nullptr) slot.control->input = nullptr;
    }
    for (ControlSlot& slot : controlsAdded) {
        if (slot.control != nullptr) slot.control->input = nullptr;
    }
}

void Input::AddControl(InputControl& control, int order) {
    control.input = this;
    // Inserting now would shift the slots DispatchControls is walking by index, so a control could
    // run twice; the newcomer waits in controlsAdded.
    if (dispatching) {
        controlsAdded.push_back(ControlSlot{&control, order});
        return;
    }
    // After every control of the same order: registration order breaks ties.
    auto at = std::upper_bound(controls.begin(), controls.end(), order,
                               [](int o, const ControlSlot& slot) { return o < slot.order; });
    // With orders 0, 100 and 200 present, another 100 lands just before the 200.
    controls.insert(at, ControlSlot{&control, order});
}

void Input::RemoveControl(InputControl& control) {
    control.input = nullptr;
    // Slots are emptied first and erased only outside a dispatch, so the running loop keeps its
    // indices and skips the null entry.
    for (auto* list : {&controls, &controlsAdded}) {
        for (ControlSlot& slot : *list) {
            if (slot.control == &control) slot.control = nullptr;
        }
    }
    if (!dispatching) std::erase_if(controls, [](const ControlSlot& s) { return s.control == nullptr; });
}

void Input::DispatchControls() {
    if (dispatching) return;  // a control that dispatches again would run everything twice
    dispatching = true;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (InputControl* control = controls[i].control) control->ProcessInput(*this);
    }
    dispatching = false;
    std::erase_if(controls, [](const ControlSlot& s) { return s.control == nullptr; });
    // The waiting list is moved out and the flag is already down, so AddControl now sorts each
    // survivor into controls. Those controls first run in the next dispatch.
    auto added = std::move(controlsAdded);
    controlsAdded.clear();
    for (const ControlSlot& slot : added) {
        if (slot.control != nullptr) AddControl(*slot.control, slot.order);
    }
}

void Input::BeginFrame() {
    // Finished touches leave before postponed endings are applied below; the other way round, a
    // postponed ending would be erased before a control saw it.
    std::erase_if(touches, [](const TouchSlot& s) { return s.touch.IsOver(); });
    for (TouchSlot& slot : touches) {
        slot.touch.deltaPosition = glm::vec2(0.0f);
        // A tap that began and ended within frame 1 reads Began in frame 1, Ended in frame 2, and
        // is gone in frame 3.
        if (slot.endNextFrame) {
            slot.touch.phase = *slot.endNextFrame;
            slot.endNextFrame.reset();
        } else {
            slot.touch.phase = TouchPhase::Stationary;
        }
    }
    // Only the held bit survives: a key pressed last frame goes from 3 to 1, a released one from 4
    // to 0.
    for (std::uint8_t& k : keys)
        k &= kHeld;
    for (std::uint8_t& b : buttons)
        b &= kHeld;
    wheel = 0.0f;
}

Input::TouchSlot* Input::FindSlot(int id) {
    for (TouchSlot& slot : touches) {
        if (slot.touch.id == id) return &slot;
    }
    return nullptr;
}

const Touch* Input::FindTouch(int id) const {
    for (const TouchSlot& slot : touches) {
        if (slot.touch.id == id) return &slot.touch;
    }
    return nullptr;
}

void Input::InjectTouch(int id, TouchPhase phase, glm::vec2 position) {
    TouchSlot* slot = FindSlot(id);
    switch (phase) {
        case TouchPhase::Began: {
            // A new touch with the id of one still listed: the platform reused the id; the old
            // one is over.
            if (slot != nullptr) {
                // The erase invalidates slot, so the code below builds a new entry at the end of
                // the list, which also keeps the order of beginning.
                std::erase_if(touches, [id](const TouchSlot& s) { return s.touch.id == id; });
            }
            TouchSlot fresh;
            fresh.touch.id = id;
            fresh.touch.position = position;
            fresh.touch.startPosition = position;
            fresh.touch.phase = TouchPhase::Began;
            touches.push_back(fresh);
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (slot == nullptr) {
                // The platform lost the start (focus came back mid-drag): the touch starts here.
                InjectTouch(id, TouchPhase::Began, position);
                return;
            }
            Touch& touch = slot->touch;
            if (touch.IsOver() || slot->endNextFrame) return;
            // Several moves in one frame add up: from x = 10 to 13 and then 15 leaves a delta of
            // 5.
            touch.deltaPosition += position - touch.position;
            touch.position = position;
            // Began is kept for the whole first frame even if the finger moves, because controls
            // look for that phase to pick up new touches.
            if (touch.phase != TouchPhase::Began && touch.deltaPosition != glm::vec2(0.0f))
                touch.phase = TouchPhase::Moved;
            return;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (slot == nullptr) return;
            Touch& touch = slot->touch;
            if (touch.IsOver() || slot->endNextFrame) return;
            touch.deltaPosition += position - touch.position;
            touch.position = position;
            // Overwriting Began here would hide the start from the controls, so the ending is
            // stored for the next BeginFrame.
            if (touch.phase == TouchPhase::Began)
                slot->endNextFrame = phase;
            else
                touch.phase = phase;
            return;
        }
    }
}

void Input::InjectMouseButton(bool down, glm::vec2 position) {
    mousePosition = position;
    // A repeated press would otherwise replace the running touch with a fresh one and lose its
    // claim and start position.
    if (down == mouseHeld) return;
    mouseHeld = down;
    InjectTouch(kMouseTouchId, down ? TouchPhase::Began : TouchPhase::Ended, position);
}

void Input::InjectMouseMove(glm::vec2 position) {
    mousePosition = position;
    if (mouseHeld) InjectTouch(kMouseTouchId, TouchPhase::Moved, position);
}

// Down and up flags add up until BeginFrame. A key pressed and released in one frame goes 0, 3, 6,
// so it reads as down and up this frame but not held.
void Input::Switch(std::uint8_t& flags, bool down) {
    const bool held = (flags & kHeld) != 0;
    if (down == held) return;
    if (down)
        flags = static_cast<std::uint8_t>(flags | kHeld | kDown);
    else
        flags = static_cast<std::uint8_t>((flags & ~kHeld) | kUp);
}

void Input::InjectKey(Key key, bool down) {
    if (key == Key::None || key == Key::Count) return;
    Switch(keys[Index(key)], down);
}

void Input::InjectControllerButton(ControllerButton button, bool down) {
    if (button == ControllerButton::None || button == ControllerButton::Count) return;
    Switch(buttons[ButtonIndex(button)], down);
}

void Input::InjectWheel(float notches) {
    // Adds rather than assigns, so several wheel events between two BeginFrame calls count
    // together.
    wheel += notches;
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::WarningF("INPUT: screen size {} x {} refused; keeping {} x {}", width, height, screenWidth,
                      screenHeight);
        return;
    }
    screenWidth = width;
    screenHeight = height;
}

void Input::ReleaseAll() {
    for (TouchSlot& slot : touches) {
        // Touches that are already ending keep their own ending, whether Ended or Cancelled.
        if (slot.touch.IsOver() || slot.endNextFrame) continue;
        if (slot.touch.phase == TouchPhase::Began)
            slot.endNextFrame = TouchPhase::Cancelled;
        else
            slot.touch.phase = TouchPhase::Cancelled;
    }
    // With the flag down, a late mouse release is ignored and the next press starts a new touch.
    mouseHeld = false;
    for (std::size_t i = 1; i < kKeyCount; ++i)
        InjectKey(static_cast<Key>(i), false);
    for (std::uint8_t& b : buttons)
        Switch(b, false);
}

bool Input::ClaimTouch(int id) {
    TouchSlot* slot = FindSlot(id);
    // Returns true only to the first claimer, so the result tells a caller whether it now owns the
    // touch.
    if (slot == nullptr || slot->touch.claimed) return false;
    slot->touch.claimed = true;
    return true;
}

bool Input::IsTouchClaimed(int id) const {
    const Touch* touch = FindTouch(id);
    return touch != nullptr && touch->claimed;
}

}  // namespace engine
