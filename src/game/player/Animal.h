// Animal: base of every living thing on the island (the player's dinosaur, creatures,
// companions). Holds identity, level, speeds, reach and health, and owns the melee hit test: a
// sphere overlap on the opposing layer followed by a horizontal sector test around the facing.
#pragma once

#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class MapIconItem;

class Animal : public engine::Component {
  public:
    /// The player and the animals on its side.
    static constexpr int kPlayerLayer = 9;
    /// The AI creatures.
    static constexpr int kCreatureLayer = 11;
    static constexpr int kPlayerSideBuffer = 5;
    static constexpr int kCreatureSideBuffer = 2;

    using AnimalAction = std::function<void(Animal&)>;

    Animal() = default;

    virtual float curHp() const { return m_Hp; }
    /// Stores the value clamped to 0..maxHp.
    virtual void SetCurHp(float value);

    virtual void Init(int animalId);
    /// lv := the saved player level.
    virtual void InitLv();
    virtual void Upgrade();
    /// The only way damage enters an animal; answers true exactly when this hit killed it.
    virtual bool BeAttack(float damage, Animal* attacker);
    virtual void Attack();
    /// Centre of this animal's melee queries.
    virtual glm::vec3 GetDetectPos() const;
    /// Overlap of radius range on the attack layer, then the sector test (strictly below angle
    /// degrees from the facing, horizontally); each collider that passes takes damage once.
    virtual void DetectAttackEnemy(float range, float angle, float damage,
                                   const AnimalAction* attackAction = nullptr,
                                   const AnimalAction* killAction = nullptr);
    virtual void OnUpdate(float) {}
    virtual void OnLateUpdate(float) {}
    virtual void OnFixedUpdate(float) {}
    virtual void GamePause() {}
    virtual void GameResume() {}
    virtual void Reborn() {}
    virtual void Dead() {}
    virtual void ControlShadow(bool) {}

    /// Whether target, seen from origin, lies strictly within angle degrees of fwd in the
    /// horizontal plane (a zero horizontal offset counts as inside).
    static bool InSector(const glm::vec3& origin, const glm::vec3& target, const glm::vec3& fwd, float angle);

    int AttackDetectLayer() const { return attackDetectLayer; }
    std::size_t DetectBufferSize() const { return detectObjList.size(); }

    bool isActive = false;
    bool isDead = false;
    std::string id;
    int id_int = 0;
    float attackRange = 0.0f;
    float attackAngle = 0.0f;
    float walkSpeed = 5.0f;
    float runSpeed = 13.0f;
    float rotateSpeed = 1.5f;
    float maxHp = 0.0f;
    float ap = 0.0f;
    int lv = 1;
    /// This animal's icon on the big map and on the mini map; set by the maps, none before.
    MapIconItem* bigMapIconItem = nullptr;
    MapIconItem* miniMapIconItem = nullptr;

  protected:
    /// Sphere overlap on the attack layer into the shared buffer; answers the count.
    int OverlapAttackLayer(const glm::vec3& centre, float radius, int layer);

    engine::Transform* mTransform = nullptr;
    int attackDetectLayer = kPlayerLayer;
    /// Allocated once by the first Init; every overlap query of the animal writes here.
    std::vector<engine::Collider*> detectObjList;
    float m_Hp = 0.0f;
};

}  // namespace game
