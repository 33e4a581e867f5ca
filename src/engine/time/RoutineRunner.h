// RoutineRunner: runs Routines frame by frame on the main thread. Start runs a routine's body at
// once up to its first wait; after that it resumes at most once per frame, in the after-frame
// step, in the order the routines were started. A routine whose owner object is destroyed is
// dropped (its coroutine frame destroyed) without resuming again.
#pragma once

#include "engine/time/Routine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Component;
class GameObject;

/// Names one started routine; 0 names none.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

class RoutineRunner {
  public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Runs the routine up to its first wait and keeps it until it ends. With an aliveToken it is
    /// dropped once the token expires. Returns an empty id when it ended at once (or was empty).
    RoutineId Start(const void* owner, Routine routine, std::weak_ptr<void> aliveToken = {});
    /// As above, dropped when the component's object is destroyed.
    RoutineId Start(const Component* owner, Routine routine);
    /// As above, dropped when the object is destroyed.
    RoutineId Start(const GameObject* owner, Routine routine);

    void Stop(RoutineId id);
    /// Stops every routine of the owner.
    void Stop(const void* owner);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    std::size_t Count() const;

    /// A new frame began: the frame number goes up by one and game time moves on by dt.
    void Advance(float dt);
    /// Resumes every routine whose wait is over.
    void RunDue();
    /// Advance then RunDue, for owners that have no frame loop.
    void Tick(float dt);

    double Time() const { return now; }
    std::int64_t Frame() const { return frame; }

  private:
    struct Entry {
        RoutineId id;
        const void* owner;
        Routine::Handle handle;
        std::weak_ptr<void> token;
        bool linked;
        bool alive;
        std::int64_t notBeforeFrame;
        double due;
    };

    bool Live(const Entry& e) const { return e.alive && !(e.linked && e.token.expired()); }
    bool IsDue(Entry& e);
    void Resume(std::size_t index);
    void Compact();

    std::vector<Entry> entries;
    std::vector<Routine::Handle> doomed;
    std::uint64_t lastId = 0;
    std::int64_t frame = 0;
    double now = 0.0;
    int running = 0;
};

}  // namespace engine
