// What the player's dinosaur needs of the creatures and companions. The creature classes
// implement these interfaces (EnemyAnimal: IPreyCreature; FriendAnimal: ICompanion) and the
// population installs an ICompanionSpawner on the player, so the player side never includes
// the creature headers.
#pragma once

#include "game/data/PlayerDataParam.h"

#include <optional>

namespace game {

class Animal;
class SelfAnimal;

/// A creature the player can bite, eat, stun and provoke.
class IPreyCreature {
  public:
    virtual ~IPreyCreature() = default;
    /// A carcass still inside its corpse time.
    virtual bool CanBeEat() const = 0;
    virtual void BeEat() = 0;
    virtual float RecoverHunger() const = 0;
    /// Fraction of the player's maximum health restored by eating it.
    virtual float RecoverHp() const = 0;
    virtual float EatExp() const = 0;
    virtual float KillExp() const = 0;
    virtual void Dizzy() = 0;
    virtual void BeYell() = 0;
};

/// A creature that can be recruited, and a companion once recruited.
class ICompanion {
  public:
    virtual ~ICompanion() = default;
    virtual bool CanMakeFriend() const = 0;
    /// Turns the creature into the companion of slot; record is the saved one, or none for a
    /// fresh recruit. Answers the companion's record.
    virtual FriendDinosaurInfoParam MakeFriend(SelfAnimal& owner, int slot,
                                               const std::optional<FriendDinosaurInfoParam>& record) = 0;
    virtual int FriendIndex() const = 0;
    virtual void ChaseTarget(Animal* target) = 0;
    virtual void AddExp(int exp) = 0;
    virtual void SetFollowPosImmediate() = 0;
    /// Health to its maximum.
    virtual void FillHp() = 0;
};

/// Creates companion bodies (the creature population provides it).
class ICompanionSpawner {
  public:
    virtual ~ICompanionSpawner() = default;
    virtual ICompanion* CreateFriendAnimal(int animalId) = 0;
};

}  // namespace game
