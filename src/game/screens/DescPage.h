// DescPage: the introduction page of the property panel: the skills and the actions, each an
// entry with its icon; the chosen one glows and its name and two descriptions show beside them.
// Entries are made from their item layout at Init, one per row of the description table; the
// skills (ids below 6) fill the first row and the actions the second; each is named by its id
// ("SkillDescItem7").
#pragma once

#include "engine/core/TypeName.h"
#include "engine/resources/PrefabFields.h"
#include "game/ui/BasePanel.h"

#include <vector>

namespace engine {
class GameObject;
class UiText;
}  // namespace engine

namespace game {

class SkillDescItem;

class DescPage : public BasePage {
  public:
    DINO_TYPE_NAME(DescPage)

    /// The first page initialised; null before.
    static DescPage* Instance();

    // Scene references set in the layout.
    engine::UiText* title = nullptr;
    engine::UiText* desc1 = nullptr;
    engine::UiText* desc2 = nullptr;
    engine::UiText* skillTitle = nullptr;
    engine::UiText* interactTitle = nullptr;
    engine::GameObject* skillDescItemContainer = nullptr;
    engine::GameObject* glow = nullptr;
    /// Where the entries stand in the container: the two rows' heights and the step between
    /// two entries of a row.
    float skillRowY = 0.0f;
    float actionRowY = -300.0f;
    float itemPitch = 150.0f;

    std::vector<SkillDescItem*> skillDescs;
    int curSkillID = 1;

    ~DescPage() override;

    void Init() override;
    void Show() override;
    /// The name and both descriptions of id (escapes resolved).
    void RefreshInformaion(int id);
    /// Chooses id: its descriptions show and the glow moves onto its entry.
    void ChangeSkillDesc(int id);

    /// Prefab keys: "title", "desc1", "desc2", "skillTitle", "interactTitle",
    /// "skillDescItemContainer", "glow", "skillRowY", "actionRowY", "itemPitch".
    void ReadPrefabFields(engine::PrefabFields& fields);

  protected:
    void OnDestroy() override;

  private:
    void PlaceItem(engine::GameObject& item, int id, int skills, int actions);
    bool initialised = false;
};

}  // namespace game
