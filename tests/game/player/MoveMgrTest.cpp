// Tank steering on the character controller over a heightfield: constant fall, turning per
// physics step, backward at walking speed, and no motion at all during an action clip.
#include "PlayerFixture.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/HeightfieldCollider.h"
#include "game/core/GameData.h"
#include "game/data/PlayerData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/MoveMgr.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

namespace player_test {
namespace {

// Steers the player over flat ground and measures where it ends up and which way it faces. Stick
// input is given to MoveMgr and stays in force until OnMoveEnd, while the motion happens in
// CharacterMgr's fixed steps, which the tests call directly to control their number and length.
// The player starts in the air, so tests that need walking first run 20 steps to land; others use
// the height to show that a blocked character does not even fall.
class MoveMgrTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // A flat 40 x 40 heightfield at height 0 around the origin.
        constexpr int kSamples = 21;
        engine::GameObject* ground = GetScene().CreateGameObject("Ground");
        ground->SetLayer(10);
        ground->SetTag("Terrain");
        // 21 samples at 2 units apart span 20 gaps, or 40 units, so an origin of -20 centres the
        // ground under the player.
        ground->AddComponent<engine::HeightfieldCollider>(Physics(), kSamples, kSamples,
                                                          std::vector<float>(kSamples * kSamples, 0.0f), 2.0f,
                                                          glm::vec3(-20.0f, 0.0f, -20.0f));
        SpawnPlayer(glm::vec3(0.0f, 3.0f, 0.0f));
        move = game::MoveMgr::Instance();
        self = player->GetComponent<game::SelfAnimal>();
        ASSERT_NE(move, nullptr);
    }

    void Steps(int count, float dt = kFixedDt) {
        for (int i = 0; i < count; ++i)
            game::CharacterMgr::Instance()->FixedUpdateFrame(dt);
    }
    glm::vec3 Pos() const { return player->GetTransform().Position(); }
    // Wraps at 180 degrees, so the turning checks need the total turn from the start to stay below
    // that.
    float YawDegrees() const {
        const glm::vec3 f = player->GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    // Leaves out height, so falling or settling on the ground does not count as distance walked.
    static float Horizontal(const glm::vec3& a, const glm::vec3& b) {
        return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
    }

    game::MoveMgr* move = nullptr;
    game::SelfAnimal* self = nullptr;
};

TEST_F(MoveMgrTest, WithTheJoystickReleasedItFallsAConstantTwentyUnitsPerSecondOntoTheGround) {
    Steps(1);
    // Fall speed is fixed, so the second step drops as far as the first; with gravity building up
    // it would drop further.
    EXPECT_NEAR(Pos().y, 3.0f - 20.0f * kFixedDt, 1e-4f);
    Steps(1);
    EXPECT_NEAR(Pos().y, 3.0f - 2.0f * 20.0f * kFixedDt, 1e-4f) << "no accumulated velocity";
    // MoveDire holds the displacement for one step, not a speed, hence the step length in the
    // expected value.
    EXPECT_FLOAT_EQ(move->MoveDire().y, -20.0f * kFixedDt);
    Steps(20);
    // The capsule's bottom is 0.73 below the pivot.
    EXPECT_NEAR(Pos().y, 0.73f, 0.12f);
    EXPECT_TRUE(game::CharacterMgr::Instance()->Character()->isGrounded());
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4f);
}

TEST_F(MoveMgrTest, ForwardRunsOnlyForwardAndBackwardAlwaysWalks) {
    Steps(20);  // land first
    struct Case {
        const char* what;
        bool running;
        float y;
        float speed;
    };
    // The order matters: the sprint started by the fourth case has to be still running in the
    // fifth, which then shows that going backward ignores it.
    const Case cases[] = {
        {"walk forward", false, 1.0f, 5.0f},
        {"half stick walk", false, 0.5f, 5.0f},
        {"walk back", false, -1.0f, 5.0f},
        // From here on the sprint runs (it lasts 5 s of frames).
        {"run forward", true, 1.0f, 12.0f},
        {"back while running", true, -1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        self->Reborn();
        if (c.running && !game::CharacterMgr::Instance()->IsRunning()) {
            ASSERT_TRUE(game::CharacterMgr::Instance()->Run());
        }
        ASSERT_EQ(game::CharacterMgr::Instance()->IsRunning(), c.running) << c.what;
        move->OnMoveStart();
        move->OnMove(glm::vec2(0.0f, c.y));
        const glm::vec3 before = Pos();
        const glm::vec3 fwd = player->GetTransform().Forward();
        Steps(10);
        const glm::vec3 moved = Pos() - before;
        // Distance scales with the stick. At half stick, ten steps cover 5 * 0.5 = 2.5 units per
        // second; the sprint covers 12, and backward stays at 5 even while running.
        EXPECT_NEAR(Horizontal(Pos(), before), c.speed * kFixedDt * 10.0f * std::abs(c.y), 0.02f) << c.what;
        // Forward motion times a positive y and backward motion times a negative y both come out
        // above zero, so one check covers both directions.
        EXPECT_GT(glm::dot(moved, fwd) * c.y, 0.0f) << c.what;
        move->OnMoveEnd();
    }
}

TEST_F(MoveMgrTest, TurningIsDegreesPerStepWhateverTheStepLength) {
    Steps(20);
    move->OnMove(glm::vec2(1.0f, 0.0f));
    const float start = YawDegrees();
    // Ten steps turn by ten times rotateSpeed at 0.02 and again at 0.01, so the step length must
    // not enter the turn.
    Steps(10, 0.02f);
    EXPECT_NEAR(YawDegrees() - start, 10.0f * self->rotateSpeed, 1e-3f);
    Steps(10, 0.01f);
    EXPECT_NEAR(YawDegrees() - start, 20.0f * self->rotateSpeed, 1e-3f);
    // Half stick to the left for four steps takes back 4 * 0.5 = 2 of the 20 units of rotateSpeed,
    // leaving 18.
    move->OnMove(glm::vec2(-0.5f, 0.0f));
    Steps(4);
    EXPECT_NEAR(YawDegrees() - start, 18.0f * self->rotateSpeed, 1e-3f);
}

TEST_F(MoveMgrTest, DuringAnActionClipItNeitherMovesNorFallsNorTurns) {
    move->OnMove(glm::vec2(1.0f, 1.0f));
    // Set while the player hangs at height 3 with the stick pushed both ways, so falling, walking
    // or turning would each show up.
    self->isForceStopMove = true;
    const glm::vec3 before = Pos();
    const float yaw = YawDegrees();
    Steps(10);
    EXPECT_EQ(Pos(), before);
    EXPECT_FLOAT_EQ(YawDegrees(), yaw);
    self->isForceStopMove = false;
    // The stick was never released; clearing the flag alone lets the next step move it again.
    Steps(1);
    EXPECT_LT(Pos().y, before.y);
}

TEST_F(MoveMgrTest, EveryTenthStepAddsTheDistanceWalkedToTheRunStatistics) {
    // Besides landing, 20 steps are two full groups of ten, so the count starts level here.
    // Another number would make the statistic change before the tenth step below.
    Steps(20);
    const float before = game::GameData::Instance().moveLength;
    move->OnMove(glm::vec2(0.0f, 1.0f));
    Steps(9);
    const float afterNine = game::GameData::Instance().moveLength;
    Steps(1);
    EXPECT_FLOAT_EQ(afterNine, before);
    // The tenth step adds the distance of the whole group at once: ten steps at walking speed 5.
    EXPECT_NEAR(game::GameData::Instance().moveLength - before, 10.0f * 5.0f * kFixedDt, 0.05f);
}

TEST_F(MoveMgrTest, ReleasingTheJoystickStopsAndADeadDinosaurDoesNotMove) {
    move->OnMove(glm::vec2(0.3f, 0.7f));
    EXPECT_TRUE(move->IsMoving());
    move->OnMoveEnd();
    EXPECT_FALSE(move->IsMoving());
    // Releasing has to clear the stored vector itself, or the next step would go on using the last
    // stick position.
    EXPECT_EQ(move->InputVec(), glm::vec2(0.0f));
    // Zero health is what counts as dead here. The player is still in the air, so an unchanged
    // position means that the fall stops too.
    self->SetCurHp(0.0f);
    const glm::vec3 before = Pos();
    Steps(5);
    EXPECT_EQ(Pos(), before);
}

}  // namespace
}  // namespace player_test
