#include "game/ui/UIRoot.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "game/data/GameEnums.h"
#include "game/ui/UIManager.h"

namespace game {

UIManager* BuildUIRoot(engine::Scene& scene, engine::GameObject* loadingScreen) {
    engine::GameObject* root = scene.CreateGameObject(kUIRootName);
    root->SetLayer(5);
    auto* canvas = root->AddComponent<engine::UiCanvas>();
    canvas->space = engine::UiSpace::Screen;
    canvas->referenceHeight = 1080.0f;
    canvas->sortOrder = 10;

    engine::GameObject* managerObject = scene.CreateGameObject("UIManager");
    UIManager* manager = managerObject->AddComponent<UIManager>();
    // Drawn in this order: a later layer covers an earlier one.
    for (PanelLayerType layer : {PanelLayerType::Dialog1, PanelLayerType::Dialog2, PanelLayerType::PopPanel,
                                 PanelLayerType::Guide, PanelLayerType::None}) {
        engine::GameObject* container = scene.CreateGameObject(std::string(EnumName(layer)), root);
        container->SetLayer(5);
        manager->layerList.emplace_back(container);
    }
    engine::GameObject* tips = scene.CreateGameObject(kPopUpTipsName, root);
    tips->SetLayer(5);

    engine::GameObject* wait = scene.CreateGameObject(kWaitPanelName, root);
    wait->SetLayer(5);
    auto* shade = wait->AddComponent<engine::UiImage>();
    shade->anchor = {0.5f, 0.5f};
    shade->size = {4096.0f, 1080.0f};  // wider than any screen at the reference height
    shade->color = {0.0f, 0.0f, 0.0f, 0.55f};
    wait->SetActive(false);
    manager->waitPanel.Reset(wait);

    scene.CreateGameObject("PSCanvas")->SetLayer(5);

    if (loadingScreen != nullptr) {
        loadingScreen->SetParent(root, false);
        manager->LoadingPanel.Reset(loadingScreen);
    }
    return manager;
}

}  // namespace game
