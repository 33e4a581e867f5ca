/*
 * Shows one trainable property and passes its plus button on to the dinosaur page. SetData takes
 * an id, reads the table for the icon and name, reads the spent points from the player data and
 * asks DataManager what they add. The row keeps no copy of the points, so it shows a new total
 * when SetData runs again.
 */
#include "game/screens/PropertyItem.h"

#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/data/AtlasManager.h"
#include "game/data/DataManager.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/SelfPropertyData.h"
#include "game/screens/DinosaurPage.h"
#include "game/screens/ScreenText.h"

#include <string>

namespace game {

void PropertyItem::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("icon", icon);
    fields.Ref("propertyNameText", propertyNameText);
    fields.Ref("extraValueText", extraValueText);
    fields.Ref("propertyValueText", propertyValueText);
    fields.Ref("addBtn", addBtn);
}

void PropertyItem::SetData(int newId) {
    id = newId;
    // The cast is unchecked; an id outside the three trainable properties ends in the switch's
    // default.
    propertyType = static_cast<PropertyType>(newId);
    // SetData can run many times on one row. Without this flag each run would add another
    // subscription, and one press would then spend several points.
    if (!bound && addBtn != nullptr) {
        bound = true;
        addBtn->onClick.Subscribe([this] { AddPointClick(); });
    }
    SelfPropertyData& table = SelfPropertyData::Instance();
    if (icon != nullptr) {
        if (const engine::Sprite* sprite =
                AtlasManager::Instance().GetSprite(AtlasType::UIAtlas, table.GetSpriteName(id)))
            icon->sprite = sprite;
    }
    if (propertyNameText != nullptr) propertyNameText->text = Localized(table.GetName(id));
    const SelfDinosaurInfoParam& spent = PlayerData::Instance().playerData.selfDinosaurInfo;
    const DataManager& formulas = DataManager::Instance();
    int points = 0;
    int added = 0;
    switch (propertyType) {
        case PropertyType::Hp:
            points = spent.curHpProperty;
            added = formulas.GetAddHp(points);
            break;
        case PropertyType::Atk:
            points = spent.curAtkProperty;
            added = formulas.GetAddAttack(points);
            break;
        case PropertyType::Energy:
            points = spent.curEnergyProperty;
            added = formulas.GetAddEnergy(points);
            break;
        default:
            // Leaves before the two number texts are written; the icon and name above are already
            // set.
            return;
    }
    if (extraValueText != nullptr) extraValueText->text = "+" + std::to_string(added);
    if (propertyValueText != nullptr) propertyValueText->text = std::to_string(points);
}

void PropertyItem::AddPointClick() {
    // Without a dinosaur page the press does nothing.
    if (DinosaurPage* page = DinosaurPage::Instance()) page->AddPoint(propertyType);
}

}  // namespace game
