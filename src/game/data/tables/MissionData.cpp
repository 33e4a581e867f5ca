/*
 * Reads the mission table by mission number: successor, targets, rewards, type and event. Two
 * methods go beyond single cells: GetDescList splits a localized description into lines, and
 * GetRandomMissionID draws a mission number from the world's random generator.
 */
#include "game/data/tables/MissionData.h"

#include "engine/world/World.h"
#include "game/data/LocalizationManager.h"

namespace game {

MissionData::MissionData() {
    InitData("MissionData");
}

const std::vector<ColumnSpec>& MissionData::Columns() {
    static const std::vector<ColumnSpec> columns = {
        ColumnSpec::Int("NextMissionId"),
        ColumnSpec::IntList("TargetCount"),
        ColumnSpec::IntList("TargetAnimalId"),
        ColumnSpec::Text("Desc"),
        ColumnSpec::Enum<MissionType>("MissionType"),
        ColumnSpec::IntList("RewardIdArr"),
        ColumnSpec::IntList("RewardCountArr"),
        ColumnSpec::Text("Event"),
    };
    return columns;
}

std::int32_t MissionData::GetNextMissionID(std::int32_t id) {
    return GetPropertyToInt("NextMissionId", id);
}
// Entries pair by position with those of GetTargetAnimalID, so both cells of a row need the same
// number of entries.
std::vector<std::int32_t> MissionData::GetTargetCount(std::int32_t id) {
    return GetIntList("TargetCount", IdText(id));
}
std::vector<std::int32_t> MissionData::GetTargetAnimalID(std::int32_t id) {
    return GetIntList("TargetAnimalId", IdText(id));
}
std::string MissionData::GetDesc(std::int32_t id) {
    return GetProperty("Desc", id);
}
MissionType MissionData::GetMissionType(std::int32_t id) {
    return GetEnum<MissionType>("MissionType", IdText(id));
}
std::vector<std::int32_t> MissionData::GetRewardIdArr(std::int32_t id) {
    return GetIntList("RewardIdArr", IdText(id));
}
std::vector<std::int32_t> MissionData::GetRewardCountArr(std::int32_t id) {
    return GetIntList("RewardCountArr", IdText(id));
}
std::string MissionData::GetEvent(std::int32_t id) {
    return GetProperty("Event", id);
}

// The text "a||b" gives "a", "" and "b". An empty text gives one empty line, so the result always
// has at least one entry.
std::vector<std::string> MissionData::GetDescList(std::int32_t id) {
    const std::string text = LocalizationManager::Instance().GetText("missionDesc_" + std::to_string(id));
    // n bars give n + 1 lines, empty ones included.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        // Skips the bar itself. After a bar at the very end, start equals the text length, which
        // substr accepts, and the last line is empty.
        start = end + 1;
    }
}

// With 30 rows this draws from 9 to 29.
std::int32_t MissionData::GetRandomMissionID() {
    // Range excludes its maximum: 9 .. rows - 1.
    return engine::World::Get().GetRandom().Range(9, GetDataRow());
}

}  // namespace game
