// The character's set-up: where the saved quit position puts it, and how the body hangs.
#include "PlayerFixture.h"

#include "engine/anim/Animator.h"
#include "game/data/GameScriptableObj.h"
#include "game/data/PlayerData.h"
#include "game/player/AnimatorMgr.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/PlayerCharacter.h"
#include "game/player/SelfAnimatorEventMgr.h"

#include <gtest/gtest.h>

namespace player_test {
namespace {

// Checks what CharacterMgr::Init does to a freshly built player: whether it moves the root to the
// saved quit position, and how it links the body, the animator driver and the animation event
// receiver. The saved position lives in the PlayerData singleton, so it has to be set before Init
// reads it. A saved position of exactly zero counts as none.
class CharacterMgrTest : public PlayerFixture {};

TEST_F(CharacterMgrTest, ASavedQuitPositionMovesTheCharacterUnlessItIsExactlyZero) {
    struct Case {
        glm::vec3 saved;
        glm::vec3 expected;
    };
    const glm::vec3 placed(12.0f, 30.0f, 8.0f);
    const Case cases[] = {
        {glm::vec3(0.0f), placed},
        {glm::vec3(100.0f, 5.5f, 200.0f), glm::vec3(100.0f, 5.5f, 200.0f)},
        {glm::vec3(0.0f, 0.0f, 0.1f), glm::vec3(0.0f, 0.0f, 0.1f)},
    };
    for (const Case& c : cases) {
        game::PlayerData::Instance().SetLastQuitPos(c.saved);
        engine::GameObject* root = game::BuildPlayerCharacter(GetScene());
        // Placed before Init, so the zero case shows that Init leaves the position alone.
        root->GetTransform().SetPosition(placed);
        game::CharacterMgr::Instance()->Init();
        const glm::vec3 p = root->GetTransform().Position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
        // The old character has to be really gone before the next round builds another and asks
        // CharacterMgr::Instance() for it; Destroy alone leaves that to the flush.
        GetScene().Destroy(root);
        world->Scenes().FlushDestroyed();
    }
}

TEST_F(CharacterMgrTest, InitHangsTheBodyUnderTheRootAndWiresTheDriverAndReceiver) {
    // Clears whatever an earlier test left in the shared data.
    game::PlayerData::Instance().SetLastQuitPos(glm::vec3(0.0f));
    SpawnPlayer();
    game::CharacterMgr& c = *game::CharacterMgr::Instance();
    ASSERT_NE(c.SelfAnimalTrans(), nullptr);
    EXPECT_EQ(c.SelfAnimalTrans()->Owner().Parent(), player);
    EXPECT_EQ(c.SelfAnimalTrans()->LocalPosition(), glm::vec3(0.0f, -0.73f, 0.0f));
    EXPECT_EQ(c.SelfAnimalTrans()->LocalScale(), glm::vec3(game::GameScriptableObj::Instance().modelScale));
    EXPECT_EQ(player->Name(), "Player");
    EXPECT_EQ(player->Layer(), 9);
    ASSERT_NE(c.AnimEventMgr(), nullptr);
    EXPECT_EQ(c.AnimEventMgr()->GetSelfAnimal(), c.GetSelfAnimal());
    // The Animator sits on the body's object and not on the root, so the driver has to look there.
    EXPECT_EQ(c.GetAnimatorMgr()->Anim(), c.SelfAnimalTrans()->Owner().GetComponent<engine::Animator>());
    EXPECT_EQ(game::MoveMgr::Instance(), c.GetMoveMgr());
}

}  // namespace
}  // namespace player_test
