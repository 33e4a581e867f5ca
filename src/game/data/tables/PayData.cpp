/*
 * Reads the purchasable offers by offer number: codes, price, texts, sprite and type. The PayType
 * overloads in the class cast the type to a number and end up in the readers here.
 */
#include "game/data/tables/PayData.h"

namespace game {

PayData::PayData() {
    InitData("PayData");
}

// PayCode, ContentId and Cost are declared with the strict column kinds and read with the matching
// strict getters; keep each declaration and its reader in step.
const std::vector<ColumnSpec>& PayData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::StrictInt("PayCode"),
        ColumnSpec::Text("IOSPayCode"),
        ColumnSpec::StrictInt("ContentId"),
        ColumnSpec::Text("Desc"),
        ColumnSpec::StrictFloat("Cost"),
        ColumnSpec::Bool("IsOperatePay"),
        ColumnSpec::Text("DetailDesc"),
        ColumnSpec::Text("SpriteName"),
        ColumnSpec::Enum<PayType>("PayType"),
        ColumnSpec::Text("BuyBtName"),
        ColumnSpec::Text("Title"),
    };
    return columns;
}

std::int32_t PayData::GetPayCode(std::int32_t id) {
    return GetStrictInt("PayCode", IdText(id));
}
std::string PayData::GetIOSPayCode(std::int32_t id) {
    return GetProperty("IOSPayCode", id);
}
std::int32_t PayData::GetContentId(std::int32_t id) {
    return GetStrictInt("ContentId", IdText(id));
}
std::string PayData::GetDesc(std::int32_t id) {
    return GetProperty("Desc", id);
}
float PayData::GetCost(std::int32_t id) {
    return GetStrictFloat("Cost", IdText(id));
}
// Reads the same cell as GetCost but as text, so a price written 6.00 stays "6.00" instead of
// becoming the float 6.
std::string PayData::GetCostStr(std::int32_t id) {
    return GetProperty("Cost", id);
}
bool PayData::GetIsOperatePay(std::int32_t id) {
    return GetBool("IsOperatePay", IdText(id));
}
std::string PayData::GetDetailDesc(std::int32_t id) {
    return GetProperty("DetailDesc", id);
}
// The column name differs from the method name: SpriteName here, and BuyBtName for GetPayBtName.
std::string PayData::GetIconSpritName(std::int32_t id) {
    return GetProperty("SpriteName", id);
}
PayType PayData::GetPayType(std::int32_t id) {
    return GetEnum<PayType>("PayType", IdText(id));
}
std::string PayData::GetPayBtName(std::int32_t id) {
    return GetProperty("BuyBtName", id);
}
std::string PayData::GetTitle(std::int32_t id) {
    return GetProperty("Title", id);
}

}  // namespace game
