// DataCheck: loads every built-in table, document and config asset in the current World and
// checks their cross references (mission targets, skins, icons, guide chains, pay rows, text keys
// in both languages, clip events naming handled functions).
#pragma once

#include "game/data/DataError.h"

#include <vector>

namespace game {

struct DataCheckReport {
    std::vector<DataError> problems;
    int tables = 0;
    int rows = 0;
    int documents = 0;
    int configs = 0;
    int textKeys = 0;
    int prefabs = 0;
    /// Problems left out of the list because they follow from a listed root fault.
    int followOns = 0;
};

DataCheckReport RunDataCheck();

}  // namespace game
