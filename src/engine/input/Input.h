// Input: the touches, keys, mouse wheel and screen size of the current frame, fed by the platform
// layer (or by tests and scripts) through the Inject functions. Screen positions are pixels with
// the origin at the bottom-left corner and y up; on a desktop the mouse is touch 0.
// Controls (virtual joystick and buttons, gestures, the UI) read it once per frame in a fixed order.
#pragma once

#include "engine/platform/Controller.h"
#include "engine/platform/Key.h"

#include <glm/vec2.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class Input;

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Cancelled };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};       ///< screen pixels, origin bottom-left, y up
    glm::vec2 deltaPosition{0.0f};  ///< movement since the previous frame
    glm::vec2 startPosition{0.0f};  ///< where it began
    TouchPhase phase = TouchPhase::Began;
    bool claimed = false;  ///< taken by the UI or a control; gestures leave it alone

    /// Ended or cancelled: listed for this one frame, gone the next.
    bool IsOver() const { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }
};

/// Something that reads Input once per frame (joystick, button, gestures, the UI's event system).
/// It registers itself on construction and leaves on destruction.
class InputControl {
  public:
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    /// The Input it is registered with; null once that Input is gone.
    Input* GetInput() const { return input; }

    /// Dispatch order: lower first, so the UI claims touches before controls and gestures see them.
    static constexpr int kOrderUi = 0;
    static constexpr int kOrderWidgets = 100;
    static constexpr int kOrderGestures = 200;

  protected:
    InputControl(Input& input, int order);
    virtual ~InputControl();

    /// Called by Input::DispatchControls once per frame.
    virtual void ProcessInput(Input& input) = 0;

  private:
    friend class Input;
    Input* input = nullptr;
};

class Input {
  public:
    static constexpr int kMouseTouchId = 0;

    explicit Input(int screenWidth = 1920, int screenHeight = 1080);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // --- Frame -----------------------------------------------------------------------------
    /// Starts a frame before its events are injected: ended touches leave, the rest turn
    /// stationary, per-frame key flags and the wheel are cleared.
    void BeginFrame();
    /// Runs every registered control once, in order (then in registration order).
    void DispatchControls();

    // --- Feeding (platform layer, tests, scripts) -------------------------------------------
    /// A touch event. Moved for an unknown id starts a touch; a touch that begins and ends in
    /// the same frame is seen as began this frame and ended the next, so no tap is lost.
    void InjectTouch(int id, TouchPhase phase, glm::vec2 position);
    /// The left mouse button, as touch kMouseTouchId.
    void InjectMouseButton(bool down, glm::vec2 position);
    void InjectMouseMove(glm::vec2 position);
    /// A key going down or up; repeats of a held key are ignored.
    void InjectKey(Key key, bool down);
    /// A controller button going down or up (any controller); repeats are ignored.
    void InjectControllerButton(ControllerButton button, bool down);
    /// Wheel notches, positive away from the user.
    void InjectWheel(float notches);
    void SetScreenSize(int width, int height);
    /// Focus lost or the app paused: every touch is cancelled and every key released.
    void ReleaseAll();

    // --- Reading ---------------------------------------------------------------------------
    /// Touches of this frame in the order they began (index 0 the oldest).
    std::size_t TouchCount() const { return touches.size(); }
    const Touch& GetTouch(std::size_t index) const { return touches[index].touch; }
    const Touch* FindTouch(int id) const;
    /// Marks a touch as taken (by the UI or a control) for the rest of its life.
    bool ClaimTouch(int id);
    bool IsTouchClaimed(int id) const;

    /// Held now.
    bool GetKey(Key key) const { return (keys[Index(key)] & kHeld) != 0; }
    /// Went down this frame.
    bool GetKeyDown(Key key) const { return (keys[Index(key)] & kDown) != 0; }
    /// Went up this frame.
    bool GetKeyUp(Key key) const { return (keys[Index(key)] & kUp) != 0; }

    /// Controller buttons, as the keys.
    bool GetButton(ControllerButton b) const { return (buttons[ButtonIndex(b)] & kHeld) != 0; }
    bool GetButtonDown(ControllerButton b) const { return (buttons[ButtonIndex(b)] & kDown) != 0; }
    bool GetButtonUp(ControllerButton b) const { return (buttons[ButtonIndex(b)] & kUp) != 0; }

    /// Wheel notches of this frame.
    float WheelDelta() const { return wheel; }
    glm::vec2 MousePosition() const { return mousePosition; }
    bool IsMouseButtonHeld() const { return mouseHeld; }

    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    glm::vec2 ScreenSize() const {
        return {static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    }

  private:
    friend class InputControl;

    struct TouchSlot {
        Touch touch;
        std::optional<TouchPhase> endNextFrame;
    };
    struct ControlSlot {
        InputControl* control;
        int order;
    };

    static std::size_t Index(Key key) {
        const auto i = static_cast<std::size_t>(key);
        return i < kKeyCount ? i : 0;
    }
    static std::size_t ButtonIndex(ControllerButton b) {
        const auto i = static_cast<std::size_t>(b);
        return i < kButtonCount ? i : 0;
    }
    static constexpr std::size_t kButtonCount = static_cast<std::size_t>(ControllerButton::Count);
    /// Held / went down / went up flags of one key or button.
    static void Switch(std::uint8_t& flags, bool down);
    TouchSlot* FindSlot(int id);
    void AddControl(InputControl& control, int order);
    void RemoveControl(InputControl& control);

    static constexpr std::uint8_t kHeld = 1, kDown = 2, kUp = 4;

    std::vector<TouchSlot> touches;
    std::array<std::uint8_t, kKeyCount> keys{};
    std::array<std::uint8_t, kButtonCount> buttons{};
    float wheel = 0.0f;
    glm::vec2 mousePosition{0.0f};
    bool mouseHeld = false;
    int screenWidth;
    int screenHeight;
    std::vector<ControlSlot> controls;
    std::vector<ControlSlot> controlsAdded;  ///< registered during a dispatch; join after it
    bool dispatching = false;
};

}  // namespace engine
