// HpSliderManager: hands out the head HP bars ("HeadHpSlider" from "UIItemPool") and takes
// them back.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

namespace engine {
class ObjectPool;
}  // namespace engine

namespace game {

class HeadHpSlider;

class HpSliderManager : public MonoSingletonBase<HpSliderManager> {
  public:
    DINO_TYPE_NAME(HpSliderManager)

    static constexpr const char* kBarItem = "HeadHpSlider";

    void Init() override;
    /// A bar from the pool, or none when the pool cannot make one.
    HeadHpSlider* SpawnHpSlider();
    /// Back under the pool, timer reset to 5 s.
    void RecyleHpSlider(HeadHpSlider* headHpSlider);

  private:
    engine::ObjectPool* uiItemPool = nullptr;
};

}  // namespace game
