/*
 * Reads the map icon table by creature id and packs a row into one MapIconParam. The constructor
 * loads the table through InitData, the column list names and types the cells, and each reader
 * fetches one of them. Text and float readers pass the numeric id on as it is, while bool and enum
 * readers turn it into text with IdText first.
 */
#include "game/data/tables/EnemyAnimalMapIconData.h"

namespace game {

EnemyAnimalMapIconData::EnemyAnimalMapIconData() {
    InitData("EnemyAnimalMapIconData");
}

const std::vector<ColumnSpec>& EnemyAnimalMapIconData::Columns() {
    // The other shared animal columns are inherited but not read on this table.
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Text("Name"),          ColumnSpec::Enum<MapIconType>("Category"),
        ColumnSpec::Text("Icon"),          ColumnSpec::Bool("IsRotate"),
        ColumnSpec::Bool("IsShowToolTip"), ColumnSpec::Text("ToolTip"),
        ColumnSpec::Float("IconScale"),    ColumnSpec::Bool("IsBlinking"),
    };
    return columns;
}

std::string EnemyAnimalMapIconData::GetName(std::int32_t id) {
    return GetProperty("Name", id);
}
MapIconType EnemyAnimalMapIconData::GetMapIconType(std::int32_t id) {
    return GetEnum<MapIconType>("Category", IdText(id));
}
std::string EnemyAnimalMapIconData::GetIcon(std::int32_t id) {
    return GetProperty("Icon", id);
}
bool EnemyAnimalMapIconData::GetIsRotate(std::int32_t id) {
    return GetBool("IsRotate", IdText(id));
}
bool EnemyAnimalMapIconData::GetIsShowToolTip(std::int32_t id) {
    return GetBool("IsShowToolTip", IdText(id));
}
std::string EnemyAnimalMapIconData::GetToolTip(std::int32_t id) {
    return GetProperty("ToolTip", id);
}
float EnemyAnimalMapIconData::GetIconScale(std::int32_t id) {
    return GetPropertyToFloat("IconScale", id);
}
bool EnemyAnimalMapIconData::GetIsBlinking(std::int32_t id) {
    return GetBool("IsBlinking", IdText(id));
}

// Seven fields come from the row. The other three, state, isShowArrow and animal, keep their
// struct defaults (Normal, false, null), so the link to the creature has to be set on the returned
// value afterwards.
MapIconParam EnemyAnimalMapIconData::GetMapIconParam(std::int32_t id) {
    MapIconParam param;
    param.category = GetMapIconType(id);
    param.isBlinking = GetIsBlinking(id);
    param.iconScale = GetIconScale(id);
    param.isRotate = GetIsRotate(id);
    param.isShowToolTip = GetIsShowToolTip(id);
    param.textureIcon = GetIcon(id);
    param.toolTip = GetToolTip(id);
    return param;
}

}  // namespace game
