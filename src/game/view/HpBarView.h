// HpBarView: puts the head HP bars of the creatures on screen. Each pooled bar ("HeadHpSlider",
// children "DinosaurName", "bg/lv", "Slider") gets a world-space canvas and its pictures once:
// a dark rounded bar with a red fill, the creature's name above it and its level in a round
// badge at its left. Every frame the shown bars copy their value, name and level into them.
// Windowed runs only (SceneView calls it); headless runs keep the bars free of render parts.
#pragma once

#include "engine/scene/GameObject.h"

#include <cstdint>
#include <vector>

namespace engine {
class World;
}  // namespace engine

namespace game {

class HeadHpSlider;

class HpBarView {
  public:
    /// The bar's size in its canvas units (the bar object is scaled 0.005: 200 units a metre).
    static constexpr float kBarWidth = 180.0f;
    static constexpr float kBarHeight = 22.0f;

    /// Once per frame: dresses the bars not seen before, in any scene (a look every few frames),
    /// and refreshes the shown ones.
    void Update(engine::World& world);

    /// Gives a bar its canvas and pictures (nothing when it has them already).
    static void Dress(HeadHpSlider& bar);
    /// Copies the bar's value, name and level into its pictures.
    static void Refresh(const HeadHpSlider& bar);

  private:
    std::vector<engine::WeakRef<engine::GameObject>> bars;
    std::int64_t frames = 0;
};

}  // namespace game
