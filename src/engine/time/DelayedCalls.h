// DelayedCalls: callbacks run once after a delay in seconds of game time, found and cancelled by
// owner and name. The frame loop moves their clock at the start of each frame and runs what is
// due in the after-frame step; calls due in the same frame run in the order they were scheduled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

class DelayedCalls {
  public:
    using Callback = std::function<void()>;

    /// Runs `call` once `delaySeconds` of game time have passed. With an aliveToken, the call is
    /// dropped without running once the token has expired (its object was destroyed).
    void Invoke(const void* owner, std::string_view name, float delaySeconds, Callback call,
                std::weak_ptr<void> aliveToken = {});
    /// As above, dropped when the component's object is destroyed.
    void Invoke(const Component* owner, std::string_view name, float delaySeconds, Callback call);
    /// As above, dropped when the object is destroyed.
    void Invoke(const GameObject* owner, std::string_view name, float delaySeconds, Callback call);

    void CancelInvoke(const void* owner, std::string_view name);
    /// Cancels every call of the owner.
    void CancelInvoke(const void* owner);
    void CancelAll();
    bool IsInvoking(const void* owner, std::string_view name) const;
    bool IsInvoking(const void* owner) const;
    std::size_t PendingCount() const;

    /// A new frame began: game time moves on by dt (the frame's scaled delta).
    void Advance(float dt);
    /// Runs the calls that are due, in schedule order. Calls scheduled while it runs wait at least
    /// until the next frame, whatever their delay.
    void RunDue();
    /// Advance then RunDue, for owners that have no frame loop.
    void Tick(float dt);

    /// Game time of these calls: the sum of the deltas given to Advance.
    double Time() const { return now; }

  private:
    struct Entry {
        const void* owner;
        std::string name;
        double due;
        Callback call;
        std::weak_ptr<void> token;
        bool linked;
        bool alive;
    };

    bool Live(const Entry& e) const { return e.alive && !(e.linked && e.token.expired()); }
    void Compact();

    std::vector<Entry> entries;
    double now = 0.0;
    int running = 0;
};

}  // namespace engine
