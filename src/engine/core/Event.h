// Event: an ordered callback list with stable subscription handles.
// Handlers run in subscription order; a handler may unsubscribe itself or others while the
// event runs, and handlers added during a run wait for the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventHandle = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Subscribe(Handler handler) {
        EventHandle handle = ++lastHandle;
        entries.push_back(Entry{handle, std::make_shared<Handler>(std::move(handler)), true});
        return handle;
    }

    /// Returns whether the handle was subscribed.
    bool Unsubscribe(EventHandle handle) {
        for (Entry& entry : entries) {
            if (entry.handle == handle && entry.alive) {
                entry.alive = false;
                Compact();
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (Entry& entry : entries) entry.alive = false;
        Compact();
    }

    void Invoke(Args... args) {
        // The guard keeps the list consistent when a handler throws.
        struct DepthGuard {
            Event& event;
            explicit DepthGuard(Event& e) : event(e) { ++event.depth; }
            ~DepthGuard() {
                --event.depth;
                event.Compact();
            }
        } guard(*this);
        const std::size_t count = entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (!entries[i].alive) continue;
            // Hold the handler: it may unsubscribe itself and the list may grow under us.
            std::shared_ptr<Handler> handler = entries[i].handler;
            (*handler)(args...);
        }
    }

    void operator()(Args... args) { Invoke(args...); }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& entry : entries) n += entry.alive ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Entry {
        EventHandle handle;
        std::shared_ptr<Handler> handler;
        bool alive;
    };

    void Compact() {
        if (depth > 0) return;
        std::erase_if(entries, [](const Entry& e) { return !e.alive; });
    }

    std::vector<Entry> entries;
    EventHandle lastHandle = 0;
    int depth = 0;
};

}  // namespace engine
