/*
 * Sets up the two shared pools and registers a body template for the animals of both tables, then
 * spawns bodies on request. Init runs either at start-up or from the first LoadPoolAnimal call.
 */
#include "game/creatures/ResourcesManager.h"

#include "engine/core/World.h"
#include "engine/resources/ObjectPool.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/data/tables/SelfAnimalData.h"

namespace game {
namespace {

template <typename Table>
void AddBodyTemplates(engine::ObjectPool& pool, Table& table) {
    for (const std::string& id : table.GetIDList()) {
        // A row without a prefab name gets no template; "bawanglong" is registered with the path
        // "Animal/bawanglong".
        const std::string name = table.GetPrefabName(id);
        if (!name.empty()) pool.AddTemplate(name, std::string(ResourcesManager::kAnimalFolder) + name);
    }
}

}  // namespace

void ResourcesManager::Init() {
    engine::PoolManager& pools = engine::World::Get().Pools();
    // Looking up before creating lets a repeated Init reuse the existing pool.
    animalPool = pools.FindPool(kAnimalPool);
    if (animalPool == nullptr) animalPool = &pools.CreatePool(kAnimalPool);
    uiItemPool = pools.FindPool(kUIItemPool);
    if (uiItemPool == nullptr) uiItemPool = &pools.CreatePool(kUIItemPool);
    // Bodies are asked for by model name ("bawanglong").
    AddBodyTemplates(*animalPool, SelfAnimalData::Instance());
    AddBodyTemplates(*animalPool, EnemyAnimalData::Instance());
}

engine::GameObject* ResourcesManager::LoadPoolAnimal(const std::string& name, engine::GameObject* parent) {
    if (animalPool == nullptr) Init();
    return animalPool->Spawn(std::string(kAnimalFolder) + name, parent);
}

}  // namespace game
