// HeadHpSlider: the small health bar over a creature that was hit, with its localized name and
// level. A pooled world-space item: it rides on the creature's body, faces the camera, and goes
// back to the pool 5 s after the last hit or when the creature dies.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <string>

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class EnemyAnimal;

class HeadHpSlider : public engine::Component {
  public:
    DINO_TYPE_NAME(HeadHpSlider)

    /// Seconds without a hit before the bar goes back to the pool.
    static constexpr float kRecycleTime = 5.0f;
    /// The bar's local scale on x and y (z is 1).
    static constexpr float kScale = 0.005f;

    /// Binds the bar to a creature (parent, height, camera, labels, value); leaves it hidden.
    void Init(EnemyAnimal* animal);
    /// Each frame of an active creature: faces the camera; counts down while shown.
    void PosUpdate(float dt);
    /// A hit: new value, timer restarted, shown (also a bar that a respawn left hidden).
    void RefreshSlider(float curValue, float maxValue);
    /// Back to the manager; the creature's hpSlider is cleared.
    void RecyleHpSlider();

    void Show();
    void Hide();
    bool IsShown() const;

    EnemyAnimal* enemyAnimal = nullptr;
    /// Bar value, 0..1.
    float slider = 1.0f;
    float yOffset = 0.0f;
    /// The scene's camera (object tagged "MainCamera"), or none.
    engine::Transform* camera = nullptr;
    std::string dinosaurName;
    std::string dinosaurLevel;
    float recyleTime = kRecycleTime;

  private:
    /// The camera while its object lives (camera is cleared when it goes).
    engine::Transform* LiveCamera();

    engine::WeakRef<engine::GameObject> cameraObject;
};

}  // namespace game
