/*
 * Builds one entry for each row of the skill table and shows the name and two descriptions of the
 * chosen one. Init creates and places the entries once; Show fills them again and goes back to the
 * first. Choosing an id updates the texts and moves the single glow object under that entry. The
 * methods rely on skillDescs being gapless: the entry for id n sits at index n - 1.
 */
#include "game/screens/DescPage.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "game/core/ResourcesManager.h"
#include "game/data/LocalizationManager.h"
#include "game/data/SingletonBase.h"
#include "game/data/tables/SkillDescData.h"
#include "game/screens/ScreenText.h"
#include "game/screens/SkillDescItem.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <string>

namespace game {

DescPage* DescPage::Instance() {
    return SceneInstance<DescPage>::Get();
}

DescPage::~DescPage() {
    SceneInstance<DescPage>::Release(this);
}

void DescPage::OnDestroy() {
    // Done here and again in the destructor, so the page gives up its place whichever comes first.
    SceneInstance<DescPage>::Release(this);
}

void DescPage::ReadPrefabFields(engine::PrefabFields& fields) {
    fields.Ref("title", title);
    fields.Ref("desc1", desc1);
    fields.Ref("desc2", desc2);
    fields.Ref("skillTitle", skillTitle);
    fields.Ref("interactTitle", interactTitle);
    fields.Ref("skillDescItemContainer", skillDescItemContainer);
    fields.Ref("glow", glow);
    // The present value is passed along as the fallback for a layout without the key.
    skillRowY = fields.Float("skillRowY", skillRowY);
    actionRowY = fields.Float("actionRowY", actionRowY);
    itemPitch = fields.Float("itemPitch", itemPitch);
}

void DescPage::PlaceItem(engine::GameObject& item, int id, int skills, int actions) {
    auto* rect = item.GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    const bool action = id >= SkillDescItem::kFirstActionId;
    const int column = action ? id - SkillDescItem::kFirstActionId : id - 1;
    const int count = action ? actions : skills;
    // Centres the row on x = 0. With 5 skills and a pitch of 150, ids 1 to 5 land at -300, -150,
    // 0, 150 and 300; a lone entry lands at 0.
    const float x = (static_cast<float>(column) - static_cast<float>(count - 1) * 0.5f) * itemPitch;
    rect->anchoredPosition = glm::vec2(x, action ? actionRowY : skillRowY);
}

void DescPage::Init() {
    // An earlier page keeps its place as the shared instance; this one registers only when there
    // is none.
    if (Instance() == nullptr) SceneInstance<DescPage>::Set(this);
    if (initialised) return;
    initialised = true;
    const int rows = SkillDescData::Instance().GetDataRow();
    // Skills take the ids below the first action id and actions the rest: 8 rows make 5 skills and
    // 3 actions, 3 rows make 3 and 0.
    const int skills = std::min(rows, SkillDescItem::kFirstActionId - 1);
    const int actions = std::max(0, rows - skills);
    for (int id = 1; id <= rows; ++id) {
        engine::GameObject* object = ResourcesManager::Instance().LoadUIItem(SkillDescItem::kItemName);
        // Stops instead of skipping, since a gap would break the match between index and id.
        if (object == nullptr) break;
        auto* item = object->GetComponent<SkillDescItem>();
        if (item == nullptr) {
            engine::Log::Warning("UI: [UI/Item/SkillDescItem] has no SkillDescItem");
            // The loaded object is already in existence, so it is removed before giving up.
            if (engine::Scene* scene = object->GetScene()) scene->Destroy(object);
            break;
        }
        object->SetName(std::string(SkillDescItem::kItemName) + std::to_string(id));
        if (skillDescItemContainer != nullptr) object->SetParent(skillDescItemContainer, false);
        engine::Transform& t = object->GetTransform();
        t.SetLocalPosition(glm::vec3(0.0f));
        t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        t.SetLocalScale(glm::vec3(1.0f));
        // Follows the transform reset, which could otherwise undo the anchored position.
        PlaceItem(*object, id, skills, actions);
        item->Init(id);
        skillDescs.push_back(item);
    }
    RefreshInformaion(curSkillID);
    // Hidden until ChangeSkillDesc gives it an entry to sit on.
    if (glow != nullptr) glow->SetActive(false);
}

void DescPage::RefreshInformaion(int id) {
    const std::string number = std::to_string(id);
    if (title != nullptr) title->text = Localized(SkillDescData::Instance().GetSkillName(id));
    // Looked up first and unescaped after, as the escapes are in the translated text; id 3 reads
    // the key "SkillDesc1_3".
    if (desc1 != nullptr) desc1->text = UnescapeText(Localized("SkillDesc1_" + number));
    if (desc2 != nullptr) desc2->text = UnescapeText(Localized("SkillDesc2_" + number));
}

void DescPage::Show() {
    BasePage::Show();
    if (skillTitle != nullptr) skillTitle->text = Localized("技能");
    if (interactTitle != nullptr) interactTitle->text = Localized("互动");
    for (std::size_t i = 0; i < skillDescs.size(); ++i)
        skillDescs[i]->Init(static_cast<int>(i) + 1);
    // Each opening starts from the first entry, whatever was chosen before.
    ChangeSkillDesc(1);
}

void DescPage::ChangeSkillDesc(int id) {
    curSkillID = id;
    RefreshInformaion(id);
    // An id without an entry still changes the texts and curSkillID; the glow just stays where it
    // was.
    if (glow == nullptr || id < 1 || id > static_cast<int>(skillDescs.size())) return;
    engine::GameObject& item = skillDescs[static_cast<std::size_t>(id - 1)]->Owner();
    glow->SetParent(&item, false);
    glow->SetSiblingIndex(0);  // behind the entry's icon and name
    glow->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    glow->GetTransform().SetLocalScale(glm::vec3(1.0f));
    if (auto* rect = glow->GetComponent<engine::RectTransform>()) rect->anchoredPosition = glm::vec2(0.0f);
    glow->SetActive(true);
}

}  // namespace game
