/*
 * Fills one row of player values from two sources: the current value comes from the live animal,
 * while the level behind the maximum comes from the saved record. SetData can be called again at
 * will to refresh the row. It also stores the explanation text, which the press handler reads when
 * the row is pressed.
 */
#include "game/screens/DinosaurInfoItem.h"

#include "engine/core/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiText.h"
#include "game/data/DataManager.h"
#include "game/data/PlayerData.h"
#include "game/data/tables/SelfPropertyInfoData.h"
#include "game/player/CharacterMgr.h"
#include "game/player/SelfAnimal.h"
#include "game/screens/ScreenText.h"
#include "game/ui/ToolTipsUI.h"

namespace game {

void DinosaurInfoItem::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("nameText", nameText);
    fields.Ref("valueText", valueText);
    fields.Ref("maxValueText", maxValueText);
    fields.Ref("tipsEventTrigger", tipsEventTrigger);
}

void DinosaurInfoItem::SetData(int index) {
    if (nameText != nullptr) nameText->text = Localized(SelfPropertyInfoData::Instance().GetName(index));
    const SelfAnimal* player =
        CharacterMgr::Instance() != nullptr ? CharacterMgr::Instance()->GetSelfAnimal() : nullptr;
    const DataManager& formulas = DataManager::Instance();
    const int level = PlayerData::Instance().PlayerLevel();
    bool known = true;
    float value = 0.0f;
    int maximum = 0;
    switch (static_cast<PropertyInfoType>(index)) {
        case PropertyInfoType::Hp:
            // With no player in the scene the current value reads 0, while the maximum is still
            // worked out.
            value = player != nullptr ? player->curHp() : 0.0f;
            maximum = formulas.GetSelfMaxHpValue(level);
            break;
        case PropertyInfoType::Energy:
            value = player != nullptr ? player->curEnergy() : 0.0f;
            maximum = formulas.GetSelfMaxEnergyValue();
            break;
        case PropertyInfoType::Hunger:
            value = player != nullptr ? player->curHunger() : 0.0f;
            // A fixed limit here, as for thirst, not read from the animal.
            maximum = 100;
            break;
        case PropertyInfoType::Thirsty:
            value = player != nullptr ? player->curThirsty() : 0.0f;
            maximum = 100;
            break;
        case PropertyInfoType::Atk:
            value = player != nullptr ? player->ap : 0.0f;
            maximum = formulas.GetSelfAttackValue(level);
            break;
        default:
            // The value texts stay as they were, but the name and tool-tip above and below this
            // switch are still set.
            known = false;
            break;
    }
    if (known) {
        // The slash belongs to the current value's text: 80 of 120 becomes "80/" and "120".
        if (valueText != nullptr) valueText->text = engine::FormatGeneral(value) + "/";
        if (maxValueText != nullptr) maxValueText->text = std::to_string(maximum);
    }
    // One binding, replaced at each fill: the last fill decides the text.
    tooltipText = Localized("InfoDesc_" + std::to_string(index));
    // A handle of 0 means not yet subscribed, so refilling the row does not stack up handlers. The
    // lambda reads tooltipText at the press and so needs no new binding.
    if (tipsEventTrigger != nullptr && downHandle == 0)
        downHandle = tipsEventTrigger->onDown.Subscribe([this] { ShowTooltip(); });
}

void DinosaurInfoItem::ShowTooltip() {
    if (ToolTipsUI::Instance == nullptr) return;
    // Subtracting the offset moves the box left: a row at x = 400 puts it at 320.
    ToolTipsUI::Instance->UpdateTooltip(tooltipText, GetTransform().Position() - kTooltipOffset);
}

}  // namespace game
