/*
 * Plays pooled effects from shared requests kept in one active list. PlayPS spawns a hidden
 * instance and registers the request; LateUpdateFrame then counts down its delay, starts it,
 * simulates it and returns it to the pool when its lifetime is over. Removal from the list during
 * play goes through RecycleAt, whether caused by time, by a caller or by the instance's
 * destruction. Init must run before effects can be played, since it finds or creates the pool and
 * registers the templates.
 */
#include "game/core/GamePSPool.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/resources/ObjectPool.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "game/core/ParticleEffect.h"

#include <string>

namespace game {

GamePSPool::~GamePSPool() {
    SceneInstance<GamePSPool>::Release(this);
}

void GamePSPool::Awake() {
    SceneInstance<GamePSPool>::Set(this);
}

void GamePSPool::OnDestroy() {
    SceneInstance<GamePSPool>::Release(this);
}

void GamePSPool::Init() {
    engine::PoolManager& pools = engine::World::Get().Pools();
    gamePSPool = pools.FindPool(kPoolName);
    if (gamePSPool == nullptr) gamePSPool = &pools.CreatePool(kPoolName);
    for (std::string_view name : kEffectNames) {
        gamePSPool->AddTemplate(std::string(name), std::string(kPrefabFolder) + std::string(name));
    }
    // Idle effects wait under this object, so the pool's container goes with the scene.
    if (engine::GameObject* container = gamePSPool->Container(); container != &Owner()) {
        container->SetParent(&Owner(), false);
    }
    psList.clear();
    psList.reserve(64);
}

// The caller keeps no handle to this copy, so it ends by its lifetime, by TryRecycle with its
// name, or with its instance.
ParticleEffect* GamePSPool::PlayPS(GamePSParam psParam) {
    return PlayPS(std::make_shared<GamePSParam>(std::move(psParam)));
}

ParticleEffect* GamePSPool::PlayPS(const std::shared_ptr<GamePSParam>& psParam) {
    if (psParam == nullptr) return nullptr;
    // A request still registered is played once only.
    if (psParam->psTrans != nullptr) Recycle(psParam);
    engine::GameObject* instance =
        gamePSPool != nullptr && gamePSPool->PrefabPathOf(psParam->psName) != psParam->psName
            ? gamePSPool->Spawn(psParam->psName)
            : nullptr;
    if (instance == nullptr) {
        engine::Log::Error("No this PS : " + psParam->psName);
        return nullptr;
    }
    // Placed and shown by the next after-frame step.
    instance->SetActive(false);
    psParam->psTrans = instance;
    psParam->psAlive = instance->AliveToken();
    psParam->ps = instance->GetComponentInChildren<ParticleEffect>(true);
    psParam->anim = instance->GetComponentInChildren<engine::Animator>(true);
    if (psParam->anim != nullptr) psParam->anim->SetSpeed(psParam->animSpeed);
    psParam->recycleCountTime = 0.0f;
    psParam->delayCountTime = 0.0f;
    // A request played before (its delay spent: -1) starts again in the next step.
    if (psParam->delayTime < 0.0f) psParam->delayTime = 0.0f;
    psList.push_back(psParam);
    return psParam->ps;
}

void GamePSPool::StartEffect(GamePSParam& param) {
    engine::GameObject* instance = param.psTrans;
    // The parent is set before the local values, so position, scale and rotation are relative to
    // it.
    if (param.psParent != nullptr) instance->SetParent(param.psParent, false);
    engine::Transform& t = instance->GetTransform();
    t.SetLocalPosition(param.m_pos);
    t.SetLocalScale(param.m_scale);
    t.SetLocalEulerAngles(param.m_rotate);
    instance->SetActive(true);
    if (param.ps != nullptr) param.ps->Play();
    // From here on, a negative delay tells LateUpdateFrame that the effect is running.
    param.delayTime = -1.0f;
}

void GamePSPool::LateUpdateFrame(float dt) {
    // Runs backwards because RecycleAt erases the current entry; the entries still to be visited
    // keep their indices.
    for (std::size_t i = psList.size(); i-- > 0;) {
        GamePSParam& param = *psList[i];
        if (param.psAlive.expired()) {
            // Destroyed with its parent: nothing to give back.
            RecycleAt(i);
            continue;
        }
        if (param.delayTime >= 0.0f) {
            // The delay is compared before dt is added: with 0.1 s and steps of 0.04 s the counter
            // reaches 0.12 in the third step, the effect starts in the fourth and is first
            // simulated in the fifth.
            if (param.delayTime > param.delayCountTime) {
                param.delayCountTime += dt;
            } else {
                StartEffect(param);
            }
        } else {
            if (param.ps != nullptr) param.ps->Simulate(dt);
            if (param.recycleTime >= 0.0f) {
                param.recycleCountTime += dt;
                // Recycling may free the request, so param must not be used after this call.
                if (param.recycleTime <= param.recycleCountTime) RecycleAt(i);
            }
        }
    }
}

void GamePSPool::RecycleAt(std::size_t index) {
    // This copy keeps the request alive after the erase, when the list may have held the last
    // reference.
    std::shared_ptr<GamePSParam> param = psList[index];
    psList.erase(psList.begin() + static_cast<std::ptrdiff_t>(index));
    // The token is checked first because psTrans and ps would dangle once the instance is
    // destroyed.
    if (!param->psAlive.expired() && param->psTrans != nullptr && gamePSPool != nullptr) {
        if (param->ps != nullptr) param->ps->Stop();
        gamePSPool->Recycle(param->psTrans);
    }
    // The request keeps its name, placement, lifetime and speed, but loses its parent and its
    // original delay.
    param->delayTime = -1.0f;
    param->ps = nullptr;
    param->anim = nullptr;
    param->psParent = nullptr;
    param->psTrans = nullptr;
    param->psAlive.reset();
}

// Matches the same shared request, not an equal one; a null psTrans means it is not playing.
void GamePSPool::Recycle(const std::shared_ptr<GamePSParam>& psParam) {
    if (psParam == nullptr || psParam->psTrans == nullptr) return;
    for (std::size_t i = 0; i < psList.size(); ++i) {
        if (psList[i] == psParam) {
            RecycleAt(i);
            return;
        }
    }
}

// Ends only the first match, which is the one played earliest, as new requests are appended.
bool GamePSPool::TryRecycle(std::string_view psName) {
    for (std::size_t i = 0; i < psList.size(); ++i) {
        if (psList[i]->psName == psName) {
            RecycleAt(i);
            return true;
        }
    }
    return false;
}

// Delay and lifetime advance only in LateUpdateFrame, so this call does not hold them by itself.
void GamePSPool::GamePause(bool isPause) {
    for (std::size_t i = psList.size(); i-- > 0;) {
        GamePSParam& param = *psList[i];
        if (param.psAlive.expired()) continue;
        if (isPause) {
            if (param.ps != nullptr) param.ps->Pause();
            if (param.anim != nullptr) param.anim->SetSpeed(0.0f);
        } else {
            if (param.ps != nullptr) param.ps->Play();
            // Restores the speed stored in the request, since pausing overwrote the animator's
            // with 0.
            if (param.anim != nullptr) param.anim->SetSpeed(param.animSpeed);
        }
    }
}

}  // namespace game
