/*
 * Keeps one preview model for the menus and switches its visibility and skin material. Init claims
 * the static Instance, CreateDinosaur builds the model hidden, and Show and Hide then act on
 * curSelectTrans, doing nothing to the model until it exists.
 */
#include "game/ui/UIModelController.h"

#include "game/core/ResourcesManager.h"

#include <glm/gtc/quaternion.hpp>

namespace game {

UIModelController* UIModelController::Instance = nullptr;

UIModelController::~UIModelController() {
    // Only the holder clears the pointer, so destroying a second controller leaves the first one
    // registered.
    if (Instance == this) Instance = nullptr;
}

void UIModelController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void UIModelController::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("modelContainer", modelContainer);
}

void UIModelController::Init() {
    // The first controller to be initialised wins, and later ones do not replace it.
    if (Instance == nullptr) Instance = this;
}

void UIModelController::CreateDinosaur() {
    engine::GameObject* model = ResourcesManager::Instance().LoadSelfAnimal(kSkinModel);
    if (model == nullptr) return;
    if (modelContainer != nullptr) model->SetParent(modelContainer, false);
    engine::Transform& t = model->GetTransform();
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale(glm::vec3(1.0f));
    // The model starts inactive because Show is what decides which screens reveal it.
    model->SetActive(false);
    skinRender = model->Find(kSkinRenderPath);
    curSelectTrans = model;
}

void UIModelController::Show(PanelType paneltype, int pageIndex) {
    if (modelContainer != nullptr) modelContainer->GetTransform().SetLocalScale(glm::vec3(1.0f));
    const bool shown =
        (paneltype == PanelType::PropertyPanel && pageIndex == 3) || paneltype == PanelType::GameEndPanel;
    // Show only ever activates: PropertyPanel with page 3 reveals the model, while page 2 leaves
    // it as it was. Leaving the skin page therefore needs a call to Hide.
    if (shown && curSelectTrans != nullptr) curSelectTrans->SetActive(true);
}

void UIModelController::Hide() {
    if (curSelectTrans != nullptr) curSelectTrans->SetActive(false);
}

void UIModelController::SetSkin(int index) {
    std::optional<std::string> material =
        ResourcesManager::Instance().LoadMaterial(kSkinMaterialPrefix + std::to_string(index));
    // The index is appended to the prefix, so 2 asks for "SkinMaterial/Bawanglong/tiranosaurus2".
    // If that load fails, the previous material stays.
    if (material) skinMaterial = std::move(material);
}

}  // namespace game
