// Stable type names for the singleton registry and object names, independent of the compiler's
// mangling. A class declares its name with DINO_TYPE_NAME(ClassName).
#pragma once

#include <string_view>

#define DINO_TYPE_NAME(T) \
    static constexpr std::string_view kTypeName = #T;

namespace engine {

template <typename T>
constexpr std::string_view TypeNameOf() {
    return T::kTypeName;
}

}  // namespace engine
