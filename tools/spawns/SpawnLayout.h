// SpawnLayout: places the island's creatures by habitat on the generated terrain and builds the
// spawn document "MapAnimalData" (docs/ISLAND.md, "The spawn layout").
#pragma once

#include "engine/geometry/Heightmap.h"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace spawns {

/// A ground point of one of the survey's zones.
struct ZonePoint {
    std::string kind;
    std::string name;
    glm::vec3 pos{};
};

struct SpawnEntry {
    int animalId = 1;
    float rebornTime = 3.0f;
    glm::vec3 pos{};
    glm::vec3 rotate{};
};

struct SpawnGroup {
    glm::vec3 groupPos{};
    std::vector<SpawnEntry> animals;
};

/// Reads the zone points of the island description; nothing (and a reason) when it is unusable.
std::optional<std::vector<ZonePoint>> ReadZones(const nlohmann::json& islandInfo, std::string* error);

/// The whole layout; deterministic for a given terrain, zones and seed.
std::vector<SpawnGroup> BuildLayout(const engine::Heightmap& ground, const std::vector<ZonePoint>& zones,
                                    std::uint64_t seed);

/// The document text, keys as the game reads them.
std::string ToDocument(const std::vector<SpawnGroup>& groups);

}  // namespace spawns
