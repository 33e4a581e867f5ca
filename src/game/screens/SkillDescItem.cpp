/*
 * Fills one entry with the icon and name that SkillDescData holds for an id, and on a press hands
 * that id to DescPage. Init can run again on the same item with another id: the button is bound
 * only once, and the handler reads the id at the time of the press.
 */
#include "game/screens/SkillDescItem.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/data/AtlasManager.h"
#include "game/data/tables/SkillDescData.h"
#include "game/screens/DescPage.h"
#include "game/screens/ScreenText.h"

namespace game {

void SkillDescItem::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("icon", icon);
    fields.Ref("name", name);
    fields.Ref("button", button);
}

void SkillDescItem::Init(int newId) {
    id = newId;
    if (!bound && button != nullptr) {
        bound = true;
        button->onClick.Subscribe([this] { OnItemClick(); });
    }
    SkillDescData& table = SkillDescData::Instance();
    if (icon != nullptr) {
        if (const engine::Sprite* sprite =
                AtlasManager::Instance().GetSprite(AtlasType::UIAtlas, table.GetIconName(id)))
            icon->sprite = sprite;
        if (auto* rect = icon->Owner().GetComponent<engine::RectTransform>()) {
            // The layout's size is the skills' one; the actions get the smaller icon.
            if (!layoutKept) {
                // Kept on the first call only, because later the rect may hold the action values.
                // For example, Init(6) sets 65 by 65 at (0, 5), and a following Init(2) goes back
                // to the kept size and position.
                layoutKept = true;
                skillIconSize = rect->sizeDelta;
                skillIconPos = rect->anchoredPosition;
            }
            const bool action = id >= kFirstActionId;
            rect->sizeDelta = action ? kActionIconSize : skillIconSize;
            rect->anchoredPosition = action ? glm::vec2(kActionIconPos) : skillIconPos;
            icon->Owner().GetTransform().SetLocalPosition(glm::vec3(rect->anchoredPosition, 0.0f));
        }
    }
    if (name != nullptr) name->text = Localized(table.GetSkillName(id));
}

void SkillDescItem::OnItemClick() {
    if (DescPage* page = DescPage::Instance()) page->ChangeSkillDesc(id);
}

}  // namespace game
