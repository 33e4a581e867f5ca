/*
 * Keeps an animal's health in range and carries out its melee hits. Init has to run before any
 * attack, because it picks the opposing layer and allocates the buffer that overlap queries fill.
 * Attack hands the animal's own reach, angle and power to DetectAttackEnemy, which calls BeAttack
 * on the targets in the sector and uses the answer to choose between the two actions.
 */
#include "game/player/Animal.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/data/PlayerData.h"

#include <glm/geometric.hpp>
#include <glm/gtx/vector_angle.hpp>

#include <algorithm>
#include <cmath>
#include <span>

namespace game {

void Animal::SetCurHp(float value) {
    // maxHp must be set first: while it is 0, whatever is passed in is stored as 0.
    m_Hp = std::clamp(value, 0.0f, maxHp);
}

void Animal::Init(int animalId) {
    id_int = animalId;
    isActive = true;
    InitLv();
    mTransform = &GetTransform();
    int bufferSize = kCreatureSideBuffer;
    if (Owner().Layer() == kPlayerLayer) {
        attackDetectLayer = kCreatureLayer;
        bufferSize = kPlayerSideBuffer;
    } else {
        attackDetectLayer = kPlayerLayer;
    }
    // A re-initialised animal keeps its first buffer, whatever layer it is on now.
    if (detectObjList.empty()) detectObjList.assign(static_cast<std::size_t>(bufferSize), nullptr);
}

void Animal::InitLv() {
    lv = PlayerData::Instance().PlayerLevel();
}

void Animal::Upgrade() {
    InitLv();
}

bool Animal::BeAttack(float damage, Animal*) {
    // The base reports no kill even when health reaches 0, so a type that can die has to override
    // this for killAction to run.
    SetCurHp(curHp() - damage);
    return false;
}

void Animal::Attack() {
    DetectAttackEnemy(attackRange, attackAngle, ap);
}

glm::vec3 Animal::GetDetectPos() const {
    return GetTransform().Position();
}

bool Animal::InSector(const glm::vec3& origin, const glm::vec3& target, const glm::vec3& fwd, float angle) {
    glm::vec3 d = target - origin;
    glm::vec3 f = fwd;
    // Height is dropped from both vectors: with fwd (0,0,1), an offset of (1,5,1) becomes (1,0,1),
    // which is 45 degrees off. It passes for an angle of 60 but not for 45.
    d.y = 0.0f;
    f.y = 0.0f;
    float a = 0.0f;
    const float dl = glm::length(d);
    const float fl = glm::length(f);
    if (dl > 0.0f && fl > 0.0f) {
        // Rounding can push the cosine just past 1; acos would then give NaN, and a target
        // straight ahead would fail the comparison.
        const float c = std::clamp(glm::dot(d, f) / (dl * fl), -1.0f, 1.0f);
        a = glm::degrees(std::acos(c));
    }
    return a < angle;
}

int Animal::OverlapAttackLayer(const glm::vec3& centre, float radius, int layer) {
    if (detectObjList.empty()) return 0;
    // The buffer's size caps the hits of one query. The layer number becomes a one-bit mask, so
    // layer 11 gives 2048.
    return engine::World::Get().Physics().OverlapSphereNonAlloc(
        centre, radius, std::span<engine::Collider*>(detectObjList), 1u << static_cast<unsigned>(layer));
}

void Animal::DetectAttackEnemy(float range, float angle, float damage, const AnimalAction* attackAction,
                               const AnimalAction* killAction) {
    const int count = OverlapAttackLayer(GetDetectPos(), range, attackDetectLayer);
    if (count <= 0) return;
    const glm::vec3 fwd = mTransform != nullptr ? mTransform->Forward() : GetTransform().Forward();
    // Only the first count entries belong to this query; later ones may be left over from an
    // earlier one.
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = detectObjList[static_cast<std::size_t>(i)];
        if (collider == nullptr) continue;
        const glm::vec3 p = collider->GetTransform().Position();
        if (!InSector(GetDetectPos(), p, fwd, angle)) continue;
        // A collider on an attack layer without an animal is skipped.
        Animal* target = collider->Owner().GetComponent<Animal>();
        if (target == nullptr) continue;
        const bool killed = target->BeAttack(damage, this);
        if (killed && killAction != nullptr && *killAction) (*killAction)(*target);
        if (!killed && attackAction != nullptr && *attackAction) (*attackAction)(*target);
    }
}

}  // namespace game
