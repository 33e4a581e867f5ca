/*
 * Declares the columns of the animation clip table and gives typed access to each by row number. A
 * getter finds its column by name, so its text must match the entry in Columns().
 */
#include "game/data/tables/AnimatorData.h"

namespace game {

AnimatorData::AnimatorData() {
    InitData("AnimatorData");
}

const std::vector<ColumnSpec>& AnimatorData::Columns() {
    // Built once, on the first call; later calls return the same list.
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("ModelName"),
        ColumnSpec::Text("AnimationName"),
        ColumnSpec::StrictInt("FirstFrame"),
        ColumnSpec::StrictInt("LastFrame"),
        ColumnSpec::Bool("Loop"),
    };
    return columns;
}

std::string AnimatorData::GetModelName(std::int32_t id) {
    return GetProperty("ModelName", id);
}
std::string AnimatorData::GetAnimationName(std::int32_t id) {
    return GetProperty("AnimationName", id);
}
std::int32_t AnimatorData::GetFirstFrame(std::int32_t id) {
    // The typed getters take the id as text, so the number goes through IdText first.
    return GetStrictInt("FirstFrame", IdText(id));
}
std::int32_t AnimatorData::GetLastFrame(std::int32_t id) {
    return GetStrictInt("LastFrame", IdText(id));
}
bool AnimatorData::GetLoop(std::int32_t id) {
    return GetBool("Loop", IdText(id));
}

}  // namespace game
