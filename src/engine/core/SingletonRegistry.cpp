/*
 * Holds type-erased objects with their destroy functions, numbered by creation so that Clear can
 * take them down newest first.
 */
#include "engine/core/SingletonRegistry.h"

#include <algorithm>

namespace engine {

void SingletonRegistry::Store(const std::string& key, void* object, std::function<void()> destroy) {
    entries[key] = Entry{object, std::move(destroy), nextOrder++};
}

void SingletonRegistry::Remove(const std::string& key) {
    auto it = entries.find(key);
    if (it == entries.end()) return;
    // The entry leaves the map before the object dies, so its destructor cannot find itself
    // through the registry.
    auto destroy = std::move(it->second.destroy);
    entries.erase(it);
    if (destroy) destroy();
}

void SingletonRegistry::Clear() {
    while (!entries.empty()) {
        auto last = std::max_element(entries.begin(), entries.end(),
                                     [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        Remove(last->first);
    }
}

}  // namespace engine
