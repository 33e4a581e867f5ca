// ResourcesManager: the pooled bodies of the animals ("AnimalPool") and the pooled UI items
// ("UIItemPool"). Init makes sure both pools exist and that every body of the animal tables can
// be spawned by its model name.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/SingletonBase.h"

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class ObjectPool;
}  // namespace engine

namespace game {

class ResourcesManager : public MonoSingletonBase<ResourcesManager> {
  public:
    DINO_TYPE_NAME(ResourcesManager)

    static constexpr std::string_view kAnimalPool = "AnimalPool";
    static constexpr std::string_view kUIItemPool = "UIItemPool";
    /// Prefab folder of the bodies: "Animal/<model name>".
    static constexpr std::string_view kAnimalFolder = "Animal/";

    void Init() override;

    /// A body "Prefab/Animal/<name>" from the animal pool under parent; null when it cannot be made.
    engine::GameObject* LoadPoolAnimal(const std::string& name, engine::GameObject* parent);

    engine::ObjectPool* AnimalPool() const { return animalPool; }
    engine::ObjectPool* UIItemPool() const { return uiItemPool; }

  private:
    engine::ObjectPool* animalPool = nullptr;
    engine::ObjectPool* uiItemPool = nullptr;
};

}  // namespace game
