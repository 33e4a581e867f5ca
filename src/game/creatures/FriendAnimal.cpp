#include "game/creatures/FriendAnimal.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "game/core/IslandEdge.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/HpSliderManager.h"
#include "game/creatures/states/AttackState.h"
#include "game/creatures/states/ChaseState.h"
#include "game/creatures/states/DeathState.h"
#include "game/creatures/states/FollowState.h"
#include "game/creatures/states/IdleState.h"
#include "game/creatures/states/PatrolState.h"
#include "game/creatures/states/WaitState.h"
#include "game/data/DataManager.h"
#include "game/data/PlayerData.h"
#include "game/map/MapIcon.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/BodySkin.h"
#include "game/player/PlayerEffects.h"
#include "game/player/SelfAnimal.h"
#include "game/progression/MissionCheckManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

namespace game {

namespace {

constexpr float kUpgradeEffectTime = 1.0f;
constexpr float kGroundRayLength = 100.0f;
/// A placed companion hovers this far above the ground.
constexpr float kGroundClearance = 0.05f;
/// States a companion has and an unrecruited creature lacks.
constexpr std::array<StateType, 5> kCompanionStates = {StateType::Wait, StateType::Death, StateType::Attack,
                                                       StateType::Chase, StateType::Follow};

/// Registers a new state of type S unless the machine has one of that kind already.
template <typename S>
void RegisterIfAbsent(EnemyAnimal::Machine& machine) {
    auto state = std::make_unique<S>();
    if (!machine.HasState(state->stateType)) machine.RegisterState(std::move(state));
}

void RemoveIfPresent(EnemyAnimal::Machine& machine, StateType type) {
    if (machine.HasState(type)) machine.RemoveState(type);
}

}  // namespace

FriendAnimal::~FriendAnimal() {
    // Only the World that took the subscription may drop it: handles are per event.
    if (skinHandle != 0 && skinWorld != nullptr && engine::World::Current() == skinWorld &&
        PlayerData::HasInstance())
        PlayerData::Instance().FriendSkinIdChange.Unsubscribe(skinHandle);
}

void FriendAnimal::SetCurHp(float value) {
    if (value < m_Hp) hpCT = 0.0f;
    EnemyAnimal::SetCurHp(value);
}

void FriendAnimal::Init(int animalId) {
    EnemyAnimal::Init(animalId);
    skinMesh = Owner().GetComponentInChildren<BodySkin>(true);
    // Bodies without a skin component get one on the model, so a skin always has somewhere to go.
    if (skinMesh == nullptr) {
        engine::GameObject& model = animMgr != nullptr ? animMgr->Owner() : Owner();
        skinMesh = model.AddComponent<BodySkin>();
    }
    friendInfo.reset();
    isFriend = false;
}

void FriendAnimal::InitLv() {
    lv = DataManager::Instance().GetFriendInitLevel(PlayerData::Instance().PlayerLevel());
}

void FriendAnimal::SetLvData() {
    DataManager& data = DataManager::Instance();
    maxHp = static_cast<float>(data.GetFriendMaxHPValue(lv));
    SetCurHp(maxHp);
    ap = static_cast<float>(data.GetFriendAttackValue(lv));
    nextLvExp = data.GetAnimalCurLvNeedExp(lv);
}

void FriendAnimal::Upgrade() {
    if (lv >= DataManager::kMaxLevel) return;
    // The remainder is taken with the requirement of the level being left; SetLvData sets the
    // next one only afterwards, so repeated level-ups in one gain all subtract the same amount.
    // A loop up to the last level: a huge saved experience must not nest one call per level.
    const int need = nextLvExp;
    do {
        ++lv;
        m_exp = static_cast<int>(std::max<std::int64_t>(std::int64_t{m_exp} - need, INT32_MIN));
        SetLvData();
        PlayerEffects::Play("TX_Upgrade", kUpgradeEffectTime, &Owner());
    } while (need > 0 && m_exp >= need && lv < DataManager::kMaxLevel);
    if (friendInfo) friendInfo->curExp = m_exp;
    SyncRecord();
}

void FriendAnimal::RefreshLv() {
    if (!isFriend) EnemyAnimal::RefreshLv();
}

void FriendAnimal::OnLateUpdate(float dt) {
    if (!isActive) return;
    EnemyAnimal::OnLateUpdate(dt);
    if (!isFriend || curHp() >= maxHp) return;
    hpCT += dt;
    if (hpCT < kRegenPeriod) return;
    hpCT = 0.0f;
    SetCurHp(curHp() + maxHp * kRegenFraction);
}

void FriendAnimal::SetFSM() {
    fsm = std::make_unique<Machine>(this);
    fsm->RegisterState(std::make_unique<IdleState>());
    fsm->RegisterState(std::make_unique<PatrolState>());
    fsm->ChangeState(StateType::Idle);
}

void FriendAnimal::RegisterPlayer(Animal* player) {
    EnemyAnimal::RegisterPlayer(player);
    attackTarget = nullptr;
    attackTargetAnimal = nullptr;
}

void FriendAnimal::DoAttackAction() {
    if (attackTargetAnimal == nullptr || attackTargetAnimal->isDead || !attackTargetAnimal->isActive) {
        ChangeState(StateType::Wait);
        return;
    }
    // Keep striking while the target fights back or flees; a calmed target is left alone.
    auto* enemy = dynamic_cast<EnemyAnimal*>(attackTargetAnimal);
    if (enemy != nullptr &&
        (enemy->enemyAnimalType == EnemyAnimalType::Escape || enemy->curStateType == StateType::Chase ||
         enemy->curStateType == StateType::Attack)) {
        EnemyAnimal::DoAttackAction();
        return;
    }
    ChangeState(StateType::Follow);
}

void FriendAnimal::Dead() {
    if (!isFriend) {
        // An unrecruited recruitable creature dies like a neutral one; its machine has no Death
        // state of its own until it needs one.
        if (fsm != nullptr) RegisterIfAbsent<DeathState>(*fsm);
        EnemyAnimal::Dead();
        return;
    }
    if (followAnimal != nullptr) followAnimal->FriendDead(*this);
    ChangeState(StateType::Death);
    isDead = true;
    isFriend = false;
    if (hpSlider != nullptr) {
        HpSliderManager::Instance().RecyleHpSlider(hpSlider);
        hpSlider = nullptr;
    }
    MapManager::Instance().RecyleMapIcon(mapIcon);
    MissionCheckManager::Instance().MissionCheck(MissionType::Kill, id_int, 1);
}

void FriendAnimal::Reborn() {
    if (fsm != nullptr) {
        RegisterIfAbsent<IdleState>(*fsm);
        RegisterIfAbsent<PatrolState>(*fsm);
        fsm->ChangeState(StateType::Idle);
        for (StateType type : kCompanionStates)
            RemoveIfPresent(*fsm, type);
    }
    EnemyAnimal::Reborn();
}

void FriendAnimal::RebornLevel() {
    InitLv();
    SetLvData();
    m_exp = 0;
}

void FriendAnimal::WaitForRebornImmediate() {
    if (HasSpawnEntry()) {
        EnemyAnimal::WaitForRebornImmediate();
        return;
    }
    // Recreated from the save: no spawn point to come back to, so the body goes back to the pool
    // for good and leaves the population.
    isActive = false;
    Owner().SetActive(false);
    ReturnBodyToPool();
    if (AnimalMgr::HasInstance()) AnimalMgr::Instance().Forget(this);
}

void FriendAnimal::CheckPlayerDistance() {
    if (isFriend) return;
    if (PlayerCanRecruit()) {
        EnemyAnimal::CheckPlayerDistance();
        return;
    }
    isActive = false;
    Owner().SetActive(false);
}

void FriendAnimal::AddExp(int exp) {
    // Saturates: a companion near the largest int must not wrap to a negative experience.
    const std::int64_t sum = std::int64_t{CurExp()} + exp;
    SetCurExp(static_cast<int>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
}

void FriendAnimal::SetCurExp(int value) {
    m_exp = value;
    // A requirement of 0 (level beyond the table) would level up forever.
    if (nextLvExp > 0 && value >= nextLvExp && lv < DataManager::kMaxLevel) {
        Upgrade();
        if (friendInfo) friendInfo->level = lv;
        value = m_exp;
    }
    if (friendInfo) friendInfo->curExp = value;
    SyncRecord();
}

glm::vec3 FriendAnimal::GetFollowPos() const {
    if (followTarget == nullptr) return mTransform != nullptr ? mTransform->Position() : glm::vec3(0.0f);
    // Forward is +Z and right +X: slot 1 straight behind, slot 0 behind on the right, slot 2 on the left.
    const glm::vec3 left(-1.0f, 0.0f, 0.0f);
    const glm::vec3 back(0.0f, 0.0f, -1.0f);
    const glm::vec3 local =
        left * (static_cast<float>(friendIndex - 1) * kFormationSpacing) + back * kFormationSpacing;
    return followTarget->Position() + followTarget->Rotation() * local;
}

FriendDinosaurInfoParam FriendAnimal::MakeFriend(SelfAnimal& follow, int index,
                                                 const std::optional<FriendDinosaurInfoParam>& info) {
    if (isFriend) return friendInfo.value_or(FriendDinosaurInfoParam{});
    isFriend = true;
    friendIndex = index;
    followAnimal = &follow;
    followTarget = &follow.GetTransform();

    if (fsm != nullptr) {
        RegisterIfAbsent<WaitState>(*fsm);
        RegisterIfAbsent<DeathState>(*fsm);
        RegisterIfAbsent<AttackState>(*fsm);
        RegisterIfAbsent<ChaseState>(*fsm);
        RegisterIfAbsent<FollowState>(*fsm);
        fsm->ChangeState(StateType::Wait);
        RemoveIfPresent(*fsm, StateType::Idle);
        RemoveIfPresent(*fsm, StateType::Patrol);
    }

    FriendDinosaurInfoParam record;
    if (info) {
        record = *info;
        friendInfo = record;
        SetFollowPosImmediate();
        SetFriendSkin(friendIndex, info->skinId);
    } else {
        record.animalId = id_int;
        record.level = lv;
        record.curExp = 0;
        record.skinId = 1;
    }
    friendInfo = record;
    lv = record.level;
    SetCurExp(record.curExp);
    SetLvData();

    PlayerData& save = PlayerData::Instance();
    if (skinHandle != 0 && skinWorld == engine::World::Current())
        save.FriendSkinIdChange.Unsubscribe(skinHandle);
    skinHandle = save.FriendSkinIdChange.Subscribe(
        [this](int friendindex, int skinindex) { SetFriendSkin(friendindex, skinindex); });
    skinWorld = engine::World::Current();
    return *friendInfo;
}

void FriendAnimal::ChaseTarget(Animal* animal) {
    if (animal == attackTargetAnimal) return;
    attackTargetAnimal = animal;
    attackTarget = animal != nullptr ? &animal->GetTransform() : nullptr;
    ChangeDiffState(StateType::Chase);
}

void FriendAnimal::SetFollowPosImmediate() {
    if (mTransform == nullptr) return;
    glm::vec3 pos = GetFollowPos();
    engine::PhysicsWorld& physics = engine::World::Get().Physics();
    const std::uint32_t groundMask = engine::PhysicsWorld::LayerBit(engine::PhysicsWorld::kLayerGround);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    engine::RaycastHit hit;
    // A slot past the island's edge (the player stands at it): the companion comes to the
    // player's own place instead of over nothing.
    if (followTarget != nullptr &&
        !physics.Raycast(pos + glm::vec3(0.0f, kEdgeProbeUp, 0.0f), down, kEdgeProbeLength, groundMask, &hit,
                         engine::QueryTriggers::Ignore))
        pos = followTarget->Position();
    mTransform->SetPosition(pos);
    if (physics.Raycast(pos, down, kGroundRayLength, groundMask, &hit)) {
        float d = hit.distance;
        if (d < kGroundClearance) d -= kGroundClearance;
        pos.y -= d - kGroundClearance;
    } else if (physics.Raycast(pos + glm::vec3(0.0f, kGroundRayLength, 0.0f), down, kGroundRayLength,
                               groundMask, &hit)) {
        // The slot lies inside rising ground (uphill of the player): stand on the ground above it
        // rather than 0.1 higher inside the hill.
        pos.y = hit.point.y + kGroundClearance;
    } else {
        pos.y += 2.0f * kGroundClearance;
    }
    mTransform->SetPosition(pos);
    if (fsm != nullptr) fsm->ChangeState(StateType::Wait);
}

void FriendAnimal::SetFriendSkin(int friendindex, int skinindex) {
    if (!isFriend || friendindex != friendIndex) return;
    if (skinMesh != nullptr) skinMesh->SetMaterialPath(kSkinMaterialPrefix + std::to_string(skinindex));
    if (friendInfo) friendInfo->skinId = skinindex;
    SyncRecord();
}

void FriendAnimal::SyncRecord() {
    if (!isFriend || !friendInfo || friendIndex < 0 || friendIndex >= SelfAnimal::kFriendSlots) return;
    auto& slot = PlayerData::Instance().GetFriends()[static_cast<std::size_t>(friendIndex)];
    // A fresh recruit's slot is filled by the player right after MakeFriend answers.
    if (!slot || slot->animalId != friendInfo->animalId) return;
    slot->level = friendInfo->level;
    slot->curExp = friendInfo->curExp;
    slot->skinId = friendInfo->skinId;
}

bool FriendAnimal::PlayerCanRecruit() const {
    const SelfAnimal* player = PlayerAnimal();
    return player != nullptr && player->IsCanMakeFriend();
}

void FriendAnimal::ReturnBodyToPool() {
    ResourcesManager::Instance().RecyclePoolAnimale(&Owner());
}

}  // namespace game
