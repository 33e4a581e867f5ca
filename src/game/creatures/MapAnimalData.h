// MapAnimalData: the island's creature spawn layout, a read-only document "MapAnimalData" from the
// built-in resources (the build generates it, docs/ISLAND.md). Groups of spawn entries, each one
// creature with its kind, respawn time, home position and facing. A missing or unreadable
// document leaves the island empty, with a log line.
#pragma once

#include "engine/core/TypeName.h"
#include "game/data/IJsonData.h"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// One spawn entry: one creature for as long as the game scene lives.
struct MapAnimalSingleDataParam {
    /// Row id of the enemy table.
    std::int32_t animalId = 1;
    /// Seconds in the respawn queue before the creature comes back.
    float rebornTime = 3.0f;
    /// Spawn position, also the creature's home for patrol, leash and detection.
    glm::vec3 pos{0.0f};
    /// Spawn rotation, Euler angles in degrees.
    glm::vec3 rotate{0.0f};

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("animalId", self.animalId);
        v.Field("rebornTime", self.rebornTime);
        v.Field("pos", self.pos);
        v.Field("rotate", self.rotate);
    }
};

struct MapAnimalGroupDataParam {
    /// Authoring aid only: the game never reads it.
    glm::vec3 groupPos{0.0f};
    std::vector<MapAnimalSingleDataParam> AnimalList;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("groupPos", self.groupPos);
        v.Field("AnimalList", self.AnimalList);
    }
};

struct MapAnimalDataParam {
    std::vector<MapAnimalGroupDataParam> AnimalGroupList;

    template <typename Self, typename V>
    static void Fields(Self& self, V& v) {
        v.Field("AnimalGroupList", self.AnimalGroupList);
    }
};

class MapAnimalData : public IJsonData<MapAnimalData> {
  public:
    DINO_TYPE_NAME(MapAnimalData)

    static constexpr std::string_view kFileName = "MapAnimalData";

    MapAnimalData();

    /// The layout as loaded; empty when the document is missing or unreadable.
    MapAnimalDataParam mapAnimalData;

    /// Number of spawn entries over all groups.
    std::size_t AnimalCount() const;

    /// Parses a document text into a record; warnings name the document and the key.
    /// Nothing when the text is not a JSON object.
    static std::optional<MapAnimalDataParam> Parse(std::string_view text);
    /// The record as indented JSON text, keys as Parse reads them.
    std::string ToJsonText() const;
    /// Authoring only: writes the record as "MapAnimalData.txt" into jsonFolder (the folder of
    /// built-in JSON documents). Play never calls it. False when the write failed (logged).
    bool SaveEditorData(const std::filesystem::path& jsonFolder) const;

  private:
    void Load();
};

}  // namespace game
