// GameSession: one running game over an engine World, for tests, the automation driver and the
// desktop app. It registers the game's components and scenes, loads the start scene (which loads
// "Game"), and sets the frame loop's hooks: host messages, input, the game manager's three ticks
// around the physics step, the pools' delays and the audio.
#pragma once

#include <functional>

namespace engine {
class Input;
class World;
}  // namespace engine

namespace game {

class GameSession {
  public:
    /// Takes over the World's frame loop hooks until the session goes.
    explicit GameSession(engine::World& world);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Registers everything and loads the start scene; the game scene follows in its first frame.
    void Begin();
    void RunFrames(int count);
    /// Runs whole frames until at least seconds of frame time have passed.
    void RunSeconds(float seconds);

    /// Called in each input phase between the frame's start and the controls' dispatch, to feed
    /// touches and keys (scripts, the window's events).
    void SetInputSource(std::function<void(engine::Input&)> source) { inputSource = std::move(source); }

    /// The app goes to the background (true) or comes back (false).
    void Pause(bool paused);
    /// The app quits: the save point of quitting runs. False when the progress could not be saved.
    bool Quit();

    engine::World& GetWorld() const { return world; }

  private:
    void DeliverHostMessages();
    void InputPhase();
    void FixedStep(float dt);
    void Frame(float dt);
    void AfterFrame(float dt);

    engine::World& world;
    std::function<void(engine::Input&)> inputSource;
    bool begun = false;
};

}  // namespace game
