// UIRoot: the scene content of the panel manager — the UI root canvas (1920 x 1080 reference),
// its layer containers in drawing order, the container of the pop-up numbers, the wait overlay,
// the strike effect's canvas, and the UIManager object that knows them.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class UIManager;

inline constexpr const char* kUIRootName = "UIRoot";
inline constexpr const char* kPopUpTipsName = "PopUpTips";
inline constexpr const char* kWaitPanelName = "WaitPanel";

/// Builds the UI root and its manager; loadingScreen (may be null) becomes the manager's
/// LoadingPanel and moves under the root, in front of the layers.
UIManager* BuildUIRoot(engine::Scene& scene, engine::GameObject* loadingScreen);

}  // namespace game
