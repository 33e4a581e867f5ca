// ComponentCast: dynamic_cast<T*> of a component, remembered per concrete type. A dynamic_cast
// walks the class hierarchy comparing type names; the per-frame walks over the interface and the
// scene ask the same few questions of thousands of components, so the answer (and the offset of
// the T inside the object) is kept per most-derived type. Components use no virtual bases, so the
// offset is the same for every object of one type.
#pragma once

#include "engine/scene/Component.h"

#include <cstddef>
#include <typeinfo>
#include <vector>

namespace engine {

template <typename T>
T* ComponentCast(Component* component) {
    if (component == nullptr) return nullptr;
    struct Known {
        const std::type_info* type;
        std::ptrdiff_t offset;  ///< from the Component to the T; -1: not a T
    };
    static thread_local std::vector<Known> known;
    const std::type_info* type = &typeid(*component);
    char* base = reinterpret_cast<char*>(component);
    for (const Known& k : known) {
        if (k.type == type) return k.offset < 0 ? nullptr : reinterpret_cast<T*>(base + k.offset);
    }
    T* cast = dynamic_cast<T*>(component);
    known.push_back({type, cast != nullptr ? reinterpret_cast<char*>(cast) - base : -1});
    return cast;
}

template <typename T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace engine
