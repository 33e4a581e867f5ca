/*
 * Declares the columns of the animation event table and reads them back by row number, one getter
 * to a column. The constructor hands the table's name to InitData, and the getters then look
 * values up by column name.
 */
#include "game/data/tables/AnimatorEventData.h"

namespace game {

AnimatorEventData::AnimatorEventData() {
    InitData("AnimatorEventData");
}

const std::vector<ColumnSpec>& AnimatorEventData::Columns() {
    // A renamed column must be changed both here and in its getter, because the two are tied only
    // by the text.
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("ModelName"),
        ColumnSpec::Text("AnimationName"),
        ColumnSpec::Text("FunctionName"),
        ColumnSpec::StrictFloat("Time"),
        ColumnSpec::StrictFloat("FloatParameter"),
        ColumnSpec::StrictInt("IntParameter"),
        ColumnSpec::Text("StringParameter"),
    };
    return columns;
}

std::string AnimatorEventData::GetModelName(std::int32_t id) {
    return GetProperty("ModelName", id);
}
std::string AnimatorEventData::GetAnimationName(std::int32_t id) {
    return GetProperty("AnimationName", id);
}
std::string AnimatorEventData::GetFunctionName(std::int32_t id) {
    return GetProperty("FunctionName", id);
}
float AnimatorEventData::GetTime(std::int32_t id) {
    // Text columns take the numeric id directly, while the strict number columns need it converted
    // to text.
    return GetStrictFloat("Time", IdText(id));
}
float AnimatorEventData::GetFloatParameter(std::int32_t id) {
    return GetStrictFloat("FloatParameter", IdText(id));
}
std::int32_t AnimatorEventData::GetIntParameter(std::int32_t id) {
    return GetStrictInt("IntParameter", IdText(id));
}
std::string AnimatorEventData::GetStringParameter(std::int32_t id) {
    return GetProperty("StringParameter", id);
}

}  // namespace game
