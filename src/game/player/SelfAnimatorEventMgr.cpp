/*
 * Turns named animation events into calls on the player's dinosaur. The constructor ties each
 * event name to a method; start and end methods switch the movement lock, and those between them
 * run the action at the moment the clip chooses. Init must supply the dinosaur first, as without
 * one these methods do nothing.
 */
#include "game/player/SelfAnimatorEventMgr.h"

#include "game/audio/AudioManager.h"
#include "game/player/SelfAnimal.h"

namespace game {

SelfAnimatorEventMgr::SelfAnimatorEventMgr() {
    // The method pointer is copied into the handler because it is a parameter that ends with this
    // call. The names must match the events in the clips exactly, including the capital K in
    // "SKill2Start".
    auto on = [this](const char* name, void (SelfAnimatorEventMgr::*fn)()) {
        RegisterHandler(name, [this, fn](const engine::AnimationEvent&) { (this->*fn)(); });
    };
    on("EatStart", &SelfAnimatorEventMgr::EatStart);
    on("Eat", &SelfAnimatorEventMgr::Eat);
    on("EatEnd", &SelfAnimatorEventMgr::EatEnd);
    on("YellStart", &SelfAnimatorEventMgr::YellStart);
    on("Yell", &SelfAnimatorEventMgr::Yell);
    on("YellEnd", &SelfAnimatorEventMgr::YellEnd);
    on("DrinkStart", &SelfAnimatorEventMgr::DrinkStart);
    on("Drink", &SelfAnimatorEventMgr::Drink);
    on("DrinkEnd", &SelfAnimatorEventMgr::DrinkEnd);
    on("Skill1Start", &SelfAnimatorEventMgr::Skill1Start);
    on("Skill1Effect", &SelfAnimatorEventMgr::Skill1Effect);
    on("Skill1End", &SelfAnimatorEventMgr::Skill1End);
    on("SKill2Start", &SelfAnimatorEventMgr::SKill2Start);
    on("SKill2Effect", &SelfAnimatorEventMgr::SKill2Effect);
    on("SKill2End", &SelfAnimatorEventMgr::SKill2End);
}

void SelfAnimatorEventMgr::Init(SelfAnimal* value) {
    // The same dinosaur is kept twice: typed for the player's actions, and in the base class's
    // animal field for the inherited handlers.
    selfAnimal = value;
    animal = value;
}

// A plain flag, not a counter: after two starts, a single end event already unlocks movement.
void SelfAnimatorEventMgr::Lock(bool value) {
    if (selfAnimal != nullptr) selfAnimal->isForceStopMove = value;
}

// Without a player (a companion's body) the start and end events do nothing.
void SelfAnimatorEventMgr::AttackStart() {
    // Leaves before the sound, so a body without a player stays silent too.
    if (selfAnimal == nullptr) return;
    AudioManager::Instance().PlaySound(SoundName::attack);
    Lock(true);
}
void SelfAnimatorEventMgr::AttackEnd() {
    Lock(false);
}

void SelfAnimatorEventMgr::EatStart() {
    if (selfAnimal == nullptr) return;
    AudioManager::Instance().PlaySound(SoundName::eat);
    Lock(true);
}
void SelfAnimatorEventMgr::Eat() {
    if (selfAnimal != nullptr) selfAnimal->Eat();
}
void SelfAnimatorEventMgr::EatEnd() {
    Lock(false);
}

void SelfAnimatorEventMgr::YellStart() {
    Lock(true);
}
void SelfAnimatorEventMgr::Yell() {
    if (selfAnimal != nullptr) selfAnimal->Yell();
}
void SelfAnimatorEventMgr::YellEnd() {
    Lock(false);
}

void SelfAnimatorEventMgr::DrinkStart() {
    Lock(true);
}
void SelfAnimatorEventMgr::Drink() {
    if (selfAnimal != nullptr) selfAnimal->Drink();
}
void SelfAnimatorEventMgr::DrinkEnd() {
    Lock(false);
}

void SelfAnimatorEventMgr::Skill1Start() {
    Lock(true);
}
void SelfAnimatorEventMgr::Skill1Effect() {
    if (selfAnimal != nullptr) selfAnimal->Skill1();
}
void SelfAnimatorEventMgr::Skill1End() {
    Lock(false);
}

void SelfAnimatorEventMgr::SKill2Start() {
    Lock(true);
}
void SelfAnimatorEventMgr::SKill2Effect() {
    if (selfAnimal != nullptr) selfAnimal->Skill2();
}
void SelfAnimatorEventMgr::SKill2End() {
    Lock(false);
}

}  // namespace game
