// FriendAnimal: a recruitable creature. Unrecruited it idles and patrols like any creature and is
// shown only while the player can recruit; recruited it follows the player in a formation slot,
// fights what the player hits, gains experience and levels of its own, regenerates, wears the
// skin chosen for its slot, and lives in the player record until it dies.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/creatures/EnemyAnimal.h"
#include "game/data/PlayerDataParam.h"
#include "game/player/CreatureLinks.h"

#include <glm/vec3.hpp>

#include <optional>

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class BodySkin;
class SelfAnimal;

class FriendAnimal : public EnemyAnimal, public ICompanion {
  public:
    DINO_TYPE_NAME(FriendAnimal)

    /// Formation spacing: each slot stands this far behind, and slots 0 and 2 this far aside.
    static constexpr float kFormationSpacing = 2.5f;
    /// Regeneration: this fraction of the maximum every kRegenPeriod seconds without damage.
    static constexpr float kRegenFraction = 0.1f;
    static constexpr float kRegenPeriod = 10.0f;
    /// Skin materials are this prefix followed by the skin number.
    static constexpr const char* kSkinMaterialPrefix = "SkinMaterial/Bawanglong/tiranosaurus";

    FriendAnimal() = default;
    ~FriendAnimal() override;

    float curHp() const override { return m_Hp; }
    /// Damage restarts the regeneration wait; then the clamped store.
    void SetCurHp(float value) override;

    void Init(int animalId) override;
    using EnemyAnimal::Init;
    void InitLv() override;
    void SetLvData() override;
    void Upgrade() override;
    void RefreshLv() override;
    void OnLateUpdate(float dt) override;
    void SetFSM() override;
    void RegisterPlayer(Animal* player) override;
    void DoAttackAction() override;
    void Dead() override;
    void Reborn() override;
    void WaitForRebornImmediate() override;
    void CheckPlayerDistance() override;
    bool CanBeEat() const override { return false; }

    int CurExp() const { return m_exp; }
    /// Stores the experience; reaching nextLvExp levels up (several levels per gain, never past
    /// the last level).
    void SetCurExp(int value);

    /// Follow position of the slot: behind the player, slots 0 and 2 to the right and left.
    glm::vec3 GetFollowPos() const;

    // --- ICompanion ---
    bool CanMakeFriend() const override { return !isFriend && !isDead; }
    FriendDinosaurInfoParam MakeFriend(SelfAnimal& follow, int friendIndex,
                                       const std::optional<FriendDinosaurInfoParam>& info) override;
    int FriendIndex() const override { return friendIndex; }
    /// Turns on the animal the player struck (nothing when it is the target already).
    void ChaseTarget(Animal* animal) override;
    /// Adds to the experience, saturating at the 32-bit range.
    void AddExp(int exp) override;
    /// Snaps to the slot on the ground and waits there.
    void SetFollowPosImmediate() override;
    void FillHp() override { SetCurHp(maxHp); }

    /// The companion's record (shared with the player record's slot while recruited), or none.
    std::optional<FriendDinosaurInfoParam> friendInfo;
    int m_exp = 0;
    int nextLvExp = 0;
    float hpCT = 0.0f;
    engine::Transform* followTarget = nullptr;
    SelfAnimal* followAnimal = nullptr;
    float followDis = 3.0f;
    int friendIndex = -1;
    bool isFriend = false;
    /// The body's skin (receives the slot's skin material).
    BodySkin* skinMesh = nullptr;

  protected:
    /// Back unrecruited at the level a fresh recruitable creature has, with no experience (a
    /// companion's own level-up would add a level and leave the experience negative).
    void RebornLevel() override;

  private:
    /// Applies a skin chosen on the friends page when it is for this companion's slot.
    void SetFriendSkin(int friendindex, int skinindex);
    /// Writes friendInfo into the player record's slot when that slot is this companion's.
    void SyncRecord();
    /// Whether the player may recruit now (an unrecruited creature is shown only then).
    bool PlayerCanRecruit() const;
    /// Hands the body back to the animal pool.
    void ReturnBodyToPool();

    engine::EventHandle skinHandle = 0;
    /// The World whose player record holds skinHandle.
    engine::World* skinWorld = nullptr;
};

}  // namespace game
