// UIWidgetTicks: the per-frame step of UI widgets (press detectors, sprite animations, the fps
// counter). A widget joins while it is enabled and active; the panel manager runs the list once a
// frame, in the order the widgets joined.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/GameObject.h"

#include <vector>

namespace game {

/// A widget with per-frame work.
class UIWidgetTick {
  public:
    virtual ~UIWidgetTick() = default;
    virtual void UIUpdate(float dt) = 0;
};

class UIWidgetTicks {
  public:
    DINO_TYPE_NAME(UIWidgetTicks)

    /// The list of the current World.
    static UIWidgetTicks& Instance();

    /// Joins (again) at the end; a widget already in the list stays where it is.
    void Add(engine::Component& component, UIWidgetTick& tick);
    void Remove(const UIWidgetTick& tick);
    /// Steps every widget in the list; one that leaves during the step is not stepped after.
    void Run(float dt);
    std::size_t Count() const { return entries.size(); }

  private:
    struct Entry {
        engine::WeakRef<engine::Component> alive;
        UIWidgetTick* tick;
    };
    std::vector<Entry> entries;
};

}  // namespace game
