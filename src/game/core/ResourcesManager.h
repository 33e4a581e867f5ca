// ResourcesManager: the one place that turns names into loaded things — prefab copies of UI
// panels and items, materials, the pooled bodies of the animals ("AnimalPool") and the pooled UI
// items ("UIItemPool"). A missing resource is the warning path + " load fail" and an empty result.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"
#include "game/data/SingletonBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class ObjectPool;
class Transform;
}  // namespace engine

namespace game {

class ResourcesManager : public MonoSingletonBase<ResourcesManager> {
  public:
    DINO_TYPE_NAME(ResourcesManager)

    static constexpr std::string_view kAnimalPool = "AnimalPool";
    static constexpr std::string_view kUIItemPool = "UIItemPool";
    /// Prefab folder of the player's bodies: "Animal/<model name>".
    static constexpr std::string_view kAnimalFolder = "Animal/";
    /// Prefab folder of the creature bodies: "EnemyAnimal/<model name>".
    static constexpr std::string_view kEnemyAnimalFolder = "EnemyAnimal/";
    /// Prefab folder of the pooled UI items ("UI/Item/HeadHpSlider").
    static constexpr std::string_view kUIItemFolder = "UI/Item/";
    static constexpr std::string_view kHeadHpSliderItem = "HeadHpSlider";
    static constexpr std::string_view kMapIconItem = "MapIconItem";

    /// Finds or makes both pools and registers the body and UI item templates.
    void Init() override;

    /// A copy of the prefab at path, a root of the active scene named name; none (with the
    /// warning path + " load fail") when there is no such prefab.
    engine::GameObject* Load(const std::string& path, const std::string& name);
    engine::GameObject* LoadUIPanel(const std::string& name);
    engine::GameObject* LoadUIItem(const std::string& name);
    engine::GameObject* LoadSelfAnimal(const std::string& name);
    engine::GameObject* LoadEnemyAnimal(const std::string& name);
    /// Materials are names for now: the path when such a resource exists, else the warning and none.
    std::optional<std::string> LoadMaterial(const std::string& path);

    /// A body from the animal pool under parent. A bare model name ("bawanglong") or
    /// "Animal/<name>" is a player body; "EnemyAnimal/<name>" a creature body. None when it
    /// cannot be made (the pool says why).
    engine::GameObject* LoadPoolAnimal(const std::string& name, engine::GameObject* parent);
    /// The creature body of a model name ("EnemyAnimal/" + prefabName) under parent.
    engine::GameObject* LoadPoolEnemyAnimal(const std::string& prefabName, engine::GameObject* parent);
    /// Back to the animal pool, under the pool's own object; false (with the pool's warning) for
    /// an object the pool did not hand out.
    bool RecyclePoolAnimale(engine::GameObject* animal);
    bool RecyclePoolAnimale(engine::Transform* animal);

    /// The mini-map icon of the player table's model of animalID ("MapIcon_" + model name).
    engine::GameObject* LoadMiniMapIconForCharacter(std::int32_t animalID);
    /// The mini-map icon of the creature table's model of animalID.
    engine::GameObject* LoadMiniMapIconForEnemy(std::int32_t animalID);
    /// A pooled UI item (kHeadHpSliderItem, kMapIconItem) with its component T, or none (the
    /// item goes back to the pool with a warning when it has no T).
    template <class T>
    T* LoadUIItemOf(std::string_view item) {
        engine::GameObject* object = SpawnUIItem(item);
        if (object == nullptr) return nullptr;
        T* component = object->GetComponent<T>();
        if (component == nullptr) RecycleUIItemWithout(item, object, T::kTypeName);
        return component;
    }

    engine::ObjectPool* AnimalPool() const { return animalPool; }
    engine::ObjectPool* UIItemPool() const { return uiItemPool; }

  private:
    engine::GameObject* SpawnUIItem(std::string_view item);
    void RecycleUIItemWithout(std::string_view item, engine::GameObject* object, std::string_view component);

    engine::ObjectPool* animalPool = nullptr;
    engine::ObjectPool* uiItemPool = nullptr;
};

}  // namespace game
