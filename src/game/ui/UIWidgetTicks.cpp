/*
 * Keeps an ordered list of widgets and steps them once per Run. Add and Remove may be called from
 * inside a step, so removal only marks an entry and Run sweeps the list at its end.
 */
#include "game/ui/UIWidgetTicks.h"

#include "engine/world/World.h"

#include <algorithm>

namespace game {

UIWidgetTicks& UIWidgetTicks::Instance() {
    return engine::World::Get().Singletons().GetOrCreate<UIWidgetTicks>();
}

void UIWidgetTicks::Add(engine::Component& component, UIWidgetTick& tick) {
    for (const Entry& e : entries)
        if (e.tick == &tick) return;
    entries.push_back(Entry{engine::WeakRef<engine::Component>(&component), &tick});
}

void UIWidgetTicks::Remove(const UIWidgetTick& tick) {
    // Erasing here would shift later entries under the loop in Run and make it skip one.
    for (Entry& e : entries)
        if (e.tick == &tick) e.tick = nullptr;
}

void UIWidgetTicks::Run(float dt) {
    // Index loop: a step may add widgets (they wait for the next frame) or remove them.
    const std::size_t count = entries.size();
    // With three entries, if the first step removes the second and adds a fourth, the second is
    // skipped and the fourth waits for the next Run. Entries are read by index each time because
    // an Add may reallocate the vector.
    for (std::size_t i = 0; i < count; ++i) {
        if (entries[i].tick != nullptr && entries[i].alive.Get() != nullptr) entries[i].tick->UIUpdate(dt);
    }
    std::erase_if(entries, [](const Entry& e) { return e.tick == nullptr || e.alive.Get() == nullptr; });
}

}  // namespace game
