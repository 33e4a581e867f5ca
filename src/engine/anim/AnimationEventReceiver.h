// AnimationEventReceiver: the clip-event handlers of a body, by function name. An Animator hands
// each event it passes to every enabled receiver on its own GameObject that has a handler of that
// name, in component order; a body may carry several receivers (a base one and a derived one).
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AnimationEventReceiver : public Component {
  public:
    using Handler = std::function<void(const AnimationEvent&)>;

    /// Sets the handler of functionName, replacing an earlier one of this receiver (so a derived
    /// body can take the place of a base handler). Returns whether one was replaced.
    bool RegisterHandler(std::string functionName, Handler handler);
    /// Returns whether there was a handler.
    bool UnregisterHandler(std::string_view functionName);
    bool HasHandler(std::string_view functionName) const;
    void ClearHandlers() { handlers.clear(); }

    /// Runs the handler of the event's function name; false when this receiver has none.
    bool Receive(const AnimationEvent& event);

  private:
    // shared_ptr: a handler may replace or remove itself while it runs.
    std::map<std::string, std::shared_ptr<Handler>, std::less<>> handlers;
};

}  // namespace engine
