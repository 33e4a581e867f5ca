// Heightmap: the island's ground as a regular grid of heights, read from the little-endian
// ".bytes" format the island generator writes (docs/ISLAND.md). Answers height, normal, slope
// and water questions at any world (x, z), and hands its raw grid to the physics heightfield.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

class Heightmap {
  public:
    static constexpr char kMagic[4] = {'D', 'I', 'H', 'M'};
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 32;
    /// Largest sample count per axis a file may declare; guards against absurd allocations.
    static constexpr std::uint32_t kMaxSamples = 4097;

    /// heights holds countX * countZ values, row by row along z, x fastest; sample (i, j) lies at
    /// world (origin.x + i * cellSize, origin.y + j * cellSize), origin being the (x, z) corner.
    Heightmap(int countX, int countZ, float cellSize, glm::vec2 origin, float waterLevel,
              std::vector<float> heights);

    /// Parses the binary format; bad or truncated data gives nothing and a reason in error.
    static std::optional<Heightmap> FromBytes(std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);
    static std::optional<Heightmap> FromBytes(std::string_view bytes, std::string* error = nullptr);
    /// Reads a file; the reason names the file.
    static std::optional<Heightmap> LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
    /// Loads a resource ("Terrain/Island"); a missing one is a warning, a bad one an error line.
    static std::optional<Heightmap> Load(const Resources& resources, std::string_view path);

    /// The binary format of this heightmap.
    std::string ToBytes() const;
    /// Writes the binary format atomically.
    bool SaveFile(const std::filesystem::path& file, std::string* error = nullptr) const;

    /// Bilinear height; positions outside the grid take the nearest edge.
    float HeightAt(float x, float z) const;
    /// Unit up-facing normal of the bilinear surface.
    glm::vec3 NormalAt(float x, float z) const;
    /// Angle between the surface and the horizontal, 0..90 degrees.
    float SlopeDegreesAt(float x, float z) const;

    float WaterLevel() const { return waterLevel; }
    bool IsUnderwater(float x, float z) const { return HeightAt(x, z) < waterLevel; }
    /// Water above the ground at (x, z), 0 on dry land.
    float WaterDepthAt(float x, float z) const;

    /// World (x, z) of the first and of the last sample.
    glm::vec2 BoundsMin() const { return origin; }
    glm::vec2 BoundsMax() const;
    bool Contains(float x, float z) const;

    // Raw grid, as a heightfield collider takes it.
    int SampleCountX() const { return countX; }
    int SampleCountZ() const { return countZ; }
    float CellSize() const { return cellSize; }
    /// World position of sample (0, 0) at height 0: the terrain object's position.
    glm::vec3 Origin() const { return {origin.x, 0.0f, origin.y}; }
    std::span<const float> Heights() const { return heights; }
    float SampleAt(int i, int j) const { return heights[static_cast<std::size_t>(j) * countX + i]; }
    float MinHeight() const { return minHeight; }
    float MaxHeight() const { return maxHeight; }

  private:
    struct Cell {
        int i, j;      // lower corner sample
        float tx, tz;  // position inside the cell, 0..1
        bool clampedX, clampedZ;
    };
    Cell Locate(float x, float z) const;
    glm::vec2 Gradient(float x, float z) const;

    int countX;
    int countZ;
    float cellSize;
    glm::vec2 origin;
    float waterLevel;
    std::vector<float> heights;
    float minHeight;
    float maxHeight;
};

}  // namespace engine
