// UIModelController: the holder of the 3D model preview in the menus (the player's dinosaur on the
// skin page and the end screen). Init makes it the class-wide instance; Show and Hide toggle the
// preview model once it has been built.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/data/GameEnums.h"

#include <optional>
#include <string>

namespace game {

class UIModelController : public engine::Component {
  public:
    DINO_TYPE_NAME(UIModelController)

    static UIModelController* Instance;
    static constexpr const char* kSkinModel = "SkinModel";
    static constexpr const char* kSkinRenderPath = "bawanglong/tiranosaurus1";
    static constexpr const char* kSkinMaterialPrefix = "SkinMaterial/Bawanglong/tiranosaurus";

    engine::GameObject* modelContainer = nullptr;
    /// The model's skinned part (the object that carries its material).
    engine::GameObject* skinRender = nullptr;
    engine::GameObject* curSelectTrans = nullptr;
    /// The material last set by SetSkin.
    std::optional<std::string> skinMaterial;

    ~UIModelController() override;

    void Init();
    /// Builds the preview: the player model under the container, hidden.
    void CreateDinosaur();
    /// Activates the preview on the skin page (page 3 of the property panel) and the end screen.
    void Show(PanelType paneltype, int pageIndex = 0);
    void Hide();
    void SetSkin(int index);

    /// Prefab keys: "modelContainer" (path).
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnDestroy() override;
};

}  // namespace game
