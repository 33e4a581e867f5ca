/*
 * Loads the names and descriptions of the shown properties and reads them by row id. Callers
 * holding a PropertyInfoType go through the inline overloads, which forward here.
 */
#include "game/data/tables/SelfPropertyInfoData.h"

namespace game {

SelfPropertyInfoData::SelfPropertyInfoData() {
    InitData("SelfPropertyInfoData");
}

const std::vector<ColumnSpec>& SelfPropertyInfoData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("Name"),
        ColumnSpec::Text("Desc"),
    };
    return columns;
}

std::string SelfPropertyInfoData::GetName(std::int32_t id) {
    return GetProperty("Name", id);
}
std::string SelfPropertyInfoData::GetDesc(std::int32_t id) {
    return GetProperty("Desc", id);
}

}  // namespace game
