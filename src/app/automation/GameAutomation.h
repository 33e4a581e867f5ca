// The automation target over a running game session, headless or in the window.
#pragma once

#include "app/automation/ScriptRunner.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace engine {
class Input;
}
namespace game {
class GameSession;
}

namespace app {

class DesktopInput;

class GameAutomation : public AutomationTarget {
  public:
    /// Becomes the session's input source (see DriveJoystick).
    explicit GameAutomation(game::GameSession& session);
    ~GameAutomation() override;

    /// Steers the dinosaur with the held joystick; once per frame's input phase. A run that has
    /// its own input source calls it from there.
    void DriveJoystick();

    void RunFrames(int frames) override;
    float FrameSeconds() const override;
    void HoldJoystick(glm::vec2 axis) override;
    void ReleaseJoystick() override;
    bool DoAction(std::string_view action, std::string* reason) override;
    void Swipe(glm::vec2 delta) override;
    void Pinch(float distance) override;
    bool SetState(std::string_view operation, std::string* error) override;
    bool SetValue(std::string_view name, double value, std::string* error) override;
    nlohmann::json Snapshot() override;
    void Background() override;
    int SpawnCreature(int kind, float x, float z, float yaw, std::string* error) override;
    bool PutPlayer(float x, float z, float yaw, std::string* error) override;
    nlohmann::json Creatures() override;
    /// A windowed run lends its keyboard, so a scripted key does what the player's would.
    void SetKeyboard(DesktopInput* input) { keyboard = input; }
    bool Screenshot(const std::string& file, std::string* error) override;
    bool UiPointer(std::string_view op, const std::string& path, glm::vec2 delta, float seconds,
                   std::string* error) override;
    bool PressKey(std::string_view name, std::string* error) override;
    bool Panel(std::string_view op, std::string_view type, std::string* error) override;
    bool Language(std::string_view name, std::string* error) override;
    nlohmann::json Ui() override;
    bool Advert(std::string_view op, std::string_view arg, std::string* error) override;

    /// Draws the current frame again and writes it to a PNG file; false with the reason.
    using PictureWriter = std::function<bool(const std::string& file, std::string* error)>;
    /// A windowed run lends its renderer; without a writer screenshots are refused.
    void SetPictureWriter(PictureWriter writer) { pictureWriter = std::move(writer); }

    /// Feeds the frame's queued key and touch events (the script's presses); once per input
    /// phase, before DriveJoystick.
    void FeedInput(engine::Input& input);

  private:
    /// The follow camera's height over the ground or water under it, or none.
    std::optional<float> CameraClearance() const;
    void SampleCamera();

    PictureWriter pictureWriter;
    /// The lowest camera clearance of every live frame the script ran, and how many were sampled.
    std::optional<float> lowestCameraClearance;
    int cameraSamples = 0;
    DesktopInput* keyboard = nullptr;
    std::unique_ptr<DesktopInput> ownKeyboard;
    /// Events for the coming input phases, one batch per frame.
    std::deque<std::function<void(engine::Input&)>> pendingInput;
    game::GameSession& session;
    bool holding = false;
    bool started = false;  // the move start was sent
    glm::vec2 axis{0.0f, 0.0f};
};

}  // namespace app
