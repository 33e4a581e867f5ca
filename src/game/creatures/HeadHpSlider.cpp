#include "game/creatures/HeadHpSlider.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/HpSliderManager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/tables/EnemyAnimalData.h"

#include <string>

namespace game {
namespace {

constexpr const char* kCameraTag = "MainCamera";

engine::GameObject* FindMainCamera() {
    engine::SceneManager& scenes = engine::World::Get().Scenes();
    if (engine::GameObject* tagged = scenes.FindWithTag(kCameraTag)) return tagged;
    // The game scene's camera carries the name; an untagged one is still the scene's camera.
    return scenes.Find(kCameraTag);
}

}  // namespace

void HeadHpSlider::Init(EnemyAnimal* animal) {
    enemyAnimal = animal;
    engine::GameObject* cameraObj = FindMainCamera();
    cameraObject.Reset(cameraObj);
    camera = cameraObj != nullptr ? &cameraObj->GetTransform() : nullptr;
    if (animal == nullptr) {
        Hide();
        return;
    }
    engine::Transform& bar = Owner().GetTransform();
    Owner().SetParent(&animal->Owner(), false);
    EnemyAnimalData& table = EnemyAnimalData::Instance();
    yOffset = table.GetHpSliderOffset(animal->id);
    bar.SetLocalPosition({0.0f, yOffset, 0.0f});
    if (camera != nullptr) bar.SetLocalRotation(camera->LocalRotation());
    bar.SetLocalScale({kScale, kScale, 1.0f});
    slider = animal->maxHp > 0.0f ? animal->curHp() / animal->maxHp : 0.0f;
    dinosaurName = LocalizationManager::Instance().GetText(table.GetName(animal->id));
    // Set once: the bar keeps the level the creature had when it was first hit.
    dinosaurLevel = std::to_string(animal->lv);
    Hide();
}

engine::Transform* HeadHpSlider::LiveCamera() {
    if (cameraObject.Get() == nullptr) camera = nullptr;
    return camera;
}

void HeadHpSlider::PosUpdate(float dt) {
    if (!IsShown()) return;
    if (engine::Transform* cam = LiveCamera()) Owner().GetTransform().SetRotation(cam->Rotation());
    recyleTime -= dt;
    if (recyleTime < 0.0f) RecyleHpSlider();
}

void HeadHpSlider::RefreshSlider(float curValue, float maxValue) {
    slider = maxValue > 0.0f ? curValue / maxValue : 0.0f;
    recyleTime = kRecycleTime;
    // A hit always shows the bar: one left attached and hidden by a respawn would otherwise
    // never show nor go back to the pool again.
    Show();
}

void HeadHpSlider::RecyleHpSlider() {
    EnemyAnimal* animal = enemyAnimal;
    enemyAnimal = nullptr;
    HpSliderManager::Instance().RecyleHpSlider(this);
    if (animal != nullptr && animal->hpSlider == this) animal->hpSlider = nullptr;
}

void HeadHpSlider::Show() {
    Owner().SetActive(true);
}

void HeadHpSlider::Hide() {
    Owner().SetActive(false);
}

bool HeadHpSlider::IsShown() const {
    return Owner().ActiveSelf();
}

}  // namespace game
