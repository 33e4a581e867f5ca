// The input components a prefab can carry ("VirtualJoystick", "VirtualButton"), registered with
// the Input they read. Their prefab keys are listed beside their ReadPrefabFields.
#pragma once

namespace engine {

class ComponentRegistry;
class Input;

/// input must outlive every component made through the registry.
void RegisterInputComponents(ComponentRegistry& registry, Input& input);

}  // namespace engine
