// CharacterMgr: owns the player character. Spawns the body, wires SelfAnimal, AnimatorMgr,
// SelfAnimatorEventMgr and MoveMgr together, and offers the action entry points the HUD calls.
// Also handles death, revival and restart, the skin material and the effects around the body.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/data/SingletonBase.h"

#include <glm/vec3.hpp>
#include <string>

namespace engine {
class CharacterController;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class AnimatorMgr;
class MoveMgr;
class SelfAnimal;
class SelfAnimatorEventMgr;

class CharacterMgr : public engine::Component {
  public:
    DINO_TYPE_NAME(CharacterMgr)

    /// The scene's character manager; set when the component wakes.
    static CharacterMgr* Instance() { return SceneInstance<CharacterMgr>::Get(); }

    CharacterMgr() = default;
    ~CharacterMgr() override;

    /// Spawns and wires the body; called once per scene start before the creatures spawn.
    void Init();
    void FixedUpdateFrame(float fixdt);
    void LateUpdateFrame(float dt);

    /// Records the skin material path on the body ("SkinMaterial/Bawanglong/tiranosaurus" + index).
    void SetSkin(int index);

    void Attack();
    void Eat();
    void Drink();
    void MakeFriend();
    bool Yell();
    bool Run();
    bool Skill1();
    bool Skill2();

    /// Called by SelfAnimal when health reaches 0.
    void Dead();
    /// A new run: records the death position, moves to the restart position, then revives.
    void ReStart();
    /// Revives in place.
    void Reborn();

    void PlayRunSmoke();
    void StopRunSmoke();
    void ChangeWaterPS(bool state);

    engine::CharacterController* Character() const { return charater; }
    SelfAnimal* GetSelfAnimal() const { return selfAnimal; }
    AnimatorMgr* GetAnimatorMgr() const { return animMrg; }
    MoveMgr* GetMoveMgr() const { return moveMrg; }
    SelfAnimatorEventMgr* AnimEventMgr() const { return animEventMgr; }
    engine::Transform* SelfAnimalTrans() const { return selfAnimalTrans; }
    bool IsRunning() const { return isRunning; }
    float RunCT() const { return runCT; }
    bool IsRunSmokePlaying() const { return runSmoke; }
    bool HasWaterPS() const { return haswaterps; }
    /// Material path last applied to the body; empty before the first SetSkin.
    const std::string& SkinMaterialPath() const { return skinMaterialPath; }

    /// The player died; the game manager answers it with GameEnd.
    engine::Event<> GameEndRequest;
    /// ReStart recorded a death position for the map.
    engine::Event<glm::vec3> LastDeadPosChanged;

    static constexpr glm::vec3 kRebornPos{265.0f, 2.75f, 247.0f};

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void PlayScenePS();
    bool IsHighQuality() const;
    void PlayOnBody(const char* name, float recycleTime);
    void FindParts();
    engine::GameObject* SpawnBody(const std::string& prefabName);
    void MoveRootTo(const glm::vec3& position);

    engine::CharacterController* charater = nullptr;
    bool isRunning = false;
    SelfAnimatorEventMgr* animEventMgr = nullptr;
    AnimatorMgr* animMrg = nullptr;
    MoveMgr* moveMrg = nullptr;
    SelfAnimal* selfAnimal = nullptr;
    engine::Transform* selfAnimalTrans = nullptr;
    float runCT = 0.0f;
    glm::vec3 rebornPos = kRebornPos;
    bool runSmoke = false;
    bool noRecycleSmoke = true;
    float scenePsTC = 0.0f;
    bool haswaterps = false;
    std::string skinMaterialPath;
    engine::EventHandle skinChangeHandle{};
    engine::EventHandle waterChangeHandle{};
};

}  // namespace game
