// Placeholder bodies; the behaviour is being written.
#include "game/creatures/HeadHpSlider.h"

#include "engine/scene/GameObject.h"

namespace game {

void HeadHpSlider::Init(EnemyAnimal* animal) {
    enemyAnimal = animal;
}
void HeadHpSlider::PosUpdate(float) {}
void HeadHpSlider::RefreshSlider(float curValue, float maxValue) {
    slider = maxValue > 0.0f ? curValue / maxValue : 0.0f;
    recyleTime = kRecycleTime;
}
void HeadHpSlider::RecyleHpSlider() {}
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
