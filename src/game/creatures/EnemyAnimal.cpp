/*
 * Runs one creature from spawn to respawn: stats come from the creature table, behaviour from a
 * state machine, and health, rewards and map icons change as it is hit and dies. Init comes before
 * any tick, because it finds the components and builds the machine. After that OnUpdate,
 * OnFixedUpdate and OnLateUpdate drive the machine, and OnLateUpdate also senses the player.
 * Nearly every path is gated by isActive, isDead and isWaitForReborn, so the order in which they
 * are set matters. A death passes through Dead, the sinking in WaitForReborn, the queue in
 * WaitForRebornImmediate, and the timer that ends in Reborn.
 */
#include "game/creatures/EnemyAnimal.h"

#include "engine/anim/Animator.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/geometry/PartModel.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/world/World.h"
#include "game/core/GameData.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/HeadHpSlider.h"
#include "game/creatures/HpSliderManager.h"
#include "game/creatures/states/AttackState.h"
#include "game/creatures/states/ChaseState.h"
#include "game/creatures/states/DeathState.h"
#include "game/creatures/states/DizzyState.h"
#include "game/creatures/states/EscapeState.h"
#include "game/creatures/states/IdleState.h"
#include "game/creatures/states/PatrolState.h"
#include "game/data/DataManager.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/EnemyAnimalData.h"
#include "game/map/MapIcon.h"
#include "game/player/AnimatorEventMgr.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/BodyModel.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/progression/MissionCheckManager.h"
#include "game/ui/PopUpManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace game {
namespace {

// Left squared to spare the root, so callers compare it with a squared range: a range of 10 is
// tested against 100.
float DistanceSqr(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

/// Unsigned angle in degrees between two vectors; 0 when either is (almost) zero.
float AngleBetween(const glm::vec3& a, const glm::vec3& b) {
    const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    // Keeps a zero vector from causing a division by zero below.
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    const float cosine = std::clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

constexpr float kSneerTime = 2.0f;

/// The top of an upright collider over its object's pivot, in the object's frame.
float ColliderTop(const engine::Collider& collider) {
    const float y = collider.Center().y;
    switch (collider.ShapeType()) {
        case engine::ColliderShape::Box:
            return y + static_cast<const engine::BoxCollider&>(collider).Size().y * 0.5f;
        case engine::ColliderShape::Sphere:
            return y + static_cast<const engine::SphereCollider&>(collider).Radius();
        case engine::ColliderShape::Capsule: {
            const auto& capsule = static_cast<const engine::CapsuleCollider&>(collider);
            // A capsule shorter than its own diameter is treated as a sphere: height 1 and radius
            // 0.8 give 0.8 over the centre, not 0.5.
            return y + std::max(capsule.Height() * 0.5f, capsule.Radius());
        }
        default:
            // Other shapes have no simple top, so the height of their centre stands in.
            return y;
    }
}

/// The top of a generated body's head in its pivot pose (of the whole body when it has no head
/// part), over the head's middle, in model units; nullopt for an empty model.
std::optional<glm::vec3> ModelHeadTop(const engine::PartModel& model) {
    // Stays empty unless a head part with vertices fills it, which is what the tests below rely
    // on.
    engine::Bounds box;
    const int head = model.FindPart("head");
    if (head >= 0) {
        std::vector<glm::mat4> bind;
        model.BindMatrices(bind);
        const glm::mat4& m = bind[static_cast<std::size_t>(head)];
        for (const glm::vec3& p : model.parts[static_cast<std::size_t>(head)].mesh.positions)
            box.Encapsulate(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
    // Reached with no head part, and also with a head part that has no vertices.
    if (box.IsEmpty()) box = model.ComputeBounds();
    if (box.IsEmpty()) return std::nullopt;
    // Only y takes the top; x and z take the middle. A head spanning y 1.0 to 1.6 and z 0.8 to 1.2
    // gives y 1.6, z 1.0.
    return glm::vec3(box.Center().x, box.max.y, box.Center().z);
}

}  // namespace

EnemyAnimal::~EnemyAnimal() = default;

// --- Initialisation ---

void EnemyAnimal::Init(const MapAnimalSingleDataParam& animalParam) {
    // Stored first, because Init(int) checks animalData to choose between the spawn point and the
    // current position.
    animalData = animalParam;
    Init(animalParam.animalId);
}

// The order matters: id feeds the table lookups of SetData, SetData supplies the modelScale used
// on the model and the kind used by SetFSM, and the effect anchor is placed once the model has its
// scale.
void EnemyAnimal::Init(int animalId) {
    Animal::Init(animalId);
    id = std::to_string(id_int);
    SetData();
    if (animalData) {
        mTransform->SetPosition(animalData->pos);
        mTransform->SetRotation(engine::Transform::EulerToQuaternion(animalData->rotate));
    } else {
        // Without a spawn entry, wherever the body stands now becomes its home for the leash.
        initPos = mTransform->Position();
    }

    engine::GameObject& object = Owner();
    rigidBody = object.GetComponent<engine::RigidBody>();
    animalCollider = object.GetComponent<engine::Collider>();
    bodyColliders.clear();
    object.GetComponentsInChildren<engine::Collider>(bodyColliders, true);
    // Keeps only the colliders that sit on the creature's own object. Those of child objects are
    // dropped, so SetBodyInWorld leaves them as they are.
    std::erase_if(bodyColliders, [&object](engine::Collider* c) { return &c->Owner() != &object; });
    // A body reused from the pool may have been a sinking corpse.
    SetBodyInWorld(true);
    if (rigidBody != nullptr) {
        // The transform was written directly above, so leftover motion is cleared and the physics
        // body is brought to the same pose.
        rigidBody->SetVelocityZero();
        rigidBody->SyncFromTransform();
    }
    animMgr = object.GetComponentInChildren<AnimatorMgr>(true);
    mapIcon = object.GetComponent<MapIcon>();
    effectParent = nullptr;
    if (animMgr != nullptr) {
        engine::GameObject& model = animMgr->Owner();
        animMgr->Init(model.GetComponent<engine::Animator>());
        if (auto* events = model.GetComponentInChildren<AnimatorEventMgr>(true)) events->SetAnimal(this);
        if (engine::GameObject* effect = model.FindInSubtree("effect"))
            effectParent = &effect->GetTransform();
        // Must precede PlaceEffectAnchor, which divides by the world scale of the anchor's parent.
        model.GetTransform().SetLocalScale(glm::vec3(1.0f) * modelScale);
    }
    PlaceEffectAnchor();
    // Last, because it enters Idle at once and the state should find the components in place.
    SetFSM();
}

glm::vec3 EnemyAnimal::HeadTop() const {
    const engine::Transform& root = Owner().GetTransform();
    // What is seen is the truth: the generated body, when the view has put it on.
    if (animMgr != nullptr) {
        const engine::Transform& model = animMgr->Owner().GetTransform();
        const BodyModel* body = model.Owner().GetComponent<BodyModel>();
        if (body != nullptr && body->Model() != nullptr) {
            // The top is in model units: it goes to world space through the model's transform,
            // then back into the root's frame, so the model's scale and offset are included.
            if (const std::optional<glm::vec3> top = ModelHeadTop(*body->Model()))
                return root.InverseTransformPoint(model.TransformPoint(*top));
        }
    }
    // The bodies are sized to the colliders: their top stands for the head without a body.
    float top = -1e30f;
    // The start value lies far below any real collider, so a top still under -1e29 afterwards
    // means there was no collider, and the table's offset for the health bar is used.
    for (const engine::Collider* collider : bodyColliders)
        top = std::max(top, ColliderTop(*collider));
    if (animalCollider != nullptr) top = std::max(top, ColliderTop(*animalCollider));
    if (top < -1e29f) top = EnemyAnimalData::Instance().GetHpSliderOffset(id);
    return {0.0f, top, 0.0f};
}

engine::GameObject* EnemyAnimal::PlaceEffectAnchor() {
    if (effectParent == nullptr) return nullptr;
    const engine::Transform& root = Owner().GetTransform();
    const glm::vec3 top = HeadTop();
    effectParent->SetPosition(root.TransformPoint(top));
    // The anchor hangs under the scaled model: undo that scale, then size by the head's height.
    const float size = std::clamp(top.y / kEffectReferenceHeight, kEffectMinScale, kEffectMaxScale);
    engine::GameObject* parent = effectParent->Owner().Parent();
    const glm::vec3 parentScale = parent != nullptr ? parent->GetTransform().LossyScale() : glm::vec3(1.0f);
    // With the head 3.0 high the size is 3.0 / 1.5 = 2; under a parent scaled 0.5 the local scale
    // becomes 4, which is 2 in the world. A head 0.6 high would give 0.4 and is held at 0.6. The
    // lower bound on the parent's scale avoids dividing by zero.
    effectParent->SetLocalScale(glm::vec3(size) / glm::max(parentScale, glm::vec3(1e-4f)));
    return &effectParent->Owner();
}

void EnemyAnimal::SetData() {
    // Clears what a reused body may still carry from its last death.
    isDead = false;
    isWaitForReborn = false;
    SetLvData();
    EnemyAnimalData& table = EnemyAnimalData::Instance();
    attackRange = table.GetAttackRange(id);
    attackAngle = table.GetAttackAngle(id);
    attackSpeed = table.GetAttackSpeed(id);
    walkSpeed = table.GetWalkSpeed(id);
    runSpeed = table.GetRunSpeed(id);
    rotateSpeed = table.GetRotateSpeed(id);
    enemyAnimalType = table.GetEnemyAnimalType(id);
    patrolRange = table.GetPatrolRange(id);
    chaseRange = table.GetChaseRange(id);
    enemyDetectRange = table.GetEnemyDetectRange(id);
    escapeTime = table.GetEscapeTime(id);
    modelScale = table.GetModelScale(id);
    recoverHp = table.GetRecoverHp(id);
    recoverHunger = table.GetRecoverHunger(id);
}

void EnemyAnimal::SetLvData() {
    const DataManager& formulas = DataManager::Instance();
    maxHp = static_cast<float>(formulas.GetEnemyMaxHpValue(id_int, lv));
    // Refills health on every call, so calling this on a wounded creature heals it; RefreshLv
    // guards against that.
    SetCurHp(maxHp);
    ap = static_cast<float>(formulas.GetEnemyMaxAtkValue(id_int, lv));
    killExp = static_cast<float>(formulas.GetKillAnimalExp(id_int, lv));
    eatExp = kEatExp;
    killCoin = formulas.GetKillAnimalCoinAward(id_int, lv);
}

// Replaces any earlier machine, so a body initialised again starts with fresh states.
void EnemyAnimal::SetFSM() {
    fsm = std::make_unique<Machine>(this);
    fsm->RegisterState(std::make_unique<IdleState>());
    fsm->RegisterState(std::make_unique<PatrolState>());
    fsm->RegisterState(std::make_unique<DeathState>());
    fsm->RegisterState(std::make_unique<DizzyState>());
    // The kinds that DetectEnemy, BeAttack and BeYell send into Chase get Chase and Attack here,
    // and the fleeing kind gets Escape. A new request for some kind needs its state registered
    // here too.
    switch (enemyAnimalType) {
        case EnemyAnimalType::Neutral:
        case EnemyAnimalType::Aggressive:
            fsm->RegisterState(std::make_unique<ChaseState>());
            fsm->RegisterState(std::make_unique<AttackState>());
            break;
        case EnemyAnimalType::Escape:
            fsm->RegisterState(std::make_unique<EscapeState>());
            break;
        default:
            break;
    }
    // Goes straight to the machine rather than through ChangeState, whose guard would refuse while
    // the creature is inactive.
    fsm->ChangeState(StateType::Idle);
}

void EnemyAnimal::RegisterPlayer(Animal* player) {
    // The cast gives null when the animal is not a SelfAnimal. It still becomes the target, while
    // PlayerAnimal falls back to the scene's character.
    playerAnimal = dynamic_cast<SelfAnimal*>(player);
    playerTrans = player != nullptr ? &player->GetTransform() : nullptr;
    attackTarget = playerTrans;
    attackTargetAnimal = player;
}

SelfAnimal* EnemyAnimal::PlayerAnimal() const {
    if (playerAnimal != nullptr) return playerAnimal;
    return CharacterMgr::Instance() != nullptr ? CharacterMgr::Instance()->GetSelfAnimal() : nullptr;
}

// --- Levels ---

void EnemyAnimal::Upgrade() {
    // The level comes first, since SetLvData computes health, attack and rewards from lv.
    InitLv();
    SetLvData();
}

void EnemyAnimal::RefreshLv() {
    // The dead are left out because Reborn sets their level through RebornLevel.
    if (isDead) return;
    // A wounded creature keeps its level until it respawns.
    if (curHp() == maxHp) {
        // Exact comparison of the floats works because full health is maxHp itself, assigned by
        // SetLvData.
        InitLv();
        SetLvData();
    }
}

// --- State requests ---

void EnemyAnimal::ChangeState(StateType type) {
    // Because of this guard, Dead has to request Death before it sets isDead, and Reborn has to
    // restore both flags before it requests Idle.
    if (!isActive || isDead || fsm == nullptr) return;
    fsm->ChangeState(type);
}

void EnemyAnimal::ChangeDiffState(StateType type) {
    // For callers that may ask repeatedly: a state already running is not started over.
    if (!isActive || type == curStateType || isDead || fsm == nullptr) return;
    fsm->ChangeState(type);
}

// --- Ticks ---

void EnemyAnimal::OnUpdate(float dt) {
    if (!isActive) return;
    if (hpSlider != nullptr) hpSlider->PosUpdate(dt);
    // Runs ahead of the animator, so a clip that a state starts can advance in the same frame.
    if (fsm != nullptr) fsm->Update(dt);
    // The body's clips and their events (the strike) advance with the creature's frame.
    if (animMgr != nullptr) animMgr->UpdateAnimator(dt);
}

void EnemyAnimal::OnLateUpdate(float dt) {
    if (!isActive) return;
    if (fsm != nullptr) fsm->LateUpdate(dt);
    // Attack and Dizzy are left out because a sighting requests Chase or Escape, which would cut
    // the strike or the stun short.
    if (!isDead && enemyAnimalType != EnemyAnimalType::Friend && curStateType != StateType::Attack &&
        curStateType != StateType::Dizzy)
        DetectEnemy(dt);
}

void EnemyAnimal::OnFixedUpdate(float dt) {
    if (isActive && fsm != nullptr) fsm->FixedUpdate(dt);
}

void EnemyAnimal::GamePause() {
    if (animMgr != nullptr) animMgr->GamePause(true);
    // The velocity is not saved, so after GameResume the states have to set the body moving again.
    if (rigidBody != nullptr) rigidBody->SetVelocityZero();
}

void EnemyAnimal::GameResume() {
    if (animMgr != nullptr) animMgr->GamePause(false);
}

void EnemyAnimal::DetectEnemy(float dt) {
    detectCountTime += dt;
    if (detectCountTime < kDetectPeriod) return;
    // Restarts from zero and drops the remainder, so the real period is a whole number of frames:
    // with dt 0.2 the test comes every 0.6 s.
    detectCountTime = 0.0f;
    if (playerTrans == nullptr) return;
    const float rangeSqr = enemyDetectRange * enemyDetectRange;
    // Fleeing kinds measure from where they stand. Neutral ones match neither branch: being near
    // them starts nothing here, and BeAttack or BeYell sets them chasing.
    if (enemyAnimalType == EnemyAnimalType::Escape) {
        if (DistanceSqr(playerTrans->Position(), mTransform->Position()) < rangeSqr)
            ChangeState(StateType::Escape);
    } else if (enemyAnimalType == EnemyAnimalType::Aggressive) {
        // It guards its home: the spawn point counts, not where it wandered to.
        if (DistanceSqr(playerTrans->Position(), HomePos()) < rangeSqr) ChangeState(StateType::Chase);
    }
}

// --- Reach and leash ---

bool EnemyAnimal::CheckChaseDistance() {
    if (enemyAnimalType == EnemyAnimalType::Friend) return false;
    // Measures the creature against its home, not against its target. With chaseRange 20 the limit
    // is 400: at 15 along x and 15 along z from home the square is 450, so it turns back.
    if (DistanceSqr(mTransform->Position(), HomePos()) > chaseRange * chaseRange) {
        ChangeState(StateType::Patrol);
        return true;
    }
    return false;
}

bool EnemyAnimal::CheckAttackTargetDistance() {
    bool disEnough = false;
    bool angleEnough = false;
    bool tooClose = false;
    return CheckAttackTargetDistanceDetail(disEnough, angleEnough, tooClose);
}

bool EnemyAnimal::CheckAttackTargetDistanceDetail(bool& disEnough, bool& angleEnough, bool& tooClose) {
    // Reset up front, so the caller reads three false answers when there is no target.
    disEnough = false;
    angleEnough = false;
    tooClose = false;
    if (attackTarget == nullptr) {
        engine::Log::Info("No target!");
        return false;
    }
    const glm::vec3 d = attackTarget->Position() - mTransform->Position();
    // Includes the height difference, unlike the facing test below.
    const float s = glm::dot(d, d);
    disEnough = s < attackRange * attackRange;
    // The offset is flattened, the facing is not.
    angleEnough = AngleBetween(glm::vec3(d.x, 0.0f, d.z), mTransform->Forward()) < kStrikeAngle;
    // Extra information for the caller; it does not change the result. At 1.5 units the square is
    // 2.25, under 3, so the target is too close, unless attackRange is 1, when it is out of reach
    // instead.
    tooClose = s < kTooCloseSqr && disEnough;
    // A target straight above or below has a flat offset of zero, for which AngleBetween answers
    // 0, so it counts as faced.
    if (disEnough && angleEnough) {
        ChangeDiffState(StateType::Attack);
        return true;
    }
    return false;
}

void EnemyAnimal::DoAttackAction() {
    // A target that is gone, dead or asleep is given up: the player becomes the target again and
    // the creature idles instead of striking.
    if (attackTargetAnimal == nullptr || attackTargetAnimal->isDead || !attackTargetAnimal->isActive) {
        SelfAnimal* player = PlayerAnimal();
        attackTargetAnimal = player;
        attackTarget = playerTrans;
        ChangeState(StateType::Idle);
        return;
    }
    // The target may have moved since the state began, so range and facing are tested again before
    // each strike.
    if (!CheckAttackTargetDistance()) {
        ChangeDiffState(StateType::Chase);
        return;
    }
    if (animMgr != nullptr) animMgr->DoAttack();
    // Lets the next hit with a known attacker change the target. BeAttack clears the flag, so the
    // target changes at most once per strike.
    isGetNewTarget = true;
}

// --- Hits, yells, stuns ---

bool EnemyAnimal::BeAttack(float damage, Animal* attacker) {
    // A true answer from this method means that this very hit killed the creature; hits on a dead,
    // sleeping or queued one are ignored and answer false.
    if (isDead || !isActive || isWaitForReborn) return false;
    if (SelfAnimal* player = PlayerAnimal()) player->PlayAttackEffect();
    // The bar is taken on the first hit, so unhurt creatures do without one.
    if (hpSlider == nullptr) {
        hpSlider = HpSliderManager::Instance().SpawnHpSlider();
        if (hpSlider != nullptr) {
            hpSlider->Init(this);
            hpSlider->Show();
        }
    }
    SetCurHp(curHp() - damage);
    const PopUpType kind =
        enemyAnimalType == EnemyAnimalType::Friend ? PopUpType::BeDamage : PopUpType::Damage;
    PopUpManager::Instance().ShowPopUpTip(kind, engine::FormatGeneral(damage), mTransform->Position());
    // Has to come before Dead, which gives the bar back and clears the pointer.
    if (hpSlider != nullptr) hpSlider->RefreshSlider(curHp(), maxHp);
    if (curHp() <= 0.0f) {
        Dead();
        return true;
    }
    if (isGetNewTarget && attacker != nullptr) {
        isGetNewTarget = false;
        attackTargetAnimal = attacker;
        attackTarget = &attacker->GetTransform();
    }
    // Placed after the change of target, because the distance test reads the new attackTarget.
    if (enemyAnimalType == EnemyAnimalType::Neutral) {
        // A true answer has switched to Attack already.
        if (!CheckAttackTargetDistance()) ChangeDiffState(StateType::Chase);
    }
    return false;
}

void EnemyAnimal::BeYell() {
    if (!isActive || isDead) return;
    // Only these kinds have a Chase state to enter.
    if (enemyAnimalType != EnemyAnimalType::Neutral && enemyAnimalType != EnemyAnimalType::Aggressive) return;
    // A yell does not wake a stunned creature.
    if (curStateType == StateType::Dizzy) return;
    if (GamePSPool::Instance() != nullptr)
        GamePSPool::Instance()->PlayPS(GamePSParam("TX_Sneer", kSneerTime, PlaceEffectAnchor()));
    ChangeDiffState(StateType::Chase);
}

void EnemyAnimal::Dizzy() {
    if (!isActive || isDead || enemyAnimalType == EnemyAnimalType::Friend) return;
    // Unlike ChangeDiffState this re-enters a running Dizzy, so a second stun starts it again.
    ChangeState(StateType::Dizzy);
}

// --- Death, corpse and respawn ---

void EnemyAnimal::Dead() {
    GameData& run = GameData::Instance();
    run.killCount += 1.0f;
    run.coinCount += static_cast<float>(killCoin);
    PlayerData& save = PlayerData::Instance();
    save.SetCoin(save.Coin() + killCoin);
    // The rewards pop up over the player who earned them, or over the creature when no player is
    // registered.
    const glm::vec3 at = playerTrans != nullptr ? playerTrans->Position() : mTransform->Position();
    PopUpManager& popUps = PopUpManager::Instance();
    popUps.ShowPopUpTip(PopUpType::Coin, engine::FormatGeneral(static_cast<float>(killCoin)), at);
    // The experience is only displayed here; unlike the coins, it is not added to any total in
    // this method.
    popUps.ShowPopUpTip(PopUpType::Exp, engine::FormatGeneral(killExp), at);
    // Must stay ahead of the next line: once isDead is set, ChangeState refuses every request.
    ChangeState(StateType::Death);
    isDead = true;
    if (hpSlider != nullptr) {
        HpSliderManager::Instance().RecyleHpSlider(hpSlider);
        // The bar now belongs to the manager again; clearing the pointer lets a later hit take a
        // new one.
        hpSlider = nullptr;
    }
    MapManager::Instance().RecyleMapIcon(mapIcon);
    MissionCheckManager::Instance().MissionCheck(MissionType::Kill, id_int, 1);
}

bool EnemyAnimal::CanBeEat() const {
    // True only while the corpse lies there: WaitForReborn sets its flag as the sinking starts, so
    // a carcass cannot be eaten twice.
    return isDead && !isWaitForReborn;
}

void EnemyAnimal::BeEat() {
    WaitForReborn();
}

void EnemyAnimal::WaitForReborn() {
    if (isWaitForReborn) return;
    ControlShadow(false);
    // The body leaves the simulation, so nothing fights the sinking and nothing bumps the corpse.
    if (rigidBody != nullptr) rigidBody->SetVelocityZero();
    SetBodyInWorld(false);
    isWaitForReborn = true;
    engine::TweenManager& tweens = engine::World::Get().Tweens();
    // An earlier tween on this transform would pull against the sinking.
    tweens.Kill(mTransform);
    // Relative to where the corpse lies: one at height 5 ends at 3 after 8 seconds, and only then
    // is it hidden and queued.
    tweens.Move(*mTransform, glm::vec3(0.0f, -kSinkDepth, 0.0f), kSinkTime)
        .SetRelative(true)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this] { WaitForRebornImmediate(); });
}

void EnemyAnimal::WaitForRebornImmediate() {
    // Set again because this can be called directly, without the sinking that normally sets it.
    isWaitForReborn = true;
    isActive = false;
    Owner().SetActive(false);
    // The wait counts from here, not from the death: with a rebornTime of 30 the creature returns
    // about 38 seconds after it began to sink.
    rebornCount = 0.0f;
    if (AnimalMgr::HasInstance()) AnimalMgr::Instance().WaitForReborn(this);
    MapManager::Instance().RecyleMapIcon(mapIcon);
}

void EnemyAnimal::WaitForRebornUpdateFrame(float dt) {
    rebornCount += dt;
    // A creature without a spawn entry has no rebornTime, so this timer does not bring it back.
    if (animalData && rebornCount >= animalData->rebornTime) Reborn();
}

void EnemyAnimal::Reborn() {
    if (AnimalMgr::HasInstance()) AnimalMgr::Instance().Reborn(this);
    ControlShadow(true);
    SetBodyInWorld(true);
    isDead = false;
    isWaitForReborn = false;
    rebornCount = 0.0f;
    RebornLevel();
    // A sinking still in progress would go on moving the body after it is placed below.
    engine::World::Get().Tweens().Kill(mTransform);
    if (animalData) {
        mTransform->SetPosition(animalData->pos);
        mTransform->SetRotation(engine::Transform::EulerToQuaternion(animalData->rotate));
    }
    // Both this flag and the cleared isDead are needed before the Idle request, which would
    // otherwise be dropped and leave the machine in Death.
    isActive = true;
    Owner().SetActive(true);
    if (rigidBody != nullptr) {
        // The transform jumped to the spawn point, so the physics body follows it and starts at
        // rest.
        rigidBody->SetVelocityZero();
        rigidBody->SyncFromTransform();
    }
    ChangeState(StateType::Idle);
    MapManager::Instance().ShowMapIcon(mapIcon);
    // The bar stays attached (it is not recycled), only hidden.
    if (hpSlider != nullptr) hpSlider->Hide();
}

// --- Sleep and wake ---

void EnemyAnimal::CheckPlayerDistance() {
    if (playerTrans == nullptr) return;
    // Compared as a square below: a distance of 60 wakes creatures while the squared distance is
    // under 3600.
    const float d = GameScriptableObj::Instance().animalActiveDistance;
    if (DistanceSqr(playerTrans->Position(), mTransform->Position()) < d * d) {
        isActive = true;
        Owner().SetActive(true);
        if (bigMapIconItem != nullptr) {
            // On the big map only animals wanted by a mission are marked, while the small map
            // marks every awake creature that has an icon.
            if (PlayerData::Instance().IsMissionAnimal(id_int))
                bigMapIconItem->Show();
            else
                bigMapIconItem->Hide();
        }
        if (miniMapIconItem != nullptr) miniMapIconItem->Show();
        return;
    }
    // A corpse never sleeps: it finishes lying and sinking even far away.
    if (curStateType == StateType::Death) return;
    // Sleep keeps state, health and target, as the ticks simply return early. It is this same
    // test, called by the population, that wakes the creature again.
    isActive = false;
    Owner().SetActive(false);
    if (bigMapIconItem != nullptr) bigMapIconItem->Hide();
    if (miniMapIconItem != nullptr) miniMapIconItem->Hide();
}

void EnemyAnimal::SetBodyInWorld(bool inWorld) {
    // The body first: a body switched off with colliders still on would leave them as static ones.
    if (!inWorld && rigidBody != nullptr) rigidBody->SetEnabled(false);
    for (engine::Collider* collider : bodyColliders)
        collider->SetEnabled(inWorld);
    if (animalCollider != nullptr) animalCollider->SetEnabled(inWorld);
    // The reverse of the order above: the colliders are back before the body is switched on.
    if (inWorld && rigidBody != nullptr) rigidBody->SetEnabled(true);
}

glm::vec3 EnemyAnimal::HomePos() const {
    // initPos is written only by an Init without an entry, so the entry has to be preferred when
    // there is one.
    return animalData ? animalData->pos : initPos;
}

}  // namespace game
