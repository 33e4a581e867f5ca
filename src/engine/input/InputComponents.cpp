/*
 * Builds the factories that let the registry create input components by type name, each bound to
 * the same Input.
 */
#include "engine/input/InputComponents.h"

#include "engine/input/VirtualButton.h"
#include "engine/input/VirtualJoystick.h"
#include "engine/resources/ComponentRegistry.h"

#include <string>

namespace engine {
namespace {

template <typename T>
void RegisterWithInput(ComponentRegistry& registry, Input& input) {
    // The factory holds a reference to input and passes it to the component's constructor. Prefab
    // fields are read after construction, so the member defaults are already there to serve as
    // fallbacks.
    registry.Register(std::string(T::kTypeName),
                      [&input](GameObject& object, PrefabFields& fields) -> Component* {
                          T* component = object.AddComponent<T>(input);
                          component->ReadPrefabFields(fields);
                          return component;
                      });
}

}  // namespace

void RegisterInputComponents(ComponentRegistry& registry, Input& input) {
    // Keys: VirtualJoystick::ReadPrefabFields.
    RegisterWithInput<VirtualJoystick>(registry, input);
    // Keys: VirtualButton::ReadPrefabFields.
    RegisterWithInput<VirtualButton>(registry, input);
}

}  // namespace engine
