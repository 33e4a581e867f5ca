// StatusOverlay: a small panel at the top-left of the windowed run's screen showing the player
// dinosaur's health, hunger, thirst and energy as bars beside their icons, with the level, the
// coins and the frames per second below, and a warning under it while the progress cannot be saved. F1 shows
// and hides the panel (it starts hidden: the HUD shows the player's state); the warning shows either way.
// Built in the game scene as a screen-space canvas the first time the scene is there; refreshed every frame.
#pragma once

#include "engine/scene/GameObject.h"

#include <array>
#include <chrono>

namespace engine {
class Scene;
class UiSlider;
class UiText;
class World;
}  // namespace engine

namespace game {

class StatusOverlay {
  public:
    /// Name of the overlay's root object in the game scene.
    static constexpr const char* kObjectName = "StatusOverlay";

    /// Once per frame after the frame's input: F1 toggles; builds the overlay when the game scene
    /// is there; copies the player's values into it.
    void Update(engine::World& world);

    void SetShown(bool value);
    bool IsShown() const { return shown; }
    /// The overlay's root, or null before the game scene appears.
    engine::GameObject* Root() const { return root.Get(); }

    /// The text of a gauge's value: current and maximum as whole numbers ("73/100").
    static std::string GaugeText(float current, float maximum);

  private:
    void Build(engine::Scene& scene);
    void Refresh();
    void PlaceWarning();

    engine::WeakRef<engine::GameObject> root;
    engine::WeakRef<engine::GameObject> panel;
    std::array<engine::UiSlider*, 4> bars{};
    std::array<engine::UiText*, 4> values{};
    engine::UiText* level = nullptr;
    engine::UiText* coins = nullptr;
    engine::UiText* fps = nullptr;
    /// Shown below the panel while the last save point failed.
    engine::UiText* unsaved = nullptr;
    bool shown = false;
    // Frames per second, measured on the wall clock over half-second spans.
    std::chrono::steady_clock::time_point spanStart{};
    int spanFrames = 0;
    float measuredFps = 0.0f;
};

}  // namespace game
