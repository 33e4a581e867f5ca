/*
 * Shows the player's level, unspent points and two lists of rows, and spends a point when asked.
 * Init makes the rows once from the two property tables, and SetData rewrites the texts from the
 * saved record at each opening and after each call that passes the point check. Row n of a list
 * stands at index n - 1, which SetData relies on when it hands each row its id. A spent point is
 * counted in the record, and the live animal is then told to refresh.
 */
#include "game/screens/DinosaurPage.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/core/ResourcesManager.h"
#include "game/data/PlayerData.h"
#include "game/data/SingletonBase.h"
#include "game/data/tables/SelfPropertyData.h"
#include "game/data/tables/SelfPropertyInfoData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/screens/DinosaurInfoItem.h"
#include "game/screens/PropertyItem.h"
#include "game/screens/ScreenText.h"
#include "game/screens/TipsPanel.h"
#include "game/ui/UIManager.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace game {
namespace {

/// A row made from its item layout under container: reset, then placed index rows down.
template <class T>
T* MakeRow(const char* item, engine::GameObject* container, int index, float pitch) {
    engine::GameObject* object = ResourcesManager::Instance().LoadUIItem(item);
    // Null tells the caller to stop making rows; the same holds for a layout that lacks the wanted
    // component.
    if (object == nullptr) return nullptr;
    T* row = object->GetComponent<T>();
    if (row == nullptr) {
        engine::Log::Warning(std::string("UI: [UI/Item/") + item + "] has no " + std::string(T::kTypeName));
        // The object was already created, so it is destroyed and not left behind as a stray row.
        if (engine::Scene* scene = object->GetScene()) scene->Destroy(object);
        return nullptr;
    }
    // Named by their number, so each row has its own path ("PropertyItem2").
    object->SetName(std::string(item) + std::to_string(index + 1));
    // Parented first, because the local values set below are relative to the container.
    if (container != nullptr) object->SetParent(container, false);
    engine::Transform& t = object->GetTransform();
    t.SetLocalScale(glm::vec3(1.0f));
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Rows run downwards from the top: with a pitch of 60, index 0 is at y = 0 and index 2 at
    // -120. Set last, so the reset of the local position cannot override it.
    if (auto* rect = object->GetComponent<engine::RectTransform>())
        rect->anchoredPosition = glm::vec2(0.0f, -pitch * static_cast<float>(index));
    return row;
}

}  // namespace

DinosaurPage* DinosaurPage::Instance() {
    return SceneInstance<DinosaurPage>::Get();
}

DinosaurPage::~DinosaurPage() {
    SceneInstance<DinosaurPage>::Release(this);
}

void DinosaurPage::OnDestroy() {
    SceneInstance<DinosaurPage>::Release(this);
}

void DinosaurPage::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("propertyPointText", propertyPointText);
    fields.Ref("propertyTitle", propertyTitle);
    fields.Ref("playerLevelText", playerLevelText);
    fields.Ref("infoTitle", infoTitle);
    fields.Ref("propertyContainer", propertyContainer);
    fields.Ref("infoItemContainer", infoItemContainer);
    // A layout without the key falls back to the pitch the page already has.
    propertyRowPitch = fields.Float("propertyRowPitch", propertyRowPitch);
    infoRowPitch = fields.Float("infoRowPitch", infoRowPitch);
}

void DinosaurPage::Init() {
    // Comes before the early return, so a repeated Init makes this page the shared instance again
    // without building more rows.
    SceneInstance<DinosaurPage>::Set(this);
    if (initialised) return;
    initialised = true;
    const int properties = SelfPropertyData::Instance().GetDataRow();
    // Table ids start at 1 and row positions at 0, hence id - 1 in the call.
    for (int id = 1; id <= properties; ++id) {
        PropertyItem* row =
            MakeRow<PropertyItem>(PropertyItem::kItemName, propertyContainer, id - 1, propertyRowPitch);
        // Ending at the first failure keeps the list gapless, so index + 1 remains the row's id.
        if (row == nullptr) break;
        row->SetData(id);
        propertyItems.push_back(row);
    }
    const int infos = SelfPropertyInfoData::Instance().GetDataRow();
    for (int index = 1; index <= infos; ++index) {
        DinosaurInfoItem* row = MakeRow<DinosaurInfoItem>(DinosaurInfoItem::kItemName, infoItemContainer,
                                                          index - 1, infoRowPitch);
        if (row == nullptr) break;
        row->SetData(index);
        dinosaurInfoItems.push_back(row);
    }
}

void DinosaurPage::Show() {
    BasePage::Show();
    // The record may have changed while the page was closed, so the texts are written afresh.
    SetData();
}

void DinosaurPage::SetData() {
    PlayerData& record = PlayerData::Instance();
    if (propertyPointText != nullptr) propertyPointText->text = std::to_string(record.surplusPropertyPoint());
    // Level 12 reads as the translated word, a colon and 12.
    if (playerLevelText != nullptr)
        playerLevelText->text = engine::Format("{0}:{1}", Localized("等级"), record.PlayerLevel());
    if (propertyTitle != nullptr) propertyTitle->text = Localized("属性强化点");
    if (infoTitle != nullptr) infoTitle->text = Localized("详情");
    for (std::size_t i = 0; i < propertyItems.size(); ++i)
        propertyItems[i]->SetData(static_cast<int>(i) + 1);
    for (std::size_t i = 0; i < dinosaurInfoItems.size(); ++i)
        dinosaurInfoItems[i]->SetData(static_cast<int>(i) + 1);
}

void DinosaurPage::AddPoint(PropertyType pType) {
    PlayerData& record = PlayerData::Instance();
    // Nothing is spent without a point left; the player gets a notice instead, if the tips panel
    // exists.
    if (record.surplusPropertyPoint() <= 0) {
        if (TipsPanel* tips = TipsPanel::Instance()) {
            // The text is set before the panel is shown.
            tips->SetData(Localized("强化点数"), Localized("CantAddPropertyPoint"));
            UIManager::Instance().ShowPanel(PanelType::TipsPanel);
        }
        return;
    }
    // A reference into the record, so the increments below change the saved data itself and not a
    // copy.
    SelfDinosaurInfoParam& spent = record.playerData.selfDinosaurInfo;
    switch (pType) {
        case PropertyType::Hp:
            ++spent.curHpProperty;
            break;
        case PropertyType::Atk:
            ++spent.curAtkProperty;
            break;
        case PropertyType::Energy:
            ++spent.curEnergyProperty;
            break;
        // Another type spends nothing, though the page and the player are still refreshed.
        default:
            break;
    }
    // Reads the unspent points again from the record; this method lowers no such count itself.
    SetData();
    // The counter lives in the record, not in the animal, so a player in the scene has to
    // recompute its statistics. Without one, only the record changes.
    if (CharacterMgr* characters = CharacterMgr::Instance())
        if (SelfAnimal* player = characters->GetSelfAnimal()) player->RefreshProperty();
}

}  // namespace game
