// AnimatorEventMgr: clip-event receiver of a creature body. Its "Attack" event runs the
// animal's melee hit; "AttackStart" and "AttackEnd" only mark the strike.
#pragma once

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/TypeName.h"

namespace game {

class Animal;

class AnimatorEventMgr : public engine::AnimationEventReceiver {
  public:
    DINO_TYPE_NAME(AnimatorEventMgr)

    AnimatorEventMgr();

    void SetAnimal(Animal* value) { animal = value; }
    Animal* GetAnimal() const { return animal; }

    virtual void AttackStart() {}
    void Attack();
    virtual void AttackEnd() {}

  protected:
    Animal* animal = nullptr;
};

}  // namespace game
