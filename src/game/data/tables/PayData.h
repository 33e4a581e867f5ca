// PayData: the purchasable offers by offer number (the four gift offers are 1 to 4); the PayType
// forms use the type's value as the row id.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class PayData : public ICSVData<PayData> {
  public:
    DINO_TYPE_NAME(PayData)

    PayData();
    static const std::vector<ColumnSpec>& Columns();

    std::int32_t GetPayCode(std::int32_t id);
    std::string GetIOSPayCode(std::int32_t id);
    std::int32_t GetContentId(std::int32_t id);
    std::string GetDesc(std::int32_t id);
    float GetCost(std::int32_t id);
    /// The price as written in the table.
    std::string GetCostStr(std::int32_t id);
    bool GetIsOperatePay(std::int32_t id);
    std::string GetDetailDesc(std::int32_t id);
    /// Sprite name of the offer's icon (column SpriteName).
    std::string GetIconSpritName(std::int32_t id);
    PayType GetPayType(std::int32_t id);
    /// Caption of the buy button (column BuyBtName).
    std::string GetPayBtName(std::int32_t id);
    std::string GetTitle(std::int32_t id);

    float GetCost(PayType type) { return GetCost(static_cast<std::int32_t>(type)); }
    std::string GetDesc(PayType type) { return GetDesc(static_cast<std::int32_t>(type)); }
    PayType GetPayType(PayType type) { return GetPayType(static_cast<std::int32_t>(type)); }
    std::string GetPayBtName(PayType type) { return GetPayBtName(static_cast<std::int32_t>(type)); }
};

}  // namespace game
