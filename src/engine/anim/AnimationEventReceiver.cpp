/*
 * Maps function names to handlers and runs the one an event names. The caller learns from the
 * result whether a handler was registered.
 */
#include "engine/anim/AnimationEventReceiver.h"

namespace engine {

bool AnimationEventReceiver::RegisterHandler(std::string functionName, Handler handler) {
    auto shared = std::make_shared<Handler>(std::move(handler));
    // A taken name leaves the map unchanged, so the new handler is put in by the next line.
    auto [it, added] = handlers.try_emplace(std::move(functionName), shared);
    if (!added) it->second = std::move(shared);
    return !added;
}

bool AnimationEventReceiver::UnregisterHandler(std::string_view functionName) {
    auto it = handlers.find(functionName);
    if (it == handlers.end()) return false;
    handlers.erase(it);
    return true;
}

bool AnimationEventReceiver::HasHandler(std::string_view functionName) const {
    return handlers.find(functionName) != handlers.end();
}

bool AnimationEventReceiver::Receive(const AnimationEvent& event) {
    auto it = handlers.find(event.functionName);
    if (it == handlers.end()) return false;
    // This copy keeps the function alive if it unregisters itself.
    std::shared_ptr<Handler> handler = it->second;
    // An empty handler counts as handled but is not called, since calling it would throw.
    if (*handler) (*handler)(event);
    return true;
}

}  // namespace engine
