/*
 * Ties the player's root components to a body taken from the animal pool, then drives them by
 * frame. Init must run after the components exist: it places the root, gets the body, and passes
 * the body's Animator and event handler to the managers on the root. Physics steps go on to
 * MoveMgr, while the late update advances clips, the run timer and the ambient effects. The action
 * methods share one pattern: check SelfAnimal's state, start a clip through AnimatorMgr, then play
 * an effect on the body.
 */
#include "game/player/CharacterMgr.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "game/audio/AudioManager.h"
#include "game/core/ResourcesManager.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/data/SettingData.h"
#include "game/data/tables/SelfAnimalData.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/BodySkin.h"
#include "game/player/MoveMgr.h"
#include "game/player/PlayerEffects.h"
#include "game/player/SelfAnimal.h"
#include "game/player/SelfAnimatorEventMgr.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

namespace {

constexpr float kRunTime = 5.0f;
constexpr float kRunEnergy = 20.0f;
constexpr float kScenePsPeriod = 20.0f;
constexpr float kAttackEnergy = 3.0f;
// Drops the body so its feet meet the capsule's bottom: the capsule is 2.0 tall and centred at
// 0.27, and 0.27 - 1.0 = -0.73.
const glm::vec3 kBodyOffset{0.0f, -0.73f, 0.0f};
constexpr const char* kSkinMaterialPrefix = "SkinMaterial/Bawanglong/tiranosaurus";

}  // namespace

CharacterMgr::~CharacterMgr() {
    SceneInstance<CharacterMgr>::Release(this);
}

void CharacterMgr::Awake() {
    SceneInstance<CharacterMgr>::Set(this);
    FindParts();
}

// Runs from both Awake and Init. Pointers already found are kept, so the second call fills in just
// the parts that were still absent at the first.
void CharacterMgr::FindParts() {
    engine::GameObject& root = Owner();
    if (moveMrg == nullptr) moveMrg = root.GetComponent<MoveMgr>();
    if (animMrg == nullptr) animMrg = root.GetComponent<AnimatorMgr>();
    if (charater == nullptr) charater = root.GetComponent<engine::CharacterController>();
    if (selfAnimal == nullptr) selfAnimal = root.GetComponent<SelfAnimal>();
}

void CharacterMgr::OnDestroy() {
    // The skin handler captures this, so it has to be removed before the component goes.
    // HasInstance is asked first because PlayerData may already be gone at teardown.
    if (PlayerData::HasInstance() && skinChangeHandle != 0)
        PlayerData::Instance().PlayerSkinIdChange.Unsubscribe(skinChangeHandle);
    skinChangeHandle = 0;
    SceneInstance<CharacterMgr>::Release(this);
}

// Goes through the controller when there is one and writes the transform otherwise, the same
// choice MoveMgr::FixedUpdateFrame makes for its steps.
void CharacterMgr::MoveRootTo(const glm::vec3& position) {
    if (charater != nullptr) {
        charater->SetPosition(position);
    } else {
        GetTransform().SetPosition(position);
    }
}

engine::GameObject* CharacterMgr::SpawnBody(const std::string& prefabName) {
    return ResourcesManager::Instance().LoadPoolAnimal(prefabName, &Owner());
}

void CharacterMgr::Init() {
    FindParts();
    PlayerData& save = PlayerData::Instance();
    const glm::vec3 quitPos = save.lastQuitPos();
    // A saved position of exactly zero counts as "none saved", and the root stays where it was
    // built.
    if (quitPos != glm::vec3(0.0f)) MoveRootTo(quitPos);

    // A body from an earlier Init is kept, so a repeated call does not take a second one from the
    // pool.
    if (selfAnimalTrans == nullptr) {
        const std::string prefabName = SelfAnimalData::Instance().GetPrefabName("1");
        engine::GameObject* body = SpawnBody(prefabName);
        // A missing body is logged and setup goes on; the code below passes null for the body's
        // parts, and effects fall back to the root.
        if (body == nullptr) {
            engine::Log::Error("CHARACTER: no body \"" + prefabName + "\"; the player has no body");
        } else {
            selfAnimalTrans = &body->GetTransform();
        }
    }
    if (selfAnimalTrans != nullptr) {
        selfAnimalTrans->SetLocalPosition(kBodyOffset);
        selfAnimalTrans->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        selfAnimalTrans->SetLocalScale(glm::vec3(1.0f) * GameScriptableObj::Instance().modelScale);
    }

    // Comes after the spawn because SetSkin without a body stores the path and does nothing more.
    SetSkin(save.PlayerSkinId());
    // Drops the earlier subscription first, so a repeated Init does not apply each skin change
    // twice.
    if (skinChangeHandle != 0) save.PlayerSkinIdChange.Unsubscribe(skinChangeHandle);
    skinChangeHandle = save.PlayerSkinIdChange.Subscribe([this](int index) { SetSkin(index); });

    if (selfAnimal != nullptr) selfAnimal->Init(1);
    // The Animator and the event handler sit on the spawned body, unlike the other managers, which
    // FindParts takes from the root.
    engine::GameObject* body = selfAnimalTrans != nullptr ? &selfAnimalTrans->Owner() : nullptr;
    animEventMgr = body != nullptr ? body->GetComponent<SelfAnimatorEventMgr>() : nullptr;
    if (animEventMgr != nullptr) animEventMgr->Init(selfAnimal);
    if (animMrg != nullptr) animMrg->Init(body != nullptr ? body->GetComponent<engine::Animator>() : nullptr);
    if (moveMrg != nullptr) moveMrg->Init(this, animMrg, selfAnimal);
    runCT = 0.0f;
    if (selfAnimal != nullptr)
        selfAnimal->animalInWaterChange.Subscribe([this](bool state) { ChangeWaterPS(state); });
}

void CharacterMgr::SetSkin(int index) {
    // The index is appended as plain digits, so index 3 gives
    // "SkinMaterial/Bawanglong/tiranosaurus3".
    skinMaterialPath = kSkinMaterialPrefix + std::to_string(index);
    if (selfAnimalTrans == nullptr) return;
    BodySkin* skin = selfAnimalTrans->Owner().GetComponent<BodySkin>();
    if (skin == nullptr) skin = selfAnimalTrans->Owner().AddComponent<BodySkin>();
    skin->SetMaterialPath(skinMaterialPath);
}

void CharacterMgr::FixedUpdateFrame(float fixdt) {
    if (selfAnimal == nullptr || selfAnimal->isDead) return;
    if (moveMrg != nullptr) moveMrg->FixedUpdateFrame(fixdt);
}

void CharacterMgr::LateUpdateFrame(float dt) {
    // The body's clips (and their events) advance here, once per frame.
    if (animMrg != nullptr) animMrg->UpdateAnimator(dt);
    // The death check stands after the animator update, so the death clip can still play; the
    // timers below pause while the player is dead.
    if (selfAnimal == nullptr || selfAnimal->isDead) return;
    selfAnimal->OnLateUpdate(dt);
    if (isRunning) {
        runCT += dt;
        // A run lasts 5 seconds of frame time whether or not the joystick is held. Run refuses to
        // start another until this clears isRunning.
        if (runCT >= kRunTime) {
            runCT = 0.0f;
            isRunning = false;
            StopRunSmoke();
        }
    }
    // The splashes stay on the surface as the water deepens under the wading body.
    if (haswaterps && selfAnimalTrans != nullptr) PlayerEffects::FollowWater(selfAnimalTrans->Owner());
    scenePsTC += dt;
    // The timer runs at every quality level, but PlayScenePS shows something at High alone. Each
    // effect is given 10 seconds out of the 20-second period.
    if (scenePsTC >= kScenePsPeriod) {
        scenePsTC = 0.0f;
        PlayScenePS();
    }
}

bool CharacterMgr::IsHighQuality() const {
    return SettingData::Instance().QualityLevel() == DevicesQualityLevel::High;
}

void CharacterMgr::PlayOnBody(const char* name, float recycleTime) {
    PlayerEffects::PlayOnBody(name, recycleTime,
                              selfAnimalTrans != nullptr ? selfAnimalTrans->Owner() : Owner());
}

void CharacterMgr::PlayScenePS() {
    if (!IsHighQuality()) return;
    // A draw above 0.5 picks the dandelions; exactly 0.5 or less picks the glowworms.
    const float draw = engine::World::Get().GetRandom().Value();
    PlayOnBody(draw > 0.5f ? "TX_Dandelion" : "TX_Glowworm", 10.0f);
}

void CharacterMgr::PlayRunSmoke() {
    // Run, OnMoveStart and ChangeWaterPS can each ask for smoke during one run; runSmoke keeps
    // those calls from stacking copies.
    if (!IsHighQuality() || !isRunning || runSmoke) return;
    runSmoke = true;
    noRecycleSmoke = true;
    PlayOnBody("TX_Run_Smoke", 5.0f);
}

// MoveMgr::OnMove calls this on every joystick update that is not a forward run. noRecycleSmoke
// being true means a recycle is still worth trying, which spares the pool a repeated search.
void CharacterMgr::StopRunSmoke() {
    // Once a stop finds nothing, further stops wait for the next PlayRunSmoke.
    if (!noRecycleSmoke) return;
    runSmoke = false;
    noRecycleSmoke = PlayerEffects::TryRecycle("TX_Run_Smoke");
}

void CharacterMgr::ChangeWaterPS(bool state) {
    if (state) {
        if (!IsHighQuality()) return;
        // The splash starts only for a moving body and when haswaterps is not yet set, so the flag
        // must be raised after this test. Its time of -1 goes with the recycle by name in the
        // other branch.
        if (moveMrg != nullptr && moveMrg->IsMoving() && !haswaterps) PlayOnBody("TX_Water", -1.0f);
        StopRunSmoke();
        haswaterps = true;
    } else {
        // Not tied to quality, so a splash begun at High still ends after the setting is lowered.
        // PlayRunSmoke then brings the smoke back if a run is still going.
        PlayerEffects::TryRecycle("TX_Water");
        PlayRunSmoke();
        haswaterps = false;
    }
}

void CharacterMgr::Attack() {
    // Energy is a threshold here and is not deducted: 2.9 refuses the attack, 3.0 lets it through.
    if (selfAnimal == nullptr || selfAnimal->isForceStopMove || selfAnimal->curEnergy() < kAttackEnergy)
        return;
    if (animMrg != nullptr) animMrg->DoAttack();
}

void CharacterMgr::Eat() {
    if (selfAnimal == nullptr || selfAnimal->isForceStopMove) return;
    if (animMrg != nullptr) animMrg->DoEat();
}

void CharacterMgr::Drink() {
    if (selfAnimal == nullptr || selfAnimal->isForceStopMove) return;
    if (animMrg != nullptr) animMrg->DoDrink();
}

void CharacterMgr::MakeFriend() {
    if (selfAnimal == nullptr || selfAnimal->isForceStopMove) return;
    selfAnimal->MakeFriend();
}

bool CharacterMgr::Yell() {
    if (selfAnimal == nullptr || selfAnimal->isForceStopMove) return false;
    if (animMrg != nullptr) animMrg->DoYell();
    PlayOnBody("TX_yell_Smoke", 1.8f);
    return true;
}

bool CharacterMgr::Run() {
    // Exactly 20 energy is enough and leaves 0. A refused call costs nothing and does not restart
    // the timer.
    if (selfAnimal == nullptr || selfAnimal->curEnergy() < kRunEnergy || isRunning) return false;
    // Must be set before PlayRunSmoke, which returns at once while isRunning is false.
    isRunning = true;
    runCT = 0.0f;
    selfAnimal->SetCurEnergy(selfAnimal->curEnergy() - kRunEnergy);
    if (!selfAnimal->isInWater()) PlayRunSmoke();
    return true;
}

bool CharacterMgr::Skill1() {
    if (selfAnimal == nullptr || selfAnimal->isForceStopMove) return false;
    if (animMrg != nullptr) animMrg->DoSkill1();
    PlayOnBody("TX_Skill01_Smoke", 1.5f);
    return true;
}

bool CharacterMgr::Skill2() {
    if (selfAnimal == nullptr || selfAnimal->isForceStopMove) return false;
    if (animMrg != nullptr) animMrg->DoSkill2();
    // The name also decides the place: PlayerEffects::SpotOf puts the water version on the surface
    // and the smoke at the feet.
    PlayOnBody(selfAnimal->isInWater() ? "TX_Skill02_Water" : "TX_Skill02_Smoke", 2.0f);
    return true;
}

void CharacterMgr::Dead() {
    if (animMrg != nullptr) animMrg->Die();
    GameEndRequest.Invoke();
    PlayOnBody("TX_Die_Smoke", 3.0f);
    AudioManager::Instance().PlaySound(SoundName::die);
}

void CharacterMgr::ReStart() {
    PlayerData& save = PlayerData::Instance();
    // Read before MoveRootTo, because the body hangs under the root and would already be at the
    // restart position afterwards.
    const glm::vec3 bodyPos =
        selfAnimalTrans != nullptr ? selfAnimalTrans->Position() : GetTransform().Position();
    save.SetLastDeadPos(bodyPos);
    LastDeadPosChanged.Invoke(save.lastDeadPos());
    MoveRootTo(rebornPos);
    // Follows the root's move, so the companions are reset with the player already at the new
    // place.
    if (selfAnimal != nullptr) selfAnimal->ResetFriendPos();
    Reborn();
}

void CharacterMgr::Reborn() {
    if (animMrg != nullptr) animMrg->Reborn();
    if (selfAnimal != nullptr) selfAnimal->Reborn();
}

}  // namespace game
