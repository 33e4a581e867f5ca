/*
 * Connects UI layouts and prefabs to the game's own code through two independent setup functions.
 * One installs a sprite lookup on the World, and the other adds the UI component types to the
 * engine's registry. The lookup captures nothing and asks for AtlasManager on each call, so it can
 * be installed before that manager exists.
 */
#include "game/ui/UIComponents.h"

#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/world/World.h"
#include "game/data/AtlasManager.h"
#include "game/ui/BasePanel.h"
#include "game/ui/CustomButtonArea.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/PanelButton.h"
#include "game/ui/PopUpTip.h"
#include "game/ui/ShowFPS.h"
#include "game/ui/TabItem.h"
#include "game/ui/ToolTipsUI.h"
#include "game/ui/TweenAnimation.h"
#include "game/ui/UGUISpriteAnimation.h"
#include "game/ui/UIModelController.h"

namespace game {

void UseGameAtlases(engine::World& world) {
    // Layouts name sprites "UIAtlas/name"; the game's two atlases answer (quietly: data-check
    // reports the missing ones).
    world.UiSprites() = [](std::string_view atlas, std::string_view name) -> const engine::Sprite* {
        // EnumFromName gives an empty optional for an atlas name that is no AtlasType, and the
        // lookup then answers null. HasInstance is tested first so that Instance() is reached only
        // once the manager exists.
        const std::optional<AtlasType> type = EnumFromName<AtlasType>(atlas);
        if (!type || !AtlasManager::HasInstance()) return nullptr;
        const engine::SpriteAtlas* found = AtlasManager::Instance().GetAtlas(*type);
        // An atlas that cannot be found ends as a null sprite, like an unknown atlas name.
        return found != nullptr ? found->Find(std::string(name)) : nullptr;
    };
}

void RegisterUIComponents(engine::ComponentRegistry& registry) {
    registry.Register<BasePanel>();
    registry.Register<BasePage>();
    registry.Register<ToolTipsUI>();
    registry.Register<TipsEventTrigger>();
    registry.Register<PopUpTip>();
    registry.Register<TweenAnimation>();
    registry.Register<UGUISpriteAnimation>();
    registry.Register<TabItem>();
    registry.Register<CustomButtonArea>();
    registry.Register<ShowFPS>();
    registry.Register<UIModelController>();
    registry.Register<LocalizedText>();
    registry.Register<PanelButton>();
    registry.Register<LocalizedSprite>();
}

}  // namespace game
