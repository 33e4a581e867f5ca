/*
 * Builds the UI object tree in code and hands its parts to a new UIManager. The order of creation
 * under the root matters, since it sets what covers what: layers, pop-up container, wait overlay,
 * then the loading screen.
 */
#include "game/ui/UIRoot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiInputBlocker.h"
#include "game/data/GameEnums.h"
#include "game/ui/UIManager.h"

namespace game {

UIManager* BuildUIRoot(engine::Scene& scene, engine::GameObject* loadingScreen) {
    engine::GameObject* root = scene.CreateGameObject(kUIRootName);
    root->SetLayer(5);
    auto* canvas = root->AddComponent<engine::UiCanvas>();
    canvas->space = engine::UiSpace::Screen;
    canvas->referenceResolution = {1920.0f, 1080.0f};
    // Scaling follows the height alone: a 2400 x 1080 screen keeps a scale of 1 and shows 2400
    // units across instead of 1920.
    canvas->matchWidthOrHeight = 1.0f;  // heights hold; a wider phone shows more at the sides
    canvas->sortOrder = 10;
    auto stretched = [&](const std::string& name) {
        engine::GameObject* o = scene.CreateGameObject(name, root);
        o->SetLayer(5);
        o->AddComponent<engine::RectTransform>()->Stretch();
        return o;
    };

    engine::GameObject* managerObject = scene.CreateGameObject("UIManager");
    UIManager* manager = managerObject->AddComponent<UIManager>();
    // Drawn in this order: a later layer covers an earlier one.
    for (PanelLayerType layer : {PanelLayerType::Dialog1, PanelLayerType::Dialog2, PanelLayerType::PopPanel,
                                 PanelLayerType::Guide, PanelLayerType::None}) {
        // Each container carries its enum name because LoadAndInitPanel finds a panel's layer by
        // comparing names. The list must be filled before UIManager::Init, which reaches the root
        // through its first entry.
        manager->layerList.emplace_back(stretched(std::string(EnumName(layer))));
    }
    stretched(kPopUpTipsName);

    // The wait overlay takes every touch while a purchase is pending.
    engine::GameObject* wait = stretched(kWaitPanelName);
    wait->AddComponent<engine::UiInputBlocker>()->color = {0.0f, 0.0f, 0.0f, 0.55f};
    // The overlay stays inactive, and so blocks nothing, until ShowWaitPanel turns it on.
    wait->SetActive(false);
    manager->waitPanel.Reset(wait);

    scene.CreateGameObject("PSCanvas")->SetLayer(5);

    if (loadingScreen != nullptr) {
        // Moved under the root last, so it comes after the layers and the wait overlay.
        loadingScreen->SetParent(root, false);
        manager->LoadingPanel.Reset(loadingScreen);
    }
    return manager;
}

}  // namespace game
