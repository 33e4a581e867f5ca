/*
 * Turns names into prefab copies in two ways. Load builds a fresh copy in the active scene, and
 * the panel, item, animal and icon loaders only compose its path and name. The pooled loaders
 * instead spawn from one of two pools, whose templates Init registers from the animal tables and
 * the UI item names. A pooled load runs Init itself when its pool pointer is still null, so
 * callers need no set order.
 */
#include "game/core/ResourcesManager.h"

#include "engine/core/Log.h"
#include "engine/resources/ObjectPool.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/SelfAnimalData.h"

namespace game {
namespace {

// An existing pool of that name is reused, so running Init again does not ask for a second one.
engine::ObjectPool& FindOrCreatePool(std::string_view name) {
    engine::PoolManager& pools = engine::World::Get().Pools();
    if (engine::ObjectPool* pool = pools.FindPool(name)) return *pool;
    return pools.CreatePool(name);
}

std::string Joined(std::string_view folder, std::string_view name) {
    std::string text(folder);
    text += name;
    return text;
}

}  // namespace

void ResourcesManager::Init() {
    animalPool = &FindOrCreatePool(kAnimalPool);
    uiItemPool = &FindOrCreatePool(kUIItemPool);

    // The player's bodies answer to their bare model name as well ("bawanglong"), since the
    // character asks for them so; a recruitable creature of the same model is another prefab.
    SelfAnimalData& players = SelfAnimalData::Instance();
    for (const std::string& id : players.GetIDList()) {
        const std::string name = players.GetPrefabName(id);
        // Without this, a table row that has no model name would register the bare folder as a
        // prefab path.
        if (name.empty()) continue;
        // Two keys share one prefab here: "bawanglong" and "Animal/bawanglong" both make copies of
        // "Animal/bawanglong".
        animalPool->AddTemplate(name, Joined(kAnimalFolder, name));
        animalPool->AddTemplate(Joined(kAnimalFolder, name), Joined(kAnimalFolder, name));
    }
    // Creatures get only the key with the folder in front, so a model found in both tables still
    // has separate templates for player and creature.
    EnemyAnimalData& creatures = EnemyAnimalData::Instance();
    for (const std::string& id : creatures.GetIDList()) {
        const std::string name = creatures.GetPrefabName(id);
        if (!name.empty())
            animalPool->AddTemplate(Joined(kEnemyAnimalFolder, name), Joined(kEnemyAnimalFolder, name));
    }
    for (std::string_view item : {kHeadHpSliderItem, kMapIconItem})
        uiItemPool->AddTemplate(std::string(item), Joined(kUIItemFolder, item));
}

engine::GameObject* ResourcesManager::Load(const std::string& path, const std::string& name) {
    engine::World& world = engine::World::Get();
    engine::PrefabLibrary& prefabs = world.Prefabs();
    // Asked first so that a missing prefab gives exactly this one line.
    if (!engine::Resources::IsSafePath(path) ||
        !world.GetResources().Exists(prefabs.ResourcePath(prefabs.PrefabPath(path)))) {
        engine::Log::Warning(path + " load fail");
        return nullptr;
    }
    // The file being there does not guarantee a copy, so a null from Instantiate gets the same
    // warning and the same empty result as a missing prefab.
    engine::GameObject* copy = prefabs.Instantiate(path, world.Scenes().ActiveScene());
    if (copy == nullptr) {
        engine::Log::Warning(path + " load fail");
        return nullptr;
    }
    copy->SetName(name);
    return copy;
}

engine::GameObject* ResourcesManager::LoadUIPanel(const std::string& name) {
    return Load("UI/Panel/" + name, name);
}

engine::GameObject* ResourcesManager::LoadUIItem(const std::string& name) {
    return Load(Joined(kUIItemFolder, name), name);
}

// Reads from "SelfAnimal/", not from the "Animal/" folder of the pooled player bodies. The copy is
// made outside the pool, so it is not one for RecyclePoolAnimale.
engine::GameObject* ResourcesManager::LoadSelfAnimal(const std::string& name) {
    return Load("SelfAnimal/" + name, name);
}

engine::GameObject* ResourcesManager::LoadEnemyAnimal(const std::string& name) {
    return Load(Joined(kEnemyAnimalFolder, name), name);
}

// The path is checked just as given, without the mapping through PrefabPath that Load applies.
std::optional<std::string> ResourcesManager::LoadMaterial(const std::string& path) {
    if (engine::Resources::IsSafePath(path) && engine::World::Get().GetResources().Exists(path)) return path;
    engine::Log::Warning(path + " load fail");
    return std::nullopt;
}

engine::GameObject* ResourcesManager::LoadPoolAnimal(const std::string& name, engine::GameObject* parent) {
    if (animalPool == nullptr) Init();
    return animalPool->Spawn(name, parent);
}

engine::GameObject* ResourcesManager::LoadPoolEnemyAnimal(const std::string& prefabName,
                                                          engine::GameObject* parent) {
    return LoadPoolAnimal(Joined(kEnemyAnimalFolder, prefabName), parent);
}

bool ResourcesManager::RecyclePoolAnimale(engine::GameObject* animal) {
    if (animal == nullptr) return false;
    if (animalPool == nullptr) Init();
    return animalPool->Recycle(animal);
}

bool ResourcesManager::RecyclePoolAnimale(engine::Transform* animal) {
    return animal != nullptr && RecyclePoolAnimale(&animal->Owner());
}

engine::GameObject* ResourcesManager::LoadMiniMapIconForCharacter(std::int32_t animalID) {
    // For a model "bawanglong" the prefab is "UI/MiniMapIcon/MapIcon_Player_bawanglong" and the
    // copy is named "MapIcon_bawanglong". The enemy version differs in the table and the prefab
    // prefix, but names its copies the same way.
    const std::string model = SelfAnimalData::Instance().GetPrefabName(std::to_string(animalID));
    return Load("UI/MiniMapIcon/MapIcon_Player_" + model, "MapIcon_" + model);
}

engine::GameObject* ResourcesManager::LoadMiniMapIconForEnemy(std::int32_t animalID) {
    const std::string model = EnemyAnimalData::Instance().GetPrefabName(std::to_string(animalID));
    return Load("UI/MiniMapIcon/MapIcon_Enemy_" + model, "MapIcon_" + model);
}

engine::GameObject* ResourcesManager::SpawnUIItem(std::string_view item) {
    if (uiItemPool == nullptr) Init();
    return uiItemPool->Spawn(std::string(item));
}

void ResourcesManager::RecycleUIItemWithout(std::string_view item, engine::GameObject* object,
                                            std::string_view component) {
    // uiItemPool needs no null check: LoadUIItemOf comes here only with an object from
    // SpawnUIItem, which has set the pool by then.
    engine::Log::Warning("RESOURCES: [" + std::string(uiItemPool->PrefabPathOf(item)) + "] has no " +
                         std::string(component) + "; item returned to the pool");
    uiItemPool->Recycle(object);
}

}  // namespace game
