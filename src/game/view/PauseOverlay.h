// PauseOverlay: while the game is paused, the windowed run dims the frame and shows "Paused" in
// the current language with the key that resumes. A stand-in until the pause panel exists.
// Built in the game scene as a screen-space canvas the first time the scene is there.
#pragma once

#include "engine/scene/GameObject.h"

#include <string>

namespace engine {
class Scene;
class UiText;
class World;
}  // namespace engine

namespace game {

class PauseOverlay {
  public:
    static constexpr const char* kObjectName = "PauseOverlay";
    /// Localization keys of the two lines.
    static constexpr const char* kTitleKey = "PauseTitle";
    static constexpr const char* kHintKey = "PauseResumeHint";

    /// Once per frame: shown exactly while paused (the game manager's state, given by the run).
    void Update(engine::World& world, bool paused);
    /// The run is paused by the back key or a lost focus, with the HUD (or nothing) in front: a
    /// panel in front of the HUD (a notice, the property pages) pauses the run too, and then that
    /// panel is what shows, not the pause note.
    static bool PausedByThePlayer();

    bool IsShown() const;
    engine::GameObject* Root() const { return root.Get(); }
    /// The text shown, both lines.
    std::string Text() const;

  private:
    void Build(engine::Scene& scene);

    engine::WeakRef<engine::GameObject> root;
    engine::UiText* title = nullptr;
    engine::UiText* hint = nullptr;
};

}  // namespace game
