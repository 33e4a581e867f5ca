// The game screens' components a layout can carry (panels, pages and their rows).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {

void RegisterScreenComponents(engine::ComponentRegistry& registry);

}  // namespace game
