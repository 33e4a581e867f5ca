/*
 * Keeps callbacks in one list in schedule order, with due times on a clock that only Advance
 * moves. Cancelling or running an entry just switches it off; Compact removes it later, and does
 * nothing during a run, so the indexes RunDue walks by stay valid.
 */
#include "engine/time/DelayedCalls.h"

#include "engine/core/Assert.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {

namespace {
// Frame deltas are floats summed in a double; a microsecond of slack keeps "ten frames of 0.1 s"
// at least one second.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void DelayedCalls::Invoke(const void* owner, std::string_view name, float delaySeconds, Callback call,
                          std::weak_ptr<void> aliveToken) {
    if (!call) return;
    // An empty weak_ptr also reports expired, so linked records whether there was a token to
    // watch. Without it, Live would treat calls scheduled with no token as dead.
    const bool linked = !aliveToken.expired();
    // A negative delay counts as 0. At time 2.0, a delay of 0.5 is due at 2.5.
    entries.push_back(Entry{owner, std::string(name), now + std::max(0.0f, delaySeconds), std::move(call),
                            std::move(aliveToken), linked, true});
}

void DelayedCalls::Invoke(const Component* owner, std::string_view name, float delaySeconds, Callback call) {
    DINO_ASSERT(owner != nullptr);
    Invoke(static_cast<const void*>(owner), name, delaySeconds, std::move(call), owner->Owner().AliveToken());
}

void DelayedCalls::Invoke(const GameObject* owner, std::string_view name, float delaySeconds, Callback call) {
    DINO_ASSERT(owner != nullptr);
    Invoke(static_cast<const void*>(owner), name, delaySeconds, std::move(call), owner->AliveToken());
}

void DelayedCalls::CancelInvoke(const void* owner, std::string_view name) {
    for (Entry& e : entries) {
        if (e.owner == owner && e.name == name) e.alive = false;
    }
    // During a run this removes nothing, but the cleared flag still makes RunDue skip entries it
    // has not reached.
    Compact();
}

void DelayedCalls::CancelInvoke(const void* owner) {
    for (Entry& e : entries) {
        if (e.owner == owner) e.alive = false;
    }
    Compact();
}

void DelayedCalls::CancelAll() {
    for (Entry& e : entries)
        e.alive = false;
    Compact();
}

bool DelayedCalls::IsInvoking(const void* owner, std::string_view name) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return Live(e) && e.owner == owner && e.name == name; });
}

bool DelayedCalls::IsInvoking(const void* owner) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& e) { return Live(e) && e.owner == owner; });
}

std::size_t DelayedCalls::PendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return Live(e); }));
}

void DelayedCalls::Advance(float dt) {
    // Zero or negative deltas are ignored, so this time never runs backwards.
    if (dt > 0.0f) now += dt;
}

void DelayedCalls::RunDue() {
    struct RunGuard {
        DelayedCalls& calls;
        // A counter rather than a flag, because a callback may call RunDue again; only the end of
        // the outermost run compacts the list.
        explicit RunGuard(DelayedCalls& c) : calls(c) { ++calls.running; }
        ~RunGuard() {
            --calls.running;
            calls.Compact();
        }
    } guard(*this);
    // Only what was scheduled before the run: a call scheduled by a call waits for the next frame.
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries[i];
        if (!e.alive || e.due > now + kTimeEpsilon) continue;
        // Switched off before the call, so a nested run cannot repeat it and IsInvoking no longer
        // counts it.
        e.alive = false;
        // Checked at each entry's turn, since an earlier callback in this run may have destroyed
        // the object.
        if (e.linked && e.token.expired()) continue;
        // The call may schedule more and grow the list: run it from here, not from the list.
        Callback call = std::move(e.call);
        call();
    }
}

void DelayedCalls::Tick(float dt) {
    Advance(dt);
    RunDue();
}

void DelayedCalls::Compact() {
    if (running > 0) return;
    // Keeps the order of the remaining entries, which the run order depends on.
    std::erase_if(entries, [&](const Entry& e) { return !Live(e); });
}

}  // namespace engine
