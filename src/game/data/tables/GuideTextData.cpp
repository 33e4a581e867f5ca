/*
 * Holds the tutorial steps and turns a step number into a GuideInfo that can be shown.
 * GetGuideInfo draws on the single-cell readers for pictures, actions and layout, but takes the
 * text from LocalizationManager. Award, role direction, click type and next step are not part of
 * that bundle and are read through their own methods.
 */
#include "game/data/tables/GuideTextData.h"

#include "engine/core/Log.h"
#include "game/data/LocalizationManager.h"

#include <exception>

namespace game {

// Catching here lets construction finish even when the load throws; otherwise the exception would
// leave the constructor and no table object would exist.
GuideTextData::GuideTextData() {
    try {
        InitData("GuideTextData");
    } catch (const std::exception& e) {
        // The tutorial must never take the game down with it.
        engine::Log::ErrorF("TABLE: [GuideTextData] load failed: {}", e.what());
    }
}

// The fallbacks given to EnumOr are repeated in the matching readers below, so change both
// together. ClickType is the one enum column declared without a fallback.
const std::vector<ColumnSpec>& GuideTextData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("RoleSprite"),
        ColumnSpec::Text("Event"),
        ColumnSpec::Text("ClickAction"),
        ColumnSpec::EnumOr<ShowType>("ShowType", ShowType::None),
        ColumnSpec::EnumOr<MaskType>("MaskType", MaskType::None),
        ColumnSpec::Int("IsShowBG"),
        ColumnSpec::EnumOr<DialogDir>("DialogDir", DialogDir::Mid),
        ColumnSpec::Int("NextID"),
        ColumnSpec::Text("GuideText"),
        ColumnSpec::Int("AwardPropID"),
        ColumnSpec::Int("AwardPropCount"),
        ColumnSpec::EnumOr<RoleDir>("RoleDir", RoleDir::None),
        ColumnSpec::Enum<ClickType>("ClickType"),
    };
    return columns;
}

std::string GuideTextData::GetRoleSprite(std::int32_t id) {
    return GetProperty("RoleSprite", id);
}
std::string GuideTextData::GetEvent(std::int32_t id) {
    return GetProperty("Event", id);
}
std::string GuideTextData::GetClickAction(std::int32_t id) {
    return GetProperty("ClickAction", id);
}
ShowType GuideTextData::GetShowType(std::int32_t id) {
    return GetEnumOr<ShowType>("ShowType", IdText(id), ShowType::None);
}
// Looks at the raw cell because GetShowType returns ShowType::None both for an empty cell and for
// one that says None.
bool GuideTextData::HaveShowType(std::int32_t id) {
    return !GetProperty("ShowType", id).empty();
}
MaskType GuideTextData::GetMaskType(std::int32_t id) {
    return GetEnumOr<MaskType>("MaskType", IdText(id), MaskType::None);
}
// The column is declared Int, not Bool, so the comparison makes the flag: 1 gives true, 0 or 2
// gives false.
bool GuideTextData::GetIsShowBG(std::int32_t id) {
    return GetPropertyToInt("IsShowBG", id) == 1;
}
DialogDir GuideTextData::GetDialogDir(std::int32_t id) {
    return GetEnumOr<DialogDir>("DialogDir", IdText(id), DialogDir::Mid);
}
std::int32_t GuideTextData::GetNextID(std::int32_t id) {
    return GetPropertyToInt("NextID", id);
}
// Returns the table cell itself; the text in a GuideInfo is looked up by key instead.
std::string GuideTextData::GetGuideText(std::int32_t id) {
    return GetProperty("GuideText", id);
}
std::int32_t GuideTextData::GetAwardPropID(std::int32_t id) {
    return GetPropertyToInt("AwardPropID", id);
}
std::int32_t GuideTextData::GetAwardPropCount(std::int32_t id) {
    return GetPropertyToInt("AwardPropCount", id);
}
RoleDir GuideTextData::GetRoleDir(std::int32_t id) {
    return GetEnumOr<RoleDir>("RoleDir", IdText(id), RoleDir::None);
}
ClickType GuideTextData::GetClickType(std::int32_t id) {
    return GetEnum<ClickType>("ClickType", IdText(id));
}

// For step 7 the text key is "Guide_7". The target pointer is only stored, never dereferenced
// here, so null is accepted.
GuideInfo GuideTextData::GetGuideInfo(std::int32_t id, engine::GameObject* target) {
    GuideInfo info;
    info.guideID = id;
    info.trans = target;
    info.guideText = LocalizationManager::Instance().GetText("Guide_" + std::to_string(id));
    info.roleSprite = GetRoleSprite(id);
    info.startEvent = GetEvent(id);
    info.clickEvent = GetClickAction(id);
    info.showType = GetShowType(id);
    info.maskType = GetMaskType(id);
    info.isShowBG = GetIsShowBG(id);
    info.dialogDir = GetDialogDir(id);
    return info;
}

}  // namespace game
