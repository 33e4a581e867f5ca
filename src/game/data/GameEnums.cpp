/*
 * Checks while compiling that the enumeration name lookup works in constant expressions.
 */
#include "game/data/GameEnums.h"
static_assert(game::EnumName(game::PayType::ShengJi) == "ShengJi");
