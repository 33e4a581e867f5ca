// The player with real companions: recruiting within the level's limit, the record in the save,
// the formation behind the player, standing by and following, fighting what the player hits,
// skins by slot, losing a companion, companions restored from the save, healing, repositioning,
// and the experience the player's kills and meals hand on.
#include "CreatureFixture.h"
#include "game/core/GameCoreFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/resources/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GameData.h"
#include "game/core/ResourcesManager.h"
#include "game/creatures/AnimalMgr.h"
#include "game/creatures/FriendAnimal.h"
#include "game/creatures/states/Steering.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/player/BodySkin.h"
#include "game/player/CharacterMgr.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/SelfAnimal.h"
#include "game/progression/MissionCheckManager.h"
#include "game/run/GameMgr.h"
#include "game/run/GameScene.h"
#include "game/ui/PopUpManager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using game::EnemyAnimal;
using game::FriendAnimal;
using game::StateType;

// The id handed to SpawnCreature and also the value expected in a save record's animalId.
// RecruitInFront relies on it giving a FriendAnimal.
constexpr int kRecruitable = 14;
constexpr int kGrazer = 3;  // a neutral kind

// Shared steps for the tests below. They act on the live player and on the save singleton
// together, so the checks can compare a companion, the player's slot and the save record for the
// same index.
class CompanionPlay : public creature_test::CreatureFixture {
  protected:
    // The level is held twice, in the save and in the live player's lv. Both are written so that
    // no check sees one level in the save and another on the player.
    void SetPlayerLevel(int level) {
        game::PlayerData::Instance().SetPlayerLevel(level);
        Player().lv = level;
    }

    /// A recruitable creature 3 units in front of the player, offered to the player's recruit
    /// action; the recruit (if any) is then sent to its slot to clear the spot for the next one.
    FriendAnimal* RecruitInFront() {
        engine::Transform& t = player->GetTransform();
        // The cast also turns a creature of any other class into null, so callers treat "not
        // spawned" and "not recruitable" alike.
        auto* f = dynamic_cast<FriendAnimal*>(SpawnCreature(kRecruitable, t.Position() + t.Forward() * 3.0f));
        if (f == nullptr) return nullptr;
        // MakeFriend is given no target: the player finds the creature itself. That is why the
        // spot in front must hold just the one meant for this call.
        Player().MakeFriend();
        // A refused creature is returned too, but stays where it was spawned. Callers must check
        // isFriend, not just the pointer.
        if (f->isFriend) f->SetFollowPosImmediate();
        return f;
    }

    // A failed recruit is reported without stopping, and a null is left out of the result. Callers
    // therefore assert the size before indexing. The size alone does not prove that each one
    // joined, since a refused creature is still added.
    std::vector<FriendAnimal*> RecruitMany(int count) {
        std::vector<FriendAnimal*> out;
        for (int i = 0; i < count; ++i) {
            FriendAnimal* f = RecruitInFront();
            EXPECT_TRUE(f != nullptr && f->isFriend) << "recruit " << i;
            if (f != nullptr) out.push_back(f);
        }
        return out;
    }

    static std::vector<EnemyAnimal*> All(std::initializer_list<std::vector<FriendAnimal*>> groups,
                                         std::initializer_list<EnemyAnimal*> more = {}) {
        std::vector<EnemyAnimal*> out;
        for (const auto& g : groups)
            out.insert(out.end(), g.begin(), g.end());
        out.insert(out.end(), more.begin(), more.end());
        return out;
    }

    /// The player's bite, light enough never to kill.
    void PlayerNips() { Player().DetectAttackEnemy(Player().attackRange, Player().attackAngle, 1.0f); }

    // Distance on the ground plane with height ignored: (0, 5, 0) and (3, 0, 4) are 5 apart.
    static float Flat(const glm::vec3& a, const glm::vec3& b) {
        const glm::vec2 d(a.x - b.x, a.z - b.z);
        return glm::length(d);
    }

    // Looks through the requests still held by the manager, so a test has to clear them before the
    // event it wants to judge.
    static bool AnyPopUp(game::PopUpType type) {
        for (const auto& tip : game::PopUpManager::Instance().Requests())
            if (tip.popUpType == type) return true;
        return false;
    }
};

// One row of the limit table: how many companions a player of this level may have at once.
struct LimitCase {
    int level;
    int allowed;
};

// GoogleTest finds this by the argument's type and uses it to print the parameter, so a failure
// reads "level 5" instead of raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class RecruitLimit : public CompanionPlay, public ::testing::WithParamInterface<LimitCase> {};

// Fills the player up to the limit one recruit at a time, checking slot, record and companion
// after each, then offers one more. At level 2 the loop body never runs and the first creature is
// already the refused one.
TEST_P(RecruitLimit, ThePlayerRecruitsUpToTheLevelsLimitEachWithAFreshRecordInItsSlot) {
    const LimitCase& c = GetParam();
    SetPlayerLevel(c.level);
    MovePlayer(glm::vec3(0.0f));
    // Bound once and read again after each recruit, so the checks need GetFriends() to give the
    // live slots and not a snapshot.
    const auto& slots = game::PlayerData::Instance().GetFriends();
    for (int i = 0; i < c.allowed; ++i) {
        SCOPED_TRACE("recruit " + std::to_string(i));
        FriendAnimal* f = RecruitInFront();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->isFriend);
        EXPECT_EQ(f->friendIndex, i);
        // The cast makes both sides ICompanion pointers, the type in which the player hands out
        // its companions.
        EXPECT_EQ(Player().GetFriendAnimal(i), static_cast<game::ICompanion*>(f));
        ASSERT_TRUE(slots[static_cast<std::size_t>(i)].has_value());
        const game::FriendDinosaurInfoParam& record = *slots[static_cast<std::size_t>(i)];
        EXPECT_EQ(record.animalId, kRecruitable);
        // The record starts at the creature's own level, not the player's, with no experience and
        // skin 1.
        EXPECT_EQ(record.level, f->lv);
        EXPECT_EQ(record.curExp, 0);
        EXPECT_EQ(record.skinId, 1);
        // Compared by value: what the companion carries and what the save holds must agree field
        // for field.
        EXPECT_EQ(*f->friendInfo, record);
    }
    EXPECT_EQ(Player().FriendCount(), c.allowed);

    // One more in reach is refused and stays as it was.
    FriendAnimal* extra = RecruitInFront();
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->isFriend);
    EXPECT_TRUE(extra->CanMakeFriend());
    EXPECT_EQ(extra->curStateType, StateType::Idle);
    EXPECT_EQ(Player().FriendCount(), c.allowed);
    // The slots past the limit must still be empty, which shows that the refused creature left no
    // record behind.
    for (int i = c.allowed; i < game::SelfAnimal::kFriendSlots; ++i)
        EXPECT_FALSE(slots[static_cast<std::size_t>(i)].has_value()) << "slot " << i;
}

// Each step of the limit is tried from both sides: 2 and 3, 4 and 5, 9 and 10. A limit that moved
// by one level would fail at least one case.
INSTANTIATE_TEST_SUITE_P(Levels, RecruitLimit,
                         ::testing::Values(LimitCase{2, 0}, LimitCase{3, 1}, LimitCase{4, 1}, LimitCase{5, 2},
                                           LimitCase{9, 2}, LimitCase{10, 3}));

// Compares positions along the player's own axes, so the formation must turn with the player and
// not just move with it.
TEST_F(CompanionPlay, ResetFriendPosStandsEachCompanionInItsSlotBehindThePlayer) {
    SetPlayerLevel(10);
    MovePlayer(glm::vec3(0.0f));
    std::vector<FriendAnimal*> friends = RecruitMany(3);
    ASSERT_EQ(friends.size(), 3u);

    // Scatter them and turn the player, then snap back.
    for (FriendAnimal* f : friends) {
        f->GetTransform()->SetPosition(glm::vec3(-60.0f, 0.0f, 35.0f));
        // Recruits already stand in Wait, so they are put in Follow first. The Wait checked at the
        // end can then come only from ResetFriendPos.
        f->GetFSM()->ChangeState(StateType::Follow);
    }
    MovePlayer(glm::vec3(20.0f, 0.0f, -7.0f));
    // A turn that lines up with no world axis: slots worked out along world x and z would miss the
    // expected offsets.
    player->GetTransform().SetRotation(game::steering::YawRotation(120.0f));
    Player().ResetFriendPos();

    const engine::Transform& t = player->GetTransform();
    const glm::vec3 p = t.Position();
    const glm::vec3 forward = t.Forward();
    const glm::vec3 right = t.Right();
    struct Slot {
        int index;
        float side;  // along the player's right
    };
    // Slot 0 is to the right, slot 1 in the middle and slot 2 to the left, all 2.5 behind. For a
    // player at the origin facing +z they are (2.5, -2.5), (0, -2.5) and (-2.5, -2.5) in x and z.
    const Slot slots[] = {{0, 2.5f}, {1, 0.0f}, {2, -2.5f}};
    for (const Slot& s : slots) {
        SCOPED_TRACE("slot " + std::to_string(s.index));
        FriendAnimal* f = friends[static_cast<std::size_t>(s.index)];
        ASSERT_EQ(f->friendIndex, s.index);
        const glm::vec3 offset = f->GetTransform()->Position() - p;
        // The dot product with a unit axis gives the signed distance along it, so -2.5 on forward
        // means 2.5 units behind.
        EXPECT_NEAR(glm::dot(offset, forward), -2.5f, 1e-3f) << "behind the player";
        EXPECT_NEAR(glm::dot(offset, right), s.side, 1e-3f);
        EXPECT_EQ(f->curStateType, StateType::Wait);
    }
}

// Shows that the check for ground is made slot by slot: one slot falls back to the player's
// position while the other two keep their places.
TEST_F(CompanionPlay, ASlotPastTheGroundsEdgeBringsTheCompanionToThePlayerInstead) {
    SetPlayerLevel(10);
    MovePlayer(glm::vec3(0.0f));
    std::vector<FriendAnimal*> friends = RecruitMany(3);
    ASSERT_EQ(friends.size(), 3u);
    // The ground becomes a 20 x 20 slab whose east edge is a unit to the player's right, so the
    // slot behind on the right (2.5 to the right) lies over nothing; the others are on the slab.
    GetScene().Destroy(ground);
    // Destroy only marks the object. Without the flush the old ground could still lie under slot 0
    // and the fallback would not be reached.
    GetScene().FlushDestroyed();
    engine::GameObject* slab = GetScene().CreateGameObject("Slab");
    slab->SetLayer(game::kGroundLayer);
    // The slab is 1 thick and centred at -0.5, so its top is at height 0, and it spans -10 to 10
    // in x and z.
    slab->GetTransform().SetPosition(glm::vec3(0.0f, -0.5f, 0.0f));
    slab->AddComponent<engine::BoxCollider>(Physics(), glm::vec3(20.0f, 1.0f, 20.0f));
    // The fixture's pointer named the object just destroyed, so it is moved on to the new ground.
    ground = slab;
    // With the player at x = 9 facing +z, slot 0 falls at 9 + 2.5 = 11.5, past the edge at 10.
    // Slots 1 and 2 fall at 9 and 6.5, and z = -2.5 is well inside.
    MovePlayer(glm::vec3(9.0f, 0.0f, 0.0f));
    player->GetTransform().SetRotation(game::steering::YawRotation(0.0f));
    StepPhysics();
    Player().ResetFriendPos();

    const glm::vec3 p = player->GetTransform().Position();
    const glm::vec3 offEdge = friends[0]->GetTransform()->Position();
    EXPECT_LE(offEdge.x, 10.0f) << "slot 0 stands over the slab, not past its edge";
    // The fallback is the player's own x and z, so 9 is expected here and not a point pulled back
    // to the edge at 10.
    EXPECT_NEAR(offEdge.x, p.x, 1e-3f);
    EXPECT_NEAR(offEdge.z, p.z, 1e-3f);
    // The slots over the slab are kept.
    EXPECT_NEAR(friends[1]->GetTransform()->Position().z, p.z - 2.5f, 1e-3f);
    EXPECT_NEAR(friends[2]->GetTransform()->Position().x, p.x - 2.5f, 1e-3f);
}

// Drives one companion through Wait, Follow and Wait again by moving only the player. The test
// never sets a state itself.
TEST_F(CompanionPlay, ACompanionStandsByFollowsThePlayerWhoWalksOffAndStandsByAgainOnArrival) {
    SetPlayerLevel(3);
    MovePlayer(glm::vec3(0.0f));
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    ASSERT_EQ(f->curStateType, StateType::Wait);

    // Without this quiet stretch, a companion that left its slot for no reason would look the same
    // as one answering the player's move.
    Tick({f}, 2.0f);
    EXPECT_EQ(f->curStateType, StateType::Wait) << "at its slot it stays put";

    MovePlayer(glm::vec3(0.0f, 0.0f, 25.0f));
    // Tick stops as soon as the condition holds. The short limit allows a small delay before the
    // companion notices, but no long one.
    EXPECT_TRUE(Tick({f}, 0.6f, [f] { return f->curStateType == StateType::Follow; }));
    ASSERT_TRUE(Tick({f}, 20.0f, [f] { return f->curStateType == StateType::Wait; }));
    // Arrival means within followDis of the slot, not exactly on it, so the distance is compared
    // with that field and not with zero.
    EXPECT_LE(Flat(f->GetTransform()->Position(), f->GetFollowPos()), f->followDis);
    ASSERT_NE(f->rigidBody, nullptr);
    // Speed left over from the run would let the body slide on while in Wait. Only the horizontal
    // parts are checked.
    const glm::vec3 v = f->rigidBody->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.0f, 1e-4f);
}

// Covers the two ways a fight ends, which lead to different states: a target that calms down sends
// the companion to Follow, a dead one to Wait.
TEST_F(CompanionPlay, CompanionsFightWhatThePlayerHitsUntilItCalmsDownOrDies) {
    SetPlayerLevel(3);
    MovePlayer(glm::vec3(0.0f));
    FriendAnimal* f = RecruitInFront();
    ASSERT_TRUE(f != nullptr && f->isFriend);
    // Spawned 2.5 ahead and turned by 180 degrees, so that it faces the player and lies within
    // reach of the bite.
    EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f, 0.0f, 2.5f), 180.0f);
    ASSERT_NE(grazer, nullptr);

    PlayerNips();
    ASSERT_LT(grazer->curHp(), grazer->maxHp);
    // The test gives the companion no order: the player's hit alone must have passed the target
    // on.
    EXPECT_EQ(f->attackTargetAnimal, grazer);
    EXPECT_EQ(f->curStateType, StateType::Chase);
    EXPECT_TRUE(grazer->curStateType == StateType::Chase || grazer->curStateType == StateType::Attack);

    // Taken after the player's bite. The player does not strike again, so any further loss must be
    // the companion's work.
    const float nipped = grazer->curHp();
    ASSERT_TRUE(Tick({f, grazer}, 15.0f, [&] { return grazer->curHp() < nipped; }))
        << "the companion strikes";
    EXPECT_EQ(f->curStateType, StateType::Attack);

    // Calm at the companion's next strike time: it goes back to following.
    grazer->ChangeState(StateType::Idle);
    // The companion is given up to 5 seconds because it looks at its target's state when its next
    // strike is due, not at once.
    EXPECT_TRUE(Tick({f, grazer}, 5.0f, [f] { return f->curStateType != StateType::Attack; }));
    EXPECT_EQ(f->curStateType, StateType::Follow);

    // A second animal is hit, fought, and dies: the companion stands by.
    grazer->GetTransform()->SetPosition(glm::vec3(-80.0f, 0.0f, 80.0f));
    EnemyAnimal* second = SpawnCreature(kGrazer, glm::vec3(0.0f, 0.0f, 2.5f), 180.0f);
    ASSERT_NE(second, nullptr);
    PlayerNips();
    EXPECT_EQ(f->attackTargetAnimal, second);
    ASSERT_TRUE(Tick({f, second}, 15.0f, [f] { return f->curStateType == StateType::Attack; }));
    // One more than maxHp kills whatever health is left after the bites.
    ASSERT_TRUE(second->BeAttack(second->maxHp + 1.0f, &Player()));
    EXPECT_TRUE(Tick({f, second}, 5.0f, [f] { return f->curStateType != StateType::Attack; }));
    EXPECT_EQ(f->curStateType, StateType::Wait);
}

// After each change all three companions are checked on mesh, own record and save, so a change
// that reaches a neighbour shows at once.
TEST_F(CompanionPlay, ASkinChosenForOneSlotDressesOnlyThatCompanion) {
    SetPlayerLevel(10);
    MovePlayer(glm::vec3(0.0f));
    std::vector<FriendAnimal*> friends = RecruitMany(3);
    ASSERT_EQ(friends.size(), 3u);
    game::PlayerData& save = game::PlayerData::Instance();
    struct Change {
        int slot;
        int skin;
    };
    // Slot 2 is changed twice with slot 0 in between, so that a skin must replace an earlier
    // choice and also survive a change made elsewhere.
    const Change changes[] = {{2, 4}, {0, 3}, {2, 2}};
    int skins[] = {1, 1, 1};
    // The starting paths are read from the meshes and not built from the prefix, so nothing is
    // assumed about the material a fresh recruit wears.
    std::string paths[3];
    for (int i = 0; i < 3; ++i)
        paths[i] = friends[static_cast<std::size_t>(i)]->skinMesh->MaterialPath();
    for (const Change& change : changes) {
        SCOPED_TRACE("slot " + std::to_string(change.slot) + " skin " + std::to_string(change.skin));
        // Only the save is told. The mesh and the companion's own record must follow from this
        // call, with no tick in between.
        save.SetFriendSkinId(change.slot, change.skin);
        skins[change.slot] = change.skin;
        // The expected path is the prefix followed by the skin number, so skin 4 ends in "4".
        paths[change.slot] = std::string(FriendAnimal::kSkinMaterialPrefix) + std::to_string(change.skin);
        for (int i = 0; i < 3; ++i) {
            const FriendAnimal* f = friends[static_cast<std::size_t>(i)];
            EXPECT_EQ(f->skinMesh->MaterialPath(), paths[i]) << "slot " << i;
            EXPECT_EQ(f->friendInfo->skinId, skins[i]) << "slot " << i;
            EXPECT_EQ(save.GetFriends()[static_cast<std::size_t>(i)]->skinId, skins[i]) << "slot " << i;
        }
    }
}

// Follows the slot and the creature separately after the death: the slot goes to a successor while
// the lost one is still away, and the later return must leave that slot alone.
TEST_F(CompanionPlay, ALostCompanionFreesItsSlotAndComesBackUnrecruitedAtItsSpawnPoint) {
    SetPlayerLevel(5);
    MovePlayer(glm::vec3(0.0f));
    std::vector<FriendAnimal*> friends = RecruitMany(2);
    ASSERT_EQ(friends.size(), 2u);
    FriendAnimal* lost = friends[0];
    // Copied before the death, as the place where the creature has to reappear.
    const glm::vec3 home = lost->animalData->pos;
    game::PlayerData& save = game::PlayerData::Instance();
    // Coins, kills and reports are noted just before the death, so the checks below measure this
    // one event and not what recruiting did.
    const int coins = save.Coin();
    const float kills = game::GameData::Instance().killCount;
    const auto reports = game::MissionCheckManager::Instance().killReports;
    game::PopUpManager::Instance().ClearRequests();

    EXPECT_TRUE(lost->BeAttack(lost->maxHp + 1.0f, nullptr));
    EXPECT_TRUE(lost->isDead);
    EXPECT_FALSE(lost->isFriend);
    EXPECT_EQ(lost->curStateType, StateType::Death);
    EXPECT_EQ(Player().GetFriendAnimal(0), nullptr);
    EXPECT_EQ(Player().FriendCount(), 1);
    EXPECT_FALSE(save.GetFriends()[0].has_value());
    EXPECT_TRUE(save.GetFriends()[1].has_value()) << "the other companion keeps its record";
    // The empty slot is written as null and not dropped. Without it the companion in slot 1 would
    // move to slot 0 when the list is read back.
    EXPECT_NE(save.ToJsonText().find("\"friends\":[null,{"), std::string::npos)
        << "what the next save writes";
    EXPECT_EQ(Player().GetFriendAnimal(1), static_cast<game::ICompanion*>(friends[1]));
    // One kill report, and none of an enemy's rewards.
    EXPECT_EQ(game::MissionCheckManager::Instance().killReports, reports + 1);
    EXPECT_EQ(save.Coin(), coins);
    EXPECT_EQ(game::GameData::Instance().killCount, kills);
    EXPECT_FALSE(AnyPopUp(game::PopUpType::Coin));
    EXPECT_FALSE(AnyPopUp(game::PopUpType::Exp));
    EXPECT_FALSE(lost->CanBeEat());

    // The freed slot is the first empty one again.
    FriendAnimal* successor = RecruitInFront();
    ASSERT_TRUE(successor != nullptr && successor->isFriend);
    EXPECT_EQ(successor->friendIndex, 0);
    EXPECT_EQ(Player().FriendCount(), 2);
    ASSERT_TRUE(save.GetFriends()[0].has_value());
    // A copy, not a reference, so that a later write to the slot would show up as a difference.
    const game::FriendDinosaurInfoParam successorRecord = *save.GetFriends()[0];

    // Time for the body to lie and sink, with 12 seconds more for the respawn. Tick returns
    // earlier once the creature is alive again.
    const float away = game::GameScriptableObj::Instance().deathTime + EnemyAnimal::kSinkTime + 12.0f;
    ASSERT_TRUE(Tick({lost}, away, [lost] { return !lost->isDead; }));
    EXPECT_FALSE(lost->isFriend);
    EXPECT_TRUE(lost->isActive);
    EXPECT_TRUE(lost->CanMakeFriend());
    EXPECT_EQ(lost->curStateType, StateType::Idle);
    // The states of a companion must be gone from the state machine, not just inactive, so that
    // the creature starts over as an unrecruited one.
    EXPECT_FALSE(lost->GetFSM()->HasState(StateType::Follow));
    EXPECT_FALSE(lost->GetFSM()->HasState(StateType::Wait));
    EXPECT_NEAR(lost->GetTransform()->Position().x, home.x, 1e-3f);
    EXPECT_NEAR(lost->GetTransform()->Position().z, home.z, 1e-3f);
    // Coming back touched nothing of the slot it once had.
    ASSERT_TRUE(save.GetFriends()[0].has_value());
    EXPECT_EQ(*save.GetFriends()[0], successorRecord);
}

// The order matters here: the record is saved first, then the player is built and given its
// spawner, and only then does Init bring the companion back.
TEST_F(CompanionPlay, ACompanionRestoredFromTheSaveStandsInItsSlotAndIsPooledForGoodAfterDeath) {
    game::PlayerData& save = game::PlayerData::Instance();
    save.SetPlayerLevel(5);
    const glm::vec3 quit(40.0f, 2.0f, -30.0f);
    save.SetLastQuitPos(quit);
    game::FriendDinosaurInfoParam record;
    record.animalId = kRecruitable;
    record.level = 4;
    record.curExp = 10;
    record.skinId = 3;
    // Stored in slot 1 with slot 0 left empty, so the companion must take its index from the save
    // and not the first free place.
    save.AddFriend(1, record);

    // The player's own set-up asks the population for the saved companion's body.
    game::AnimalMgr& population = game::AnimalMgr::Instance();
    player = game::BuildPlayerCharacter(GetScene());
    // Set before Init, since that is the call after which the companion is expected to exist.
    player->GetComponent<game::SelfAnimal>()->SetCompanionSpawner(&population);
    game::CharacterMgr::Instance()->Init();
    game::SelfAnimal& self = Player();
    EXPECT_EQ(self.FriendCount(), 1);
    auto* f = dynamic_cast<FriendAnimal*>(self.GetFriendAnimal(1));
    ASSERT_NE(f, nullptr);
    // With no spawn entry there is no place to come back to, which is why its death ends in the
    // pool and not in a respawn.
    EXPECT_FALSE(f->HasSpawnEntry());
    EXPECT_TRUE(population.IsActiveListed(f));

    EXPECT_TRUE(f->isFriend);
    EXPECT_EQ(f->friendIndex, 1);
    EXPECT_EQ(f->lv, 4);
    EXPECT_EQ(f->CurExp(), 10);
    EXPECT_EQ(f->skinMesh->MaterialPath(), std::string(FriendAnimal::kSkinMaterialPrefix) + "3");
    EXPECT_EQ(*f->friendInfo, record);
    EXPECT_EQ(f->curStateType, StateType::Wait);
    const engine::Transform& t = player->GetTransform();
    const glm::vec3 offset = f->GetTransform()->Position() - t.Position();
    // Slot 1 is the middle one: 2.5 behind the player and 0 to the side.
    EXPECT_NEAR(glm::dot(offset, t.Forward()), -2.5f, 1e-3f);
    EXPECT_NEAR(glm::dot(offset, t.Right()), 0.0f, 1e-3f);
    EXPECT_NEAR(f->GetTransform()->Position().y, 0.05f, 1e-3f) << "just above the ground under its slot";

    EXPECT_TRUE(f->BeAttack(f->maxHp + 1.0f, nullptr));
    EXPECT_FALSE(save.GetFriends()[1].has_value());
    EXPECT_EQ(self.FriendCount(), 0);
    // Only a second is added to the lying and sinking time, since no respawn has to be waited for.
    const float away = game::GameScriptableObj::Instance().deathTime + EnemyAnimal::kSinkTime + 1.0f;
    ASSERT_TRUE(Tick({f}, away, [f] { return !f->isActive; }));
    EXPECT_FALSE(f->Owner().ActiveSelf());
    EXPECT_FALSE(population.IsActiveListed(f));
    // Neither listed as active nor queued, so the population holds no claim on a body that the
    // pool may hand out again.
    EXPECT_FALSE(population.IsQueued(f));
    engine::ObjectPool* pool = world->Pools().FindPool(game::ResourcesManager::kAnimalPool);
    ASSERT_NE(pool, nullptr);
    EXPECT_FALSE(pool->IsSpawned(&f->Owner())) << "back in the animal pool";
}

TEST_F(CompanionPlay, AHealingBottleFillsEveryCompanionAndThePlayer) {
    SetPlayerLevel(5);
    MovePlayer(glm::vec3(0.0f));
    std::vector<FriendAnimal*> friends = RecruitMany(2);
    ASSERT_EQ(friends.size(), 2u);
    // Three different starting points, 1 point, a half and a quarter, so that a bottle adding a
    // fixed amount or share would not fill them all.
    friends[0]->SetCurHp(1.0f);
    friends[1]->SetCurHp(friends[1]->maxHp * 0.5f);
    Player().SetCurHp(Player().maxHp * 0.25f);

    Player().AddBloodForAll();
    for (FriendAnimal* f : friends)
        EXPECT_EQ(f->curHp(), f->maxHp) << "slot " << f->friendIndex;
    EXPECT_EQ(Player().curHp(), Player().maxHp);
}

TEST_F(CompanionPlay, ThePlayersKillsAndMealsHandTheirExperienceToEveryCompanion) {
    SetPlayerLevel(5);
    MovePlayer(glm::vec3(0.0f));
    std::vector<FriendAnimal*> friends = RecruitMany(2);
    ASSERT_EQ(friends.size(), 2u);
    // High enough that neither gain levels them up.
    for (FriendAnimal* f : friends) {
        // SetLvData follows the write to lv, so that the values that depend on the level belong to
        // level 30 when experience comes in.
        f->lv = 30;
        f->SetLvData();
        ASSERT_EQ(f->CurExp(), 0);
    }
    EnemyAnimal* prey = SpawnCreature(kGrazer, glm::vec3(0.0f, 0.0f, 2.5f), 180.0f);
    ASSERT_NE(prey, nullptr);
    // Cast to int because companions count whole points: a reward of 7.6 is expected as 7.
    const int killExp = static_cast<int>(prey->killExp);
    // With a reward of 0 the checks below would pass even if nothing were handed on.
    ASSERT_GT(killExp, 0);

    // The same attack as the nip, but with damage above maxHp, so the first hit is also the kill.
    Player().DetectAttackEnemy(Player().attackRange, Player().attackAngle, prey->maxHp + 1.0f);
    ASSERT_TRUE(prey->isDead);
    for (FriendAnimal* f : friends) {
        EXPECT_EQ(f->CurExp(), killExp) << "slot " << f->friendIndex;
        EXPECT_NE(f->curStateType, StateType::Chase) << "a kill is no new target";
    }

    ASSERT_TRUE(prey->CanBeEat());
    Player().Eat();
    EXPECT_FALSE(prey->CanBeEat());
    // The two gains are cut to whole points one by one and then added: 7.6 and 5.6 would make 7 +
    // 5 = 12, not 13.
    const int meal = killExp + static_cast<int>(EnemyAnimal::kEatExp);
    for (FriendAnimal* f : friends) {
        EXPECT_EQ(f->CurExp(), meal) << "slot " << f->friendIndex;
        // The new total must reach the save record as well, or the gain would be missing from the
        // next load.
        EXPECT_EQ(game::PlayerData::Instance().GetFriends()[static_cast<std::size_t>(f->friendIndex)]->curExp,
                  meal);
    }
}

/// The whole game over the generated island: a saved companion comes back with the player, runs
/// after the player over the real ground, and a new run snaps it to its slot.
class CompanionInTheGame : public gamecore_test::GameCoreFixture {};

TEST_F(CompanionInTheGame, ASavedCompanionComesBackFollowsOverTheIslandAndSnapsBackOnRestart) {
    // The record is written before StartGame, so that it is there when the player is set up.
    game::PlayerData& save = game::PlayerData::Instance();
    save.SetPlayerLevel(5);
    game::FriendDinosaurInfoParam record;
    record.animalId = kRecruitable;
    record.level = 3;
    record.skinId = 2;
    save.AddFriend(0, record);
    StartGame();
    ASSERT_NE(game::GameMgr::Instance(), nullptr);
    game::GameMgr::Instance()->GameStart();

    const auto& list = game::AnimalMgr::Instance().GetEnemyAnimalList();
    ASSERT_FALSE(list.empty());
    // The companion is expected at the head of the population's list, ahead of the island's other
    // animals.
    auto* f = dynamic_cast<FriendAnimal*>(list.front());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isFriend);
    EXPECT_EQ(f->friendIndex, 0);
    EXPECT_EQ(f->lv, 3);
    EXPECT_EQ(f->curStateType, StateType::Wait);
    EXPECT_LT(glm::length(glm::vec2(f->GetTransform()->Position().x - f->GetFollowPos().x,
                                    f->GetTransform()->Position().z - f->GetFollowPos().z)),
              1e-3f);

    // The player is carried 25 units ahead onto the ground there; the companion catches up.
    engine::CharacterController* body = game::CharacterMgr::Instance()->Character();
    ASSERT_NE(body, nullptr);
    const engine::Transform& t = body->GetTransform();
    glm::vec3 ahead = t.Position() + t.Forward() * 25.0f;
    engine::RaycastHit ground;
    // The ray starts 200 above the target point and is 400 long, so it finds ground up to 200
    // above or below the player's height. The layer mask keeps it from stopping at anything that
    // is not ground.
    ASSERT_TRUE(world->Physics().Raycast(ahead + glm::vec3(0.0f, 200.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                         400.0f, engine::PhysicsWorld::LayerBit(game::kGroundLayer),
                                         &ground));
    ahead.y = ground.point.y + 1.0f;
    body->SetPosition(ahead);
    // The companion is already in Wait when the loop starts. Only a Wait seen after a Follow
    // counts as arrival, or the loop would end before its first frame.
    bool followed = false;
    // At most 600 frames; a companion that never arrives ends the loop and fails the checks below.
    for (int frame = 0; frame < 30 * 20 && !(followed && f->curStateType == StateType::Wait); ++frame) {
        session->RunFrames(1);
        followed = followed || f->curStateType == StateType::Follow;
    }
    EXPECT_TRUE(followed);
    EXPECT_EQ(f->curStateType, StateType::Wait);
    const glm::vec3 slot = f->GetFollowPos();
    // Half a unit is allowed on top of followDis, as the slot is worked out afresh after the last
    // frame.
    EXPECT_LE(glm::length(glm::vec2(f->GetTransform()->Position().x - slot.x,
                                    f->GetTransform()->Position().z - slot.z)),
              f->followDis + 0.5f);

    game::GameMgr::Instance()->Restart();
    // Read with no frame run since Restart, so the snap must have happened inside that call and
    // not by walking.
    const glm::vec3 snapped = f->GetTransform()->Position();
    // Asked for after Restart, so that it matches wherever the player stands now.
    const glm::vec3 restartSlot = f->GetFollowPos();
    EXPECT_NEAR(snapped.x, restartSlot.x, 1e-3f);
    EXPECT_NEAR(snapped.z, restartSlot.z, 1e-3f);
    EXPECT_EQ(f->curStateType, StateType::Wait);
    // The ray starts 0.5 above the companion and is 1 long, so it hits only if the ground is
    // within 0.5 above or below its position.
    EXPECT_TRUE(world->Physics().Raycast(snapped + glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f),
                                         1.0f, engine::PhysicsWorld::LayerBit(game::kGroundLayer), &ground))
        << "standing on the ground";
}

}  // namespace
