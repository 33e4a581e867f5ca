// The player's roar on real creatures: those inside the stun range reel dizzy, those between the
// stun and the roar range are provoked into a chase (fighting kinds only), those beyond are untouched.
#include "CreatureFixture.h"

#include "game/creatures/EnemyAnimal.h"
#include "game/creatures/StateType.h"
#include "game/creatures/states/DizzyState.h"
#include "game/player/SelfAnimal.h"

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace creature_test {
namespace {

using game::StateType;

constexpr int kTurtle = 1;    // flees
constexpr int kGrazer = 3;    // neutral
constexpr int kHunter = 5;    // aggressive
constexpr int kRecruit = 14;  // recruitable

class PlayerYellTest : public CreatureFixture {
  protected:
    /// The state a dizzy creature will return to.
    static StateType ReturnState(game::EnemyAnimal& ea) {
        return static_cast<game::DizzyState*>(ea.GetFSM()->GetState(StateType::Dizzy))->preState;
    }
};

TEST_F(PlayerYellTest, StunInsideTheStunRangeProvokeBetweenItAndTheRoarRangeNothingBeyond) {
    game::SelfAnimal& self = Player();
    MovePlayer(glm::vec3(0.0f));
    ASSERT_GT(self.yellRange, self.dizzyRange);
    const float nearStun = self.dizzyRange * 0.5f;
    const float between = (self.dizzyRange + self.yellRange) * 0.5f;
    const float beyond = self.yellRange + 3.0f;

    struct Case {
        int kind;
        float distance;
        StateType expected;
    };
    const Case cases[] = {
        {kGrazer, nearStun, StateType::Dizzy}, {kGrazer, between, StateType::Chase},
        {kGrazer, beyond, StateType::Idle},    {kHunter, between, StateType::Chase},
        {kTurtle, nearStun, StateType::Dizzy}, {kTurtle, between, StateType::Idle},
        {kRecruit, nearStun, StateType::Idle}, {kRecruit, between, StateType::Idle},
    };
    std::vector<game::EnemyAnimal*> creatures;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Spread around the player so that none blocks another.
        const float angle = 0.7f * static_cast<float>(i);
        const glm::vec3 at(cases[i].distance * std::sin(angle), 0.0f, cases[i].distance * std::cos(angle));
        game::EnemyAnimal* ea = SpawnCreature(cases[i].kind, at);
        ASSERT_NE(ea, nullptr);
        ea->isActive = true;
        creatures.push_back(ea);
    }
    StepPhysics();
    self.Yell();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(creatures[i]->curStateType, cases[i].expected)
            << "kind " << cases[i].kind << " at " << cases[i].distance << ": "
            << game::StateTypeName(creatures[i]->curStateType);
        // The stun comes first: a stunned creature was not provoked and goes back to idling.
        if (cases[i].expected == StateType::Dizzy) {
            EXPECT_EQ(ReturnState(*creatures[i]), StateType::Idle) << "kind " << cases[i].kind;
        }
    }
}

TEST_F(PlayerYellTest, AStunRangeAtLeastTheRoarRangeProvokesNobody) {
    game::SelfAnimal& self = Player();
    MovePlayer(glm::vec3(0.0f));
    self.dizzyRange = self.yellRange;
    game::EnemyAnimal* grazer = SpawnCreature(kGrazer, glm::vec3(0.0f, 0.0f, self.yellRange * 0.8f));
    ASSERT_NE(grazer, nullptr);
    grazer->isActive = true;
    StepPhysics();
    self.Yell();
    EXPECT_EQ(grazer->curStateType, StateType::Dizzy);
    EXPECT_EQ(ReturnState(*grazer), StateType::Idle) << "provoked after all";
}

}  // namespace
}  // namespace creature_test
