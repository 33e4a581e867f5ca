// GuideTextData: the tutorial steps by step number: what each shows, the actions it runs on start
// and on click, and the step that follows.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

/// One tutorial step, built once per step number from its row.
struct GuideInfo {
    std::int32_t guideID = 0;
    engine::GameObject* trans = nullptr;  ///< the UI element the step points at, or none
    std::string guideText;                ///< localized text of "Guide_" + step number
    std::string roleSprite;               ///< sprite name of the character picture; empty: none
    std::string startEvent;               ///< action run when the step starts
    std::string clickEvent;               ///< action run when the player taps through
    ShowType showType = ShowType::None;
    MaskType maskType = MaskType::None;
    bool isShowBG = false;
    DialogDir dialogDir = DialogDir::Mid;
    std::int32_t nextID = 0;  ///< never filled: the next step is read from the table on the tap
};

class GuideTextData : public ICSVData<GuideTextData> {
  public:
    DINO_TYPE_NAME(GuideTextData)

    /// Loads the table; a failure is logged, never thrown.
    GuideTextData();
    static const std::vector<ColumnSpec>& Columns();

    /// Sprite name of the character picture; empty: none.
    std::string GetRoleSprite(std::int32_t id);
    /// Name of the action run when the step starts.
    std::string GetEvent(std::int32_t id);
    /// Name of the action run on the step's click.
    std::string GetClickAction(std::int32_t id);
    /// None when the cell is empty.
    ShowType GetShowType(std::int32_t id);
    /// Whether the ShowType cell is not empty.
    bool HaveShowType(std::int32_t id);
    /// None when the cell is empty.
    MaskType GetMaskType(std::int32_t id);
    /// True only for the number 1.
    bool GetIsShowBG(std::int32_t id);
    /// Mid when the cell is empty.
    DialogDir GetDialogDir(std::int32_t id);
    /// The following step; 0 when there is none.
    std::int32_t GetNextID(std::int32_t id);
    std::string GetGuideText(std::int32_t id);
    std::int32_t GetAwardPropID(std::int32_t id);
    std::int32_t GetAwardPropCount(std::int32_t id);
    /// None when the cell is empty.
    RoleDir GetRoleDir(std::int32_t id);
    ClickType GetClickType(std::int32_t id);

    /// A new step description for step id pointing at target (may be null).
    GuideInfo GetGuideInfo(std::int32_t id, engine::GameObject* target);
};

}  // namespace game
