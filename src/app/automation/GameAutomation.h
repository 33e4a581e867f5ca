// The automation target over a running headless game session.
#pragma once

#include "app/automation/ScriptRunner.h"

namespace game {
class GameSession;
}

namespace app {

class GameAutomation : public AutomationTarget {
  public:
    explicit GameAutomation(game::GameSession& session);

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
    int SpawnCreature(int kind, float x, float z, float yaw, std::string* error) override;
    bool PutPlayer(float x, float z, float yaw, std::string* error) override;
    nlohmann::json Creatures() override;

  private:
    game::GameSession& session;
    bool holding = false;
    bool started = false;  // the move start was sent
    glm::vec2 axis{0.0f, 0.0f};
};

}  // namespace app
