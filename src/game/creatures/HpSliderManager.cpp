#include "game/creatures/HpSliderManager.h"

#include "engine/core/Log.h"
#include "engine/resources/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/HeadHpSlider.h"

namespace game {

void HpSliderManager::Init() {
    ResourcesManager& resources = ResourcesManager::Instance();
    // The resources come up first in the start-up order; a bare scene (tests) brings them up here.
    if (resources.UIItemPool() == nullptr) resources.Init();
    uiItemPool = resources.UIItemPool();
}

HeadHpSlider* HpSliderManager::SpawnHpSlider() {
    if (uiItemPool == nullptr) Init();
    engine::GameObject* item = uiItemPool->Spawn(kBarItem);
    if (item == nullptr) return nullptr;
    HeadHpSlider* bar = item->GetComponent<HeadHpSlider>();
    if (bar == nullptr) {
        engine::Log::Warning("HPBAR: [" + std::string(uiItemPool->PrefabPathOf(kBarItem)) +
                             "] has no HeadHpSlider; item returned to the pool, no bar");
        uiItemPool->Recycle(item);
    }
    return bar;
}

void HpSliderManager::RecyleHpSlider(HeadHpSlider* headHpSlider) {
    if (headHpSlider == nullptr) return;
    if (uiItemPool == nullptr) Init();
    headHpSlider->recyleTime = HeadHpSlider::kRecycleTime;
    // The pool puts it back under its own object.
    uiItemPool->Recycle(&headHpSlider->Owner());
}

}  // namespace game
