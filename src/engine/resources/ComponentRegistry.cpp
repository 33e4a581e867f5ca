/*
 * Keeps one factory per component type name in an ordered map: Register fills it, Find hands out a
 * pointer into it and TypeNames lists it in map order. Lookups pass a string_view straight to the
 * map, without building a string.
 */
#include "engine/resources/ComponentRegistry.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace engine {

void ComponentRegistry::Register(std::string typeName, Factory factory) {
    DINO_ASSERT(factory && "a component type needs a factory");
    if (typeName.empty()) {
        Log::Error("PREFAB: a component type cannot have an empty name; not registered");
        return;
    }
    auto it = factories.find(typeName);
    if (it != factories.end()) {
        Log::WarningF("PREFAB: component type \"{}\" registered twice; the later registration wins",
                      typeName);
        it->second = std::move(factory);
        return;
    }
    factories.emplace(std::move(typeName), std::move(factory));
}

bool ComponentRegistry::Unregister(std::string_view typeName) {
    auto it = factories.find(typeName);
    if (it == factories.end()) return false;
    factories.erase(it);
    return true;
}

// The pointer leads into the map's own node: it survives other registrations, shows the new
// factory after a re-registration of the name, and dangles once the name is unregistered.
const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view typeName) const {
    auto it = factories.find(typeName);
    return it == factories.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
    std::vector<std::string> names;
    names.reserve(factories.size());
    for (const auto& [name, factory] : factories)
        names.push_back(name);
    return names;
}

}  // namespace engine
