// MissionCheckManager: where kills and meals are reported against the current mission. The
// mission chain itself comes with the progression screens; for now every report is counted and
// announced through MissionReported, so the reports can be checked.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/TypeName.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <cstdint>

namespace game {

class MissionCheckManager : public MonoSingletonBase<MissionCheckManager> {
  public:
    DINO_TYPE_NAME(MissionCheckManager)

    void Init() override {}
    /// A creature of animalId was killed (Kill) or eaten (Eat), num times.
    void MissionCheck(MissionType missionType, int animalId, int num = 1);

    /// (type, animal id, count) of every report.
    engine::Event<MissionType, int, int> MissionReported;
    std::int64_t killReports = 0;
    std::int64_t eatReports = 0;
};

}  // namespace game
