// The creature state machine: refusals leave it as it was and write their one line, changes exit
// the old state before entering the new one (also when both are the same), the owner learns the
// new kind only after the entry, and ticks reach the running state alone.
#include "engine/core/Log.h"
#include "game/creatures/FSM.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::LogCapture;
using engine::LogLevel;
using game::FSM;
using game::IState;
using game::StateType;

/// Stands in for a creature: the machine writes its kind, the states write their calls.
struct TestCreature {
    // Wait is what a creature reads before any change succeeds, so a test that still finds Wait
    // after a refusal knows the machine left the kind alone.
    StateType curStateType = StateType::Wait;
    // Hook calls in the order they ran. States of one machine share this journal, so comparing the
    // whole vector checks both which state was called and in what order.
    std::vector<std::string> journal;
};

std::string Name(StateType type) {
    return game::StateTypeName(type);
}

/// Writes each hook call into its creature's journal; entries also note what the creature and the
/// machine name at that moment.
class RecordingState : public IState<TestCreature> {
  public:
    // The flag is optional: states made by Register pass none, and only tests that watch for a
    // state being dropped hand one in.
    explicit RecordingState(StateType type, bool* destroyed = nullptr) : IState(type), destroyed(destroyed) {}
    ~RecordingState() override {
        if (destroyed != nullptr) *destroyed = true;
    }

    // Reads the creature and the machine during the entry, which is the only moment that shows
    // whether they still name the old state. The pointers fsm and enemyAnimal are linked by
    // RegisterState, so the hooks work only on a registered state.
    void EnterState() override {
        auto* running = fsm->CurState();
        // On the very first change CurState() is still null here, which gives "machine none" in
        // the journal.
        Write(fmt::format("enter {} (creature {}, machine {})", Name(stateType),
                          Name(enemyAnimal->curStateType),
                          running != nullptr ? Name(running->stateType) : "none"));
    }
    void ExitState() override { Write("exit " + Name(stateType)); }
    void StateUpdate(float dt) override { Write(fmt::format("update {} {}", Name(stateType), dt)); }
    void StateLateUpdate(float dt) override { Write(fmt::format("late {} {}", Name(stateType), dt)); }
    void StateFixedUpdate(float dt) override { Write(fmt::format("fixed {} {}", Name(stateType), dt)); }

  private:
    void Write(std::string line) { enemyAnimal->journal.push_back(std::move(line)); }
    bool* destroyed;
};

class StateMachine : public ::testing::Test {
  protected:
    // Returns void because ASSERT_TRUE needs it. A kind listed twice, or one already registered,
    // would be refused and fail the assertion, so callers must remove a kind before they register
    // it again.
    void Register(std::initializer_list<StateType> types) {
        for (StateType type : types)
            ASSERT_TRUE(fsm.RegisterState(std::make_unique<RecordingState>(type)));
    }
    /// The lines the machine wrote since the capture began.
    std::vector<std::string> LoggedLines() const {
        // Works on a copy and leaves the capture as it is, so a second call returns the same lines
        // again unless log.Clear() came between. The level is checked on the way, so each test
        // that compares lines also proves they were written as Info.
        std::vector<std::string> lines;
        for (const auto& record : log.records) {
            EXPECT_EQ(record.level, LogLevel::Info) << record.text;
            lines.push_back(record.text);
        }
        return lines;
    }

    // Declared before the machine, which keeps its address: members are destroyed in reverse
    // order, so the creature outlives the machine and its states.
    TestCreature creature;
    FSM<TestCreature> fsm{&creature};
    LogCapture log;
};

using Lines = std::vector<std::string>;

TEST_F(StateMachine, RegistrationLinksTheStateAndASecondOfTheSameKindIsDropped) {
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto first = std::make_unique<RecordingState>(StateType::Death, &firstDestroyed);
    RecordingState* firstRaw = first.get();
    EXPECT_TRUE(fsm.RegisterState(std::move(first)));
    EXPECT_EQ(firstRaw->fsm, &fsm);
    EXPECT_EQ(firstRaw->enemyAnimal, &creature);

    auto second = std::make_unique<RecordingState>(StateType::Death, &secondDestroyed);
    // Kept for a comparison of addresses only. The refused state is destroyed inside
    // RegisterState, so this pointer must not be dereferenced afterwards.
    RecordingState* secondRaw = second.get();
    EXPECT_FALSE(fsm.RegisterState(std::move(second)));

    EXPECT_EQ(LoggedLines(), (Lines{"已经有Death了，不可以重复注册"}));
    // The two flags together show which one went: the newcomer is destroyed at once, while the
    // state registered first stays alive and remains the one GetState returns.
    EXPECT_TRUE(secondDestroyed);
    EXPECT_FALSE(firstDestroyed);
    EXPECT_EQ(fsm.GetState(StateType::Death), firstRaw);
    EXPECT_NE(fsm.GetState(StateType::Death), secondRaw);
    EXPECT_EQ(fsm.CurState(), nullptr) << "registering never starts a state";
    EXPECT_TRUE(creature.journal.empty());
}

// One row of the change table. An empty logLines also means that the step is expected to succeed,
// as the test derives the return value from it.
struct ChangeCase {
    const char* name;
    std::optional<StateType> running;  // changed to before the step; none leaves the machine fresh
    StateType target;
    Lines journal;   // hook calls of the step
    Lines logLines;  // lines the step writes
    StateType runningAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class StateChange : public StateMachine, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StateChange, ExitsThenEntersAndNamesTheNewKindAfterTheEntry) {
    const ChangeCase& c = GetParam();
    // Death and 42 are left out on purpose; they are the kinds the refusal cases ask for.
    Register({StateType::Idle, StateType::Patrol, StateType::Chase});
    if (c.running) {
        ASSERT_TRUE(fsm.ChangeState(*c.running));
    }
    // Taken after the setup change, so it is Wait for a fresh machine and otherwise the kind in
    // c.running. A refusal must leave exactly this value.
    StateType creatureBefore = creature.curStateType;
    // The setup change has already written an entry line; clearing both records leaves only what
    // the tested step does.
    creature.journal.clear();
    log.Clear();

    bool changed = fsm.ChangeState(c.target);

    EXPECT_EQ(creature.journal, c.journal);
    EXPECT_EQ(LoggedLines(), c.logLines);
    // Success is silent and a refusal writes a line, so true goes with no lines and false with
    // one.
    EXPECT_EQ(changed, c.logLines.empty());
    // An assertion rather than an expectation, because the next check dereferences the pointer.
    ASSERT_NE(fsm.CurState(), nullptr);
    EXPECT_EQ(fsm.CurState()->stateType, c.runningAfter);
    EXPECT_EQ(fsm.CurState(), fsm.GetState(c.runningAfter));
    EXPECT_EQ(creature.curStateType, changed ? c.runningAfter : creatureBefore);
}

// In OtherKind, Idle runs first and Patrol is asked for: "exit Idle" comes first, then Patrol's
// entry still sees Idle in both the creature and the machine, and only afterwards do both read
// Patrol. The generated names must be unique and hold only letters, digits or underscores, as they
// become part of the test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateChange,
    ::testing::Values(ChangeCase{"FirstChangeOnlyEnters",
                                 std::nullopt,
                                 StateType::Idle,
                                 {"enter Idle (creature Wait, machine none)"},
                                 {},
                                 StateType::Idle},
                      ChangeCase{"OtherKind",
                                 StateType::Idle,
                                 StateType::Patrol,
                                 {"exit Idle", "enter Patrol (creature Idle, machine Idle)"},
                                 {},
                                 StateType::Patrol},
                      ChangeCase{"SameKindRestartsTheRunningState",
                                 StateType::Chase,
                                 StateType::Chase,
                                 {"exit Chase", "enter Chase (creature Chase, machine Chase)"},
                                 {},
                                 StateType::Chase},
                      ChangeCase{"UnregisteredKindKeepsTheRunningState",
                                 StateType::Patrol,
                                 StateType::Death,
                                 {},
                                 {"Death还没有被注册进状态机"},
                                 StateType::Patrol},
                      ChangeCase{"UnnamedKindIsLoggedByNumber",
                                 StateType::Idle,
                                 static_cast<StateType>(42),
                                 {},
                                 {"42还没有被注册进状态机"},
                                 StateType::Idle}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateMachine, ChangeToAnUnregisteredKindOnAFreshMachineLeavesItWithoutAState) {
    Register({StateType::Idle});
    // With no state running there is nothing to fall back on, so the refusal must leave CurState()
    // null and not pick the registered Idle.
    EXPECT_FALSE(fsm.ChangeState(StateType::Dizzy));
    EXPECT_EQ(LoggedLines(), (Lines{"Dizzy还没有被注册进状态机"}));
    EXPECT_EQ(fsm.CurState(), nullptr);
    EXPECT_EQ(creature.curStateType, StateType::Wait);
    EXPECT_TRUE(creature.journal.empty());
}

struct RemoveCase {
    const char* name;
    StateType target;
    Lines logLines;
    // Can't be derived from logLines: both refusals write a line, but the running kind stays
    // registered while the unknown one was never there.
    bool registeredAfter;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class StateRemoval : public StateMachine, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(StateRemoval, RefusesTheRunningAndUnregisteredKinds) {
    const RemoveCase& c = GetParam();
    Register({StateType::Idle, StateType::Patrol});
    ASSERT_TRUE(fsm.ChangeState(StateType::Idle));
    creature.journal.clear();
    log.Clear();

    // As with changes, an empty logLines stands for an expected true.
    EXPECT_EQ(fsm.RemoveState(c.target), c.logLines.empty());

    EXPECT_EQ(LoggedLines(), c.logLines);
    EXPECT_EQ(fsm.HasState(c.target), c.registeredAfter);
    EXPECT_EQ(fsm.CurState(), fsm.GetState(StateType::Idle)) << "removal never changes the running state";
    EXPECT_TRUE(creature.journal.empty()) << "removal never exits or enters a state";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StateRemoval,
    ::testing::Values(RemoveCase{"OtherRegisteredKind", StateType::Patrol, {}, false},
                      RemoveCase{"RunningKind", StateType::Idle, {"Idle是当前状态,移除失败。"}, true},
                      RemoveCase{
                          "UnregisteredKind", StateType::Follow, {"Follow还没有注册，移除失败。"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateMachine, RemovedStateIsDroppedAndCanBeReplacedByANewOne) {
    bool destroyed = false;
    Register({StateType::Idle});
    ASSERT_TRUE(fsm.RegisterState(std::make_unique<RecordingState>(StateType::Patrol, &destroyed)));
    ASSERT_TRUE(fsm.ChangeState(StateType::Idle));
    ASSERT_TRUE(fsm.RemoveState(StateType::Patrol));
    EXPECT_TRUE(destroyed);

    // Refused because the removal really unregistered the kind. This is the only step here that
    // writes a line, so the comparison below also shows that registering Patrol again doesn't
    // count as a duplicate.
    EXPECT_FALSE(fsm.ChangeState(StateType::Patrol));
    EXPECT_TRUE(fsm.RegisterState(std::make_unique<RecordingState>(StateType::Patrol)));
    EXPECT_TRUE(fsm.ChangeState(StateType::Patrol));
    EXPECT_EQ(LoggedLines(), (Lines{"Patrol还没有被注册进状态机"}));
    EXPECT_EQ(creature.curStateType, StateType::Patrol);
}

TEST_F(StateMachine, TicksReachOnlyTheRunningStateWithTheirOwnTime) {
    Register({StateType::Idle, StateType::Patrol});
    // Nothing has been started yet, although two states are registered; registration alone must
    // not make a state receive ticks.
    fsm.Update(0.5f);
    fsm.LateUpdate(0.5f);
    fsm.FixedUpdate(0.02f);
    EXPECT_TRUE(creature.journal.empty()) << "a machine without a running state ignores the ticks";

    ASSERT_TRUE(fsm.ChangeState(StateType::Patrol));
    creature.journal.clear();
    fsm.Update(0.25f);
    fsm.FixedUpdate(0.02f);
    fsm.LateUpdate(0.125f);
    fsm.FixedUpdate(0.02f);
    // Each tick passes its own time on unchanged and in call order, with fixed ticks falling
    // between the others. Idle is registered too but must not appear.
    EXPECT_EQ(creature.journal,
              (Lines{"update Patrol 0.25", "fixed Patrol 0.02", "late Patrol 0.125", "fixed Patrol 0.02"}));
    // The log was never cleared in this test, so this also covers the ticks sent before a state
    // was running.
    EXPECT_TRUE(log.records.empty());
}

TEST_F(StateMachine, CompanionSwapsItsStatesAtRunTimeAndLaterDeathRequestsAreIgnored) {
    // Recruiting: the companion's states come in, it waits, the wild ones go.
    Register({StateType::Idle, StateType::Patrol, StateType::Death, StateType::Dizzy});
    ASSERT_TRUE(fsm.ChangeState(StateType::Patrol));
    // The wild Death has to go before the companion's Death is registered below, or that
    // registration would be refused as a duplicate.
    ASSERT_TRUE(fsm.RemoveState(StateType::Death));
    ASSERT_TRUE(fsm.RemoveState(StateType::Dizzy));
    Register({StateType::Wait, StateType::Death, StateType::Attack, StateType::Chase, StateType::Follow});
    // Patrol is still running up to here and a running state can't be removed, so the change to
    // Wait must come before the removals.
    ASSERT_TRUE(fsm.ChangeState(StateType::Wait));
    ASSERT_TRUE(fsm.RemoveState(StateType::Idle));
    ASSERT_TRUE(fsm.RemoveState(StateType::Patrol));
    ASSERT_TRUE(fsm.ChangeState(StateType::Follow));
    EXPECT_EQ(creature.curStateType, StateType::Follow);

    // Respawning: fresh wild states, idle, the companion's states go.
    Register({StateType::Idle, StateType::Patrol});
    // Moves the machine off Follow, which the loop below could not remove while it was running.
    // Idle and Patrol could be registered again because the recruiting step had removed them.
    ASSERT_TRUE(fsm.ChangeState(StateType::Idle));
    for (StateType type :
         {StateType::Wait, StateType::Death, StateType::Attack, StateType::Chase, StateType::Follow})
        ASSERT_TRUE(fsm.RemoveState(type));
    // Covers both swaps from the start of the test: done in this order, no step is refused.
    EXPECT_TRUE(log.records.empty());

    creature.journal.clear();
    // Both Death states are gone by now, so a late request is refused and Idle carries on, as the
    // tick at the end shows.
    EXPECT_FALSE(fsm.ChangeState(StateType::Death));
    EXPECT_EQ(LoggedLines(), (Lines{"Death还没有被注册进状态机"}));
    EXPECT_TRUE(creature.journal.empty());
    EXPECT_EQ(creature.curStateType, StateType::Idle);
    fsm.LateUpdate(0.1f);
    EXPECT_EQ(creature.journal, (Lines{"late Idle 0.1"}));
}

}  // namespace
