// FriendData: the companion slots, by slot number, with the player level that opens each.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/ICSVData.h"

#include <cstdint>
#include <vector>

namespace game {

class FriendData : public ICSVData<FriendData> {
  public:
    DINO_TYPE_NAME(FriendData)

    FriendData();
    static const std::vector<ColumnSpec>& Columns();

    /// The player level that opens the slot (column Unlocklevel, lower-case l).
    std::int32_t GetUnlockLevel(std::int32_t id);
};

}  // namespace game
