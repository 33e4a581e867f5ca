/*
 * Runs the player's gauges, timers, attacks and companion slots. Gauge changes go through the
 * SetCur setters, except for the experience Upgrade takes off itself; a setter stores the value,
 * tells subscribers and starts what follows, so emptied health leads to Dead and enough experience
 * to Upgrade. OnLateUpdate drives those setters from the timers and looks for something to
 * recruit, eat or drink, while Eat and MakeFriend search again when they run. The searches share
 * detectObjList, so one result must be used up before the next search. Init has to come first, as
 * it loads the ranges and maxima, builds the hit callbacks and restores saved companions.
 */
#include "game/player/SelfAnimal.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/data/DataManager.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/SelfAnimalData.h"
#include "game/player/CameraController.h"
#include "game/player/CharacterMgr.h"
#include "game/player/CreatureLinks.h"
#include "game/player/PlayerEffects.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Seconds per point lost: a hunger gauge of 100 lasts 500 s.
constexpr float kHungerPeriod = 5.0f;
constexpr float kThirstPeriod = 5.0f;
// Seconds without spending before regeneration starts; the first gain then needs one more
// kEnergyPeriod, so it comes about 4 s after the last spend.
constexpr float kEnergyDelay = 3.0f;
constexpr float kEnergyPeriod = 1.0f;
constexpr float kEnergyGain = 15.0f;
constexpr float kStarvePeriod = 1.0f;
// Fraction of maxHp added per starving second, hence negative: from full health 100 goes to 70,
// 40, 10, and the fourth step empties it.
constexpr float kStarveLoss = -0.3f;
constexpr float kHpPeriod = 10.0f;
// Fraction of maxHp regained every kHpPeriod seconds without a loss.
constexpr float kHpGain = 0.1f;
constexpr float kShakeLow = -0.07f;
constexpr float kShakeHigh = 0.1f;

glm::vec3 Down() {
    return glm::vec3(0.0f, -1.0f, 0.0f);
}

// Accepts null and answers null for objects that are not prey, so callers can pass search results
// straight in.
IPreyCreature* PreyOf(engine::Collider* collider) {
    return collider != nullptr ? collider->Owner().GetComponent<IPreyCreature>() : nullptr;
}

}  // namespace

void SelfAnimal::SetCurHunger(float value) {
    m_Hunger = std::clamp(value, 0.0f, maxHunger);
    HungerChangeAction.Invoke(m_Hunger, maxHunger);
    // Starvation stops only when both gauges hold something; eating while thirst is still 0 must
    // not restart the countdown to the next loss.
    if (m_Hunger != 0.0f && m_Thirsty != 0.0f) hpReduceCT = 0.0f;
}

void SelfAnimal::SetCurThirsty(float value) {
    m_Thirsty = std::clamp(value, 0.0f, maxThirsty);
    ThirstyChangeAction.Invoke(m_Thirsty, maxThirsty);
    if (m_Hunger != 0.0f && m_Thirsty != 0.0f) hpReduceCT = 0.0f;
}

void SelfAnimal::SetCurEnergy(float value) {
    // Any spend restarts the regeneration delay.
    if (value < m_Energy) {
        // Both timers go back, so the full delay applies again. Regeneration raises the value and
        // skips this, which lets gains follow each other every second.
        energyCT = 0.0f;
        energyReduceCT = 0.0f;
    }
    // Overspending is absorbed: 10 energy minus a cost of 15 is stored as 0.
    m_Energy = std::clamp(value, 0.0f, maxEnergy);
    EnergyChangeAction.Invoke(m_Energy, maxEnergy);
}

void SelfAnimal::SetCurHp(float value) {
    // Compared before the base class stores the new value; afterwards a loss could no longer be
    // told from a gain. A loss restarts the wait for natural healing.
    if (value < m_Hp) hpCT = 0.0f;
    Animal::SetCurHp(value);
    HpChangeAction.Invoke(m_Hp, maxHp);
    // Only the first write that empties health ends the game.
    if (m_Hp <= 0.0f && !isDead) Dead();
}

void SelfAnimal::SetCurExp(float value) {
    m_exp = value;
    ExpChangeAction.Invoke(m_exp, nextLvExp);
    // A requirement of 0 (broken table) would level up forever.
    if (nextLvExp > 0.0f && m_exp >= nextLvExp && lv < DataManager::kMaxLevel) Upgrade();
    // Runs after Upgrade, so the remainder is saved and not the amount before levelling. The
    // fraction is dropped: 12.7 is saved as 12 while m_exp keeps 12.7.
    PlayerData::Instance().SetPlayerExp(engine::TruncToInt(m_exp));
}

void SelfAnimal::SetIsInWater(bool value) {
    // Subscribers are called on a change only, and before the store: they must use the argument,
    // as isInWater() still answers the old state.
    if (value != m_isInWater) animalInWaterChange.Invoke(value);
    m_isInWater = value;
}

void SelfAnimal::Init(int animalId) {
    Animal::Init(animalId);
    // The table lookups in SetData use this text form of the id, so it must be set before them.
    id = std::to_string(animalId);
    // The lists are emptied before SetData writes the gauges, so those first values reach no
    // subscriber. Whoever subscribes after Init has to read the current values once.
    animalInWaterChange.Clear();
    HungerChangeAction.Clear();
    ThirstyChangeAction.Clear();
    EnergyChangeAction.Clear();
    HpChangeAction.Clear();
    ExpChangeAction.Clear();
    // Built once and kept as members, because DetectAttackEnemy passes their addresses on. Both
    // capture this, so the object must stay where it is.
    if (!retargetAction) retargetAction = [this](Animal& target) { SetFriendAttackTarget(&target); };
    if (!killExpAction) {
        killExpAction = [this](Animal& target) {
            auto* prey = target.Owner().GetComponent<IPreyCreature>();
            if (prey == nullptr) return;
            const float exp = prey->KillExp();
            SetCurExp(curExp() + exp);
            AddFriendExp(static_cast<int>(exp));
        };
    }
    SetData();
    InitFriend();
}

void SelfAnimal::SetData() {
    RefreshProperty();
    // Needed before SetCurExp, which compares against it. Saved experience that already reaches
    // the requirement levels up right here, during loading.
    nextLvExp = static_cast<float>(DataManager::Instance().GetAnimalCurLvNeedExp(lv));
    SetCurExp(static_cast<float>(PlayerData::Instance().PlayerExp()));

    const GameScriptableObj& tuning = GameScriptableObj::Instance();
    walkSpeed = tuning.walkSpeed;
    runSpeed = tuning.runSpeed;
    rotateSpeed = tuning.rotateSpeed;

    SelfAnimalData& table = SelfAnimalData::Instance();
    attackRange = table.GetAttackRange(id);
    attackAngle = table.GetAttackAngle(id);
    yellRange = table.GetYellRange(id);
    dizzyRange = table.GetDizzyRange(id);
    skill1Range = table.GetSkill1Range(id);
    skill1Angle = table.GetSkill1Angle(id);
    skill1Ap = table.GetSkill1Ap(id);
    skill2Range = table.GetSkill2Range(id);
    skill2Angle = table.GetSkill2Angle(id);
    skill2Ap = table.GetSkill2Ap(id);
    maxHunger = table.GetHunger(id);
    maxThirsty = table.GetThirsty(id);
    // The maxima must be loaded first, since the setters clamp to them; with a maximum still at 0
    // the gauge would stay empty.
    SetCurHunger(maxHunger);
    SetCurThirsty(maxThirsty);

    hungerCT = thirstyCT = energyCT = energyReduceCT = hpReduceCT = hpCT = 0.0f;
}

// Each maximum is set before its gauge is filled, so that the new limit applies. The values depend
// on lv, which must be up to date when this is called.
void SelfAnimal::RefreshProperty() {
    DataManager& formulas = DataManager::Instance();
    ap = static_cast<float>(formulas.GetSelfAttackValue(lv));
    maxHp = static_cast<float>(formulas.GetSelfMaxHpValue(lv));
    SetCurHp(maxHp);
    maxEnergy = static_cast<float>(formulas.GetSelfMaxEnergyValue());
    SetCurEnergy(maxEnergy);
}

// Every timer is set to 0 when it fires instead of keeping the excess, so a long frame gives one
// step at most: a dt of 12 s costs one point of hunger, not two.
void SelfAnimal::OnLateUpdate(float dt) {
    detectEatCount += dt;
    if (detectEatCount >= kDetectPeriod) {
        detectEatCount = 0.0f;
        DetectWater();
        // The order gives recruiting precedence over eating, and eating over drinking. A check
        // that is not reached sends no button state in that pass.
        if (!DetectMakeFriend() && !DetectEatEnemy()) DetectCanDrink();
    }
    if (curHunger() > 0.0f) {
        hungerCT += dt;
        if (hungerCT >= kHungerPeriod) {
            hungerCT = 0.0f;
            SetCurHunger(curHunger() - 1.0f);
        }
    }
    if (curThirsty() > 0.0f) {
        thirstyCT += dt;
        if (thirstyCT >= kThirstPeriod) {
            thirstyCT = 0.0f;
            SetCurThirsty(curThirsty() - 1.0f);
        }
    }
    if (curEnergy() < maxEnergy) {
        // energyReduceCT counts the delay and then stays at its limit; energyCT counts the seconds
        // between gains. With a maximum of 100, 70 becomes 85 and then 100.
        if (energyReduceCT < kEnergyDelay) {
            energyReduceCT += dt;
        } else {
            energyCT += dt;
            if (energyCT >= kEnergyPeriod) {
                energyCT = 0.0f;
                SetCurEnergy(curEnergy() + kEnergyGain);
            }
        }
    }
    // The exact comparison works because the setters clamp to exactly 0.
    if (curHunger() == 0.0f || curThirsty() == 0.0f) {
        hpReduceCT += dt;
        if (hpReduceCT >= kStarvePeriod) {
            hpReduceCT = 0.0f;
            SetCurHp(curHp() + maxHp * kStarveLoss);
        }
    }
    // Each starvation loss sets hpCT back through SetCurHp, so no healing step comes while the
    // one-second losses go on.
    if (curHp() < maxHp) {
        hpCT += dt;
        if (hpCT >= kHpPeriod) {
            hpCT = 0.0f;
            SetCurHp(curHp() + maxHp * kHpGain);
        }
    }
}

void SelfAnimal::Upgrade() {
    PlayerData& save = PlayerData::Instance();
    if (save.PlayerLevel() >= DataManager::kMaxLevel) return;
    // One level, then one more for as long as the remainder still reaches the requirement of the
    // level the gain started from (the new requirement is set only after the last one), up to the
    // last level. A loop: a huge saved experience must not nest one call per level.
    const float need = nextLvExp;
    int levels = 0;
    do {
        // The saved level goes up before the event, so that creatures refreshing themselves can
        // read the new one from PlayerData.
        save.SetPlayerLevel(save.PlayerLevel() + 1);
        RefreshAllAnimalLv.Invoke();
        Animal::Upgrade();
        RefreshProperty();
        ++levels;
        // Written directly, as SetCurExp would call Upgrade again. With a need of 100 and 250
        // experience, the loop leaves 150, then 50, and stops after two levels.
        m_exp -= need;
        ExpChangeAction.Invoke(m_exp, nextLvExp);
    } while (need > 0.0f && m_exp >= need && save.PlayerLevel() < DataManager::kMaxLevel);
    save.SetPlayerExp(engine::TruncToInt(m_exp));
    nextLvExp = static_cast<float>(DataManager::Instance().GetAnimalCurLvNeedExp(lv));
    // Runs after nextLvExp is renewed, so subscribers find the new requirement. The report carries
    // the final saved level each time: going from 5 to 7 reports 7 twice.
    for (int i = 0; i < levels; ++i) {
        SetCurHunger(maxHunger);
        SetCurThirsty(maxThirsty);
        PlayerEffects::PlayOnBody("TX_Upgrade", 1.0f, *BodyObject());
        LevelUpReported.Invoke(save.PlayerLevel());
    }
}

void SelfAnimal::Dead() {
    Animal::Dead();
    // Set before CharacterMgr and the subscribers are told, so that a health write made by them
    // does not start Dead a second time.
    isDead = true;
    if (CharacterMgr* character = Owner().GetComponent<CharacterMgr>()) character->Dead();
    DeadEvent.Invoke();
}

void SelfAnimal::Reborn() {
    Animal::Reborn();
    // Cleared along with the refill, because BeAttack ignores hits and SetCurHp starts no death
    // while it is set.
    isDead = false;
    SetCurHp(maxHp);
    SetCurEnergy(maxEnergy);
    SetCurHunger(maxHunger);
    SetCurThirsty(maxThirsty);
    // Releases a movement lock left by an action clip whose end event did not arrive.
    isForceStopMove = false;
}

// Moving the centre back shortens the reach ahead: a search of radius 3 around this point extends
// 2 units in front of the pivot.
glm::vec3 SelfAnimal::GetDetectPos() const {
    const engine::Transform& t = GetTransform();
    return t.Position() - t.Forward();
}

// The callbacks passed by the caller are ignored. Every hit goes out with the members built in
// Init, so companions join in on the target and kills give experience.
void SelfAnimal::DetectAttackEnemy(float range, float angle, float damage, const AnimalAction*,
                                   const AnimalAction*) {
    Animal::DetectAttackEnemy(range, angle, damage, &retargetAction, &killExpAction);
}

// Answers true only for the hit that empties health; later hits on the dead player answer false.
// Companions turn on the attacker only if the player survives.
bool SelfAnimal::BeAttack(float damage, Animal* attacker) {
    if (isDead) return false;
    Animal::BeAttack(damage, attacker);
    ShowPopUp(SelfPopUp::BeDamage, damage);
    BeAttackEffect.Invoke();
    if (curHp() <= 0.0f) return true;
    SetFriendAttackTarget(attacker);
    return false;
}

// A short ray straight down on the water layer alone; only hit or no hit matters, so no hit
// details are requested.
void SelfAnimal::DetectWater() {
    const bool hit = engine::World::Get().Physics().Raycast(GetTransform().Position(), Down(),
                                                            kWaterRayLength, 1u << kWaterLayer, nullptr);
    SetIsInWater(hit);
}

bool SelfAnimal::DetectMakeFriend() {
    const bool found = IsCanMakeFriend() && FindRecruit() != nullptr;
    MakeFriendBtnState.Invoke(found);
    return found;
}

bool SelfAnimal::DetectEatEnemy() {
    const bool found = FindEdible() != nullptr;
    EatBtnState.Invoke(found);
    return found;
}

bool SelfAnimal::DetectCanDrink() {
    const engine::Transform& t = GetTransform();
    engine::RaycastHit hit;
    // The ray starts ahead of the body, so the player can drink while standing on the shore.
    // Ground is in the mask too, and a hit tagged Terrain means no water.
    const bool any = engine::World::Get().Physics().Raycast(t.Position() + t.Forward() * kDrinkRayAhead,
                                                            Down(), kDrinkRayLength,
                                                            (1u << kWaterLayer) | (1u << kGroundLayer), &hit);
    const bool water = any && hit.collider != nullptr && !hit.collider->Owner().CompareTag("Terrain");
    DrinkBtnState.Invoke(water);
    return water;
}

// Candidates are gathered around GetDetectPos, but the sector is measured from the real position
// and facing. The first match in search order is taken, not the nearest.
IPreyCreature* SelfAnimal::FindEdible() {
    const int count = OverlapAttackLayer(GetDetectPos(), attackRange, kCreatureLayer);
    const glm::vec3 own = GetTransform().Position();
    const glm::vec3 fwd = GetTransform().Forward();
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = detectObjList[static_cast<std::size_t>(i)];
        if (collider == nullptr ||
            !InSector(own, collider->GetTransform().Position(), fwd, 2.0f * attackAngle))
            continue;
        IPreyCreature* prey = PreyOf(collider);
        if (prey != nullptr && prey->CanBeEat()) return prey;
    }
    return nullptr;
}

// Searches the player's own layer, unlike FindEdible, and tells wild candidates by their tag. The
// object must also offer ICompanion and agree to be recruited.
ICompanion* SelfAnimal::FindRecruit() {
    const glm::vec3 own = GetTransform().Position();
    const int count = OverlapAttackLayer(own, attackRange, Owner().Layer());
    const glm::vec3 fwd = GetTransform().Forward();
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = detectObjList[static_cast<std::size_t>(i)];
        if (collider == nullptr || !collider->Owner().CompareTag("EnemyAnimal")) continue;
        if (!InSector(own, collider->GetTransform().Position(), fwd, 2.0f * attackAngle)) continue;
        auto* companion = collider->Owner().GetComponent<ICompanion>();
        if (companion != nullptr && companion->CanMakeFriend()) return companion;
    }
    return nullptr;
}

void SelfAnimal::Attack() {
    SetCurEnergy(curEnergy() - kAttackEnergy);
    Animal::Attack();
}

// Searches again, since the prey found by the last periodic check may have moved or been eaten;
// without prey nothing happens.
void SelfAnimal::Eat() {
    IPreyCreature* prey = FindEdible();
    if (prey == nullptr) return;
    auto* animal = dynamic_cast<Animal*>(prey);
    MissionCheck.Invoke(MissionType::Eat, animal != nullptr ? animal->id_int : 0, 1);
    // The rewards are read before BeEat, so they do not depend on what that call does to the
    // creature.
    const float hunger = prey->RecoverHunger();
    const float exp = prey->EatExp();
    SetCurHunger(curHunger() + hunger);
    SetCurHp(curHp() + maxHp * prey->RecoverHp());
    SetCurExp(curExp() + exp);
    // Companions get whole points only: of 12.7 experience the player receives 12.7 and each
    // companion 12.
    AddFriendExp(static_cast<int>(exp));
    prey->BeEat();
    ShowPopUp(SelfPopUp::Hunger, hunger);
    ShowPopUp(SelfPopUp::Exp, exp);
}

void SelfAnimal::Drink() {
    SetCurThirsty(curThirsty() + kDrinkThirst);
    // The text repeats kDrinkThirst by hand, so both must change together. It shows the nominal
    // amount even when the gauge was nearly full.
    PopUpTip.Invoke(SelfPopUp::Thirsty, "30", GetTransform().Position());
}

void SelfAnimal::ShakeCamera(float time) {
    if (CameraController::Instance() != nullptr)
        CameraController::Instance()->ActiveShake(time, kShakeLow, kShakeHigh);
}

// Stuns prey within dizzyRange and then calls BeYell on prey within yellRange; a creature inside
// both gets both calls. The first loop must finish before the second search refills detectObjList.
void SelfAnimal::Yell() {
    ShakeCamera(1.0f);
    SetCurEnergy(curEnergy() - kYellEnergy);
    const glm::vec3 own = GetTransform().Position();
    int count = OverlapAttackLayer(own, dizzyRange, kCreatureLayer);
    for (int i = 0; i < count; ++i) {
        if (IPreyCreature* prey = PreyOf(detectObjList[static_cast<std::size_t>(i)])) prey->Dizzy();
    }
    count = OverlapAttackLayer(own, yellRange, kCreatureLayer);
    for (int i = 0; i < count; ++i) {
        if (IPreyCreature* prey = PreyOf(detectObjList[static_cast<std::size_t>(i)])) prey->BeYell();
    }
}

// skill1Ap multiplies the attack value: 1.5 with an ap of 40 deals 60. The energy is spent whether
// or not anything is hit, and too little energy is not refused here.
void SelfAnimal::Skill1() {
    ShakeCamera(0.5f);
    SetCurEnergy(curEnergy() - kSkill1Energy);
    DetectAttackEnemy(skill1Range, skill1Angle, skill1Ap * ap);
}

void SelfAnimal::Skill2() {
    ShakeCamera(0.5f);
    SetCurEnergy(curEnergy() - kSkill2Energy);
    DetectAttackEnemy(skill2Range, skill2Angle, skill2Ap * ap);
}

void SelfAnimal::MakeFriend() {
    // Checked again because the button state can be half a second old.
    if (!IsCanMakeFriend()) {
        MakeFriendBtnState.Invoke(false);
        return;
    }
    ICompanion* companion = FindRecruit();
    if (companion == nullptr) return;
    const int slot = GetEmptyFriendIndex();
    if (slot < 0) return;  // no free slot: the recruit is refused
    // An empty record marks a new recruit; InitFriend passes the saved one instead. The returned
    // record is stored under the same slot, which keeps save and live list in step.
    const FriendDinosaurInfoParam record = companion->MakeFriend(*this, slot, std::nullopt);
    PlayerData::Instance().AddFriend(slot, record);
    friendAnimalList[static_cast<std::size_t>(slot)] = companion;
    ++friendCount;
}

void SelfAnimal::PlayAttackEffect() {
    PlayerEffects::PlayOnBody("TX_Hit_Self", 0.6f, *BodyObject());
}

// Level 4 allows one companion, level 9 two and level 10 three. The top value must not exceed
// kFriendSlots.
int SelfAnimal::AllowedFriends(int level) {
    if (level < 3) return 0;
    if (level < 5) return 1;
    if (level < 10) return 2;
    return 3;
}

bool SelfAnimal::IsCanMakeFriend() const {
    return friendCount < AllowedFriends(lv);
}

void SelfAnimal::InitFriend() {
    // Restores companions once only; a second Init keeps the living ones instead of spawning them
    // again.
    if (friendsData != nullptr) return;
    friendsData = &PlayerData::Instance().GetFriends();
    friendAnimalList.fill(nullptr);
    friendCount = 0;
    for (int slot = 0; slot < kFriendSlots; ++slot) {
        const auto& record = (*friendsData)[static_cast<std::size_t>(slot)];
        if (!record || record->animalId <= 0) continue;
        // Counted before spawning, so a saved companion uses up its place even when no spawner is
        // set or none could be created.
        ++friendCount;
        if (companionSpawner == nullptr) continue;
        ICompanion* companion = companionSpawner->CreateFriendAnimal(record->animalId);
        if (companion == nullptr) continue;
        companion->MakeFriend(*this, slot, record);
        friendAnimalList[static_cast<std::size_t>(slot)] = companion;
    }
}

// Goes by the saved records, not the live pointers: a slot whose companion failed to spawn still
// counts as taken.
int SelfAnimal::GetEmptyFriendIndex() const {
    for (int slot = 0; slot < kFriendSlots; ++slot) {
        if (friendsData == nullptr) return slot;
        const auto& record = (*friendsData)[static_cast<std::size_t>(slot)];
        if (!record || record->animalId <= 0) return slot;
    }
    engine::Log::Error("Wrong Index! Check It.");
    return -1;
}

// Frees the slot in the live list and in the save. Each call with a valid slot lowers friendCount,
// so a death must be reported once.
void SelfAnimal::FriendDead(ICompanion& companion) {
    const int slot = companion.FriendIndex();
    if (slot < 0 || slot >= kFriendSlots) return;
    friendAnimalList[static_cast<std::size_t>(slot)] = nullptr;
    if (friendsData != nullptr) (*friendsData)[static_cast<std::size_t>(slot)].reset();
    --friendCount;
    PlayerData::Instance().RemoveFriend(slot);
}

void SelfAnimal::SetFriendAttackTarget(Animal* animal) {
    for (ICompanion* companion : friendAnimalList)
        if (companion != nullptr) companion->ChaseTarget(animal);
}

void SelfAnimal::AddFriendExp(int exp) {
    for (ICompanion* companion : friendAnimalList)
        if (companion != nullptr) companion->AddExp(exp);
}

void SelfAnimal::ResetFriendPos() {
    for (ICompanion* companion : friendAnimalList)
        if (companion != nullptr) companion->SetFollowPosImmediate();
}

void SelfAnimal::AddBloodForAll() {
    for (ICompanion* companion : friendAnimalList)
        if (companion != nullptr) companion->FillHp();
    SetCurHp(maxHp);
}

// Never answers null, which lets the effect calls dereference the result directly.
engine::GameObject* SelfAnimal::BodyObject() {
    CharacterMgr* character = Owner().GetComponent<CharacterMgr>();
    if (character == nullptr || character->SelfAnimalTrans() == nullptr) return &Owner();
    return &character->SelfAnimalTrans()->Owner();
}

void SelfAnimal::ShowPopUp(SelfPopUp kind, float value) {
    PopUpTip.Invoke(kind, engine::FormatGeneral(value), GetTransform().Position());
}

}  // namespace game
