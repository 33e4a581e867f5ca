/*
 * Keeps suspended coroutines in start order and resumes those whose wait is over. Start runs a
 * body to its first suspension; from then on Advance moves the frame number and clock, and RunDue
 * tests and resumes entries. After a resume, the wait that the awaitable left in the promise
 * becomes an earliest frame or a due time. Stopping an entry just marks it; Compact destroys
 * marked coroutine frames, and waits until the running counter is back at zero, since a frame must
 * not be destroyed while its body is on the call stack.
 */
#include "engine/time/RoutineRunner.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;

// The exception's type shows only in a rethrow, so the stored pointer is thrown again and sorted
// by the catch clauses.
void LogFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        Log::ErrorF("TIME: a routine failed and was dropped: {}", e.what());
    } catch (...) {
        Log::Error("TIME: a routine failed and was dropped");
    }
}
}  // namespace

RoutineRunner::~RoutineRunner() {
    // Locals destroyed below may call Stop; the raised counter turns the Compact inside it into a
    // no-op.
    ++running;
    for (Entry& e : entries) {
        if (e.handle) e.handle.destroy();
    }
    for (Routine::Handle h : doomed)
        h.destroy();
}

RoutineId RoutineRunner::Start(const void* owner, Routine routine, std::weak_ptr<void> aliveToken) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    const RoutineId id{++lastId};
    // An empty weak_ptr also reports expired, so this flag lets Live tell a routine without a
    // token from one whose owner is gone.
    const bool linked = !aliveToken.expired();
    entries.push_back(Entry{id, owner, handle, std::move(aliveToken), linked, true, 0, 0.0});
    Resume(entries.size() - 1);
    const bool alive = IsRunning(id);
    Compact();
    return alive ? id : RoutineId{};
}

RoutineId RoutineRunner::Start(const Component* owner, Routine routine) {
    DINO_ASSERT(owner != nullptr);
    return Start(static_cast<const void*>(owner), std::move(routine), owner->Owner().AliveToken());
}

RoutineId RoutineRunner::Start(const GameObject* owner, Routine routine) {
    DINO_ASSERT(owner != nullptr);
    return Start(static_cast<const void*>(owner), std::move(routine), owner->AliveToken());
}

void RoutineRunner::Stop(RoutineId id) {
    for (Entry& e : entries) {
        if (e.id == id) e.alive = false;
    }
    Compact();
}

void RoutineRunner::Stop(const void* owner) {
    for (Entry& e : entries) {
        if (e.owner == owner) e.alive = false;
    }
    Compact();
}

void RoutineRunner::StopAll() {
    for (Entry& e : entries)
        e.alive = false;
    Compact();
}

bool RoutineRunner::IsRunning(RoutineId id) const {
    if (!id) return false;
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.id == id && Live(e); });
}

std::size_t RoutineRunner::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return Live(e); }));
}

void RoutineRunner::Advance(float dt) {
    ++frame;
    // A zero or negative dt leaves the clock alone, while frame waits still move on.
    if (dt > 0.0f) now += dt;
}

bool RoutineRunner::IsDue(Entry& e) {
    if (frame < e.notBeforeFrame) return false;
    Routine::promise_type& p = e.handle.promise();
    switch (p.wait) {
        case RoutineWait::Seconds:
            return now + kTimeEpsilon >= e.due;
        case RoutineWait::Until:
            // The predicate lives in the coroutine frame, which outlives this call even if the
            // predicate stops the routine or starts others.
            return !p.until || p.until();
        case RoutineWait::Frames:
        case RoutineWait::NextFrame:
            return true;
    }
    return true;
}

void RoutineRunner::RunDue() {
    ++running;
    // Routines started while this runs were already run up to their first wait by Start.
    const std::size_t count = entries.size();
    // Indexes, not iterators: a resumed body may start routines and reallocate the list. Nothing
    // is erased meanwhile, as Compact waits for running to drop.
    for (std::size_t i = 0; i < count; ++i) {
        if (!Live(entries[i])) continue;
        if (!IsDue(entries[i])) continue;
        if (!Live(entries[i])) continue;  // the predicate stopped it
        Resume(i);
    }
    --running;
    Compact();
}

void RoutineRunner::Tick(float dt) {
    Advance(dt);
    RunDue();
}

void RoutineRunner::Resume(std::size_t index) {
    const Routine::Handle handle = entries[index].handle;
    Routine::promise_type& p = handle.promise();
    // Default for a body that suspends on an awaitable which sets no wait: it resumes in the next
    // frame.
    p.wait = RoutineWait::NextFrame;
    p.until = nullptr;
    ++running;
    handle.resume();
    --running;
    // The body may have started routines: the list may have moved.
    Entry& e = entries[index];
    if (handle.done()) {
        if (p.failure) LogFailure(p.failure);
        e.alive = false;
        return;
    }
    e.notBeforeFrame = frame + 1;
    switch (p.wait) {
        case RoutineWait::Frames:
            // WaitFrames(3) in frame 10 gives frame 13.
            e.notBeforeFrame = frame + p.frames;
            break;
        case RoutineWait::Seconds:
            // Counted from the time of this resume, not from the previous due time.
            e.due = now + std::max(0.0, p.seconds);
            break;
        case RoutineWait::Until:
        case RoutineWait::NextFrame:
            break;
    }
}

void RoutineRunner::Compact() {
    if (running > 0) return;
    for (Entry& e : entries) {
        if (!Live(e)) {
            // Handles leave the list before a frame is destroyed, so destructors that query the
            // runner see a consistent list.
            doomed.push_back(e.handle);
            e.handle = {};
        }
    }
    std::erase_if(entries, [](const Entry& e) { return !e.handle; });
    // Destroying a frame runs its locals' destructors, which may call back into the runner.
    ++running;
    for (Routine::Handle h : doomed)
        h.destroy();
    doomed.clear();
    --running;
}

}  // namespace engine
