#include "game/data/SingletonBase.h"
