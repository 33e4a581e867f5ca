// SelfAnimatorEventMgr: clip-event receiver of the player's body. Start events lock movement
// (isForceStopMove), end events unlock it, and the effect events run the dinosaur's actions.
#pragma once

#include "engine/core/TypeName.h"
#include "game/player/AnimatorEventMgr.h"

namespace game {

class SelfAnimal;

class SelfAnimatorEventMgr : public AnimatorEventMgr {
  public:
    DINO_TYPE_NAME(SelfAnimatorEventMgr)

    SelfAnimatorEventMgr();

    void Init(SelfAnimal* value);
    SelfAnimal* GetSelfAnimal() const { return selfAnimal; }

    void AttackStart() override;
    void AttackEnd() override;
    void EatStart();
    void Eat();
    void EatEnd();
    void YellStart();
    void Yell();
    void YellEnd();
    void DrinkStart();
    void Drink();
    void DrinkEnd();
    void Skill1Start();
    void Skill1Effect();
    void Skill1End();
    void SKill2Start();
    void SKill2Effect();
    void SKill2End();

  private:
    void Lock(bool value);

    SelfAnimal* selfAnimal = nullptr;
};

}  // namespace game
