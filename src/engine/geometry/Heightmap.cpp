/*
 * Reads, writes and samples a regular grid of terrain heights, stored row by row with x running
 * fastest. Load vets the resource path, LoadFile fetches the bytes and FromBytes checks them field
 * by field before it builds the grid; ToBytes writes the same layout back. Spatial queries start
 * from Locate, which clamps a world position to the grid and returns a cell with fractions inside
 * it. HeightAt and Gradient blend that cell's four corners, and the normal, slope and water depth
 * follow from them.
 */
#include "engine/geometry/Heightmap.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/resources/Resources.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace engine {
namespace {

// The format is little-endian whatever the machine: bytes are assembled by hand.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float ReadF32(const std::uint8_t* p) {
    // Reinterprets the bits; no numeric conversion takes place, so a value survives a write and a
    // read bit for bit.
    return std::bit_cast<float>(ReadU32(p));
}

void WriteU32(std::string& out, std::uint32_t v) {
    // Lowest byte first: 0x01020304 is written as 04 03 02 01, the order ReadU32 expects.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xffu));
}

void WriteF32(std::string& out, float v) {
    WriteU32(out, std::bit_cast<std::uint32_t>(v));
}

// The reason is dropped when the caller passed no error string.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

}  // namespace

Heightmap::Heightmap(int countX, int countZ, float cellSize, glm::vec2 origin, float waterLevel,
                     std::vector<float> heights)
    : countX(countX),
      countZ(countZ),
      cellSize(cellSize),
      origin(origin),
      waterLevel(waterLevel),
      heights(std::move(heights)) {
    // Interpolation needs at least one full cell, so two samples per axis. This also keeps the
    // height list non-empty, which the dereferences of lo and hi below depend on.
    DINO_ASSERT(countX >= 2 && countZ >= 2);
    DINO_ASSERT(cellSize > 0.0f);
    // The plain name heights is the parameter, already moved from; this-> reaches the member.
    DINO_ASSERT(this->heights.size() == static_cast<std::size_t>(countX) * static_cast<std::size_t>(countZ));
    auto [lo, hi] = std::minmax_element(this->heights.begin(), this->heights.end());
    minHeight = *lo;
    maxHeight = *hi;
}

std::optional<Heightmap> Heightmap::FromBytes(std::string_view bytes, std::string* error) {
    return FromBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
}

std::optional<Heightmap> Heightmap::FromBytes(std::span<const std::uint8_t> bytes, std::string* error) {
    // Has to come before the reads at fixed offsets below.
    if (bytes.size() < kHeaderSize) {
        Fail(error,
             fmt::format("too short for a heightmap header ({} of {} bytes)", bytes.size(), kHeaderSize));
        return std::nullopt;
    }
    const std::uint8_t* p = bytes.data();
    if (std::memcmp(p, kMagic, sizeof kMagic) != 0) {
        Fail(error, "wrong magic: not a heightmap file");
        return std::nullopt;
    }
    const std::uint32_t version = ReadU32(p + 4);
    if (version != kVersion) {
        Fail(error, fmt::format("unsupported version {} (this build reads version {})", version, kVersion));
        return std::nullopt;
    }
    const std::uint32_t countX = ReadU32(p + 8);
    const std::uint32_t countZ = ReadU32(p + 12);
    // Checked while still unsigned, so a count with its top bit set is too large rather than
    // negative. The limit also bounds the sizes computed from the counts.
    if (countX < 2 || countZ < 2 || countX > kMaxSamples || countZ > kMaxSamples) {
        Fail(error,
             fmt::format("sample counts {} x {} out of range (2..{} per axis)", countX, countZ, kMaxSamples));
        return std::nullopt;
    }
    const float cellSize = ReadF32(p + 16);
    const float originX = ReadF32(p + 20);
    const float originZ = ReadF32(p + 24);
    const float waterLevel = ReadF32(p + 28);
    // Locate and Gradient divide by the cell size, so zero, negative, infinite and NaN sizes are
    // refused.
    if (!std::isfinite(cellSize) || cellSize <= 0.0f) {
        Fail(error, fmt::format("cell size {} is not a positive number", cellSize));
        return std::nullopt;
    }
    if (!std::isfinite(originX) || !std::isfinite(originZ) || !std::isfinite(waterLevel)) {
        Fail(error, "origin or water level is not a finite number");
        return std::nullopt;
    }
    // Widened before multiplying, so the product is not computed in 32 bits where size_t is
    // larger.
    const std::size_t count = static_cast<std::size_t>(countX) * countZ;
    const std::size_t expected = kHeaderSize + count * sizeof(float);
    // The length must match exactly: 3 x 2 samples need 24 bytes after the header, and both fewer
    // and more are refused.
    if (bytes.size() < expected) {
        Fail(error, fmt::format("truncated: {} bytes of heights, {} expected for {} x {} samples",
                                bytes.size() - kHeaderSize, expected - kHeaderSize, countX, countZ));
        return std::nullopt;
    }
    if (bytes.size() > expected) {
        Fail(error, fmt::format("{} unexpected bytes after the heights", bytes.size() - expected));
        return std::nullopt;
    }
    // Allocated only once the length matches, so a short file with large counts cannot cause a
    // large allocation.
    std::vector<float> heights(count);
    for (std::size_t k = 0; k < count; ++k) {
        heights[k] = ReadF32(p + kHeaderSize + k * sizeof(float));
        // A NaN would spread into each blend that touches the sample and upset the minimum and
        // maximum search. The message turns k back into grid indices: with countX 3, k = 4 is
        // sample (1, 1).
        if (!std::isfinite(heights[k])) {
            Fail(error,
                 fmt::format("height of sample ({}, {}) is not a finite number", k % countX, k / countX));
            return std::nullopt;
        }
    }
    return Heightmap(static_cast<int>(countX), static_cast<int>(countZ), cellSize, {originX, originZ},
                     waterLevel, std::move(heights));
}

std::optional<Heightmap> Heightmap::LoadFile(const std::filesystem::path& file, std::string* error) {
    std::string why;
    auto bytes = ReadFileText(file, &why);
    if (!bytes) {
        Fail(error, fmt::format("{}: cannot be read: {}", file.string(), why));
        return std::nullopt;
    }
    auto heightmap = FromBytes(std::string_view(*bytes), &why);
    // The parser knows nothing of the file, so its reason gets the file name in front here.
    if (!heightmap) Fail(error, fmt::format("{}: {}", file.string(), why));
    return heightmap;
}

std::optional<Heightmap> Heightmap::Load(const Resources& resources, std::string_view path) {
    std::string why;
    if (!Resources::IsSafePath(path, &why)) {
        Log::ErrorF("TERRAIN: [{}] refused: {}", path, why);
        return std::nullopt;
    }
    auto file = resources.Resolve(path);
    if (!file) {
        // A file that is not found is a warning, while a refused path or a file that fails to load
        // is an error; all three return nothing.
        Log::WarningF("TERRAIN: [{}] not found under {}", path, resources.Root().string());
        return std::nullopt;
    }
    auto heightmap = LoadFile(*file, &why);
    if (!heightmap) Log::ErrorF("TERRAIN: [{}] {}", path, why);
    return heightmap;
}

std::string Heightmap::ToBytes() const {
    std::string out;
    out.reserve(kHeaderSize + heights.size() * sizeof(float));
    out.append(kMagic, sizeof kMagic);
    // The order of these writes must match the offsets in FromBytes: version at 4, counts at 8 and
    // 12, cell size at 16, origin at 20 and 24, water level at 28.
    WriteU32(out, kVersion);
    WriteU32(out, static_cast<std::uint32_t>(countX));
    WriteU32(out, static_cast<std::uint32_t>(countZ));
    WriteF32(out, cellSize);
    WriteF32(out, origin.x);
    // The second origin component is the world z coordinate.
    WriteF32(out, origin.y);
    WriteF32(out, waterLevel);
    for (float h : heights)
        WriteF32(out, h);
    return out;
}

bool Heightmap::SaveFile(const std::filesystem::path& file, std::string* error) const {
    return WriteFileAtomic(file, ToBytes(), error);
}

glm::vec2 Heightmap::BoundsMax() const {
    // The last sample lies count - 1 cells from the origin: 5 samples with cell size 2 span 8
    // units.
    return origin + glm::vec2(static_cast<float>(countX - 1), static_cast<float>(countZ - 1)) * cellSize;
}

bool Heightmap::Contains(float x, float z) const {
    const glm::vec2 hi = BoundsMax();
    // Both edges count as inside; NaN fails the comparisons and gives false.
    return x >= origin.x && x <= hi.x && z >= origin.y && z <= hi.y;
}

Heightmap::Cell Heightmap::Locate(float x, float z) const {
    auto axis = [this](float world, float start, int count, int& index, float& t, bool& clamped) {
        // From here f is measured in cells, so its whole part picks the cell and the rest is the
        // fraction.
        float f = (world - start) / cellSize;
        const float last = static_cast<float>(count - 1);
        clamped = !(f >= 0.0f && f <= last);  // also catches NaN
        // Written as a negation so that NaN also becomes 0 before the cast to int.
        if (!(f > 0.0f)) f = 0.0f;
        if (f > last) f = last;
        // On the far edge the last cell is used with t = 1, which keeps index + 1 a valid sample:
        // for count 5 and f = 4, index is 3 and t is 1.
        index = std::min(static_cast<int>(f), count - 2);
        t = f - static_cast<float>(index);
    };
    Cell c{};
    axis(x, origin.x, countX, c.i, c.tx, c.clampedX);
    axis(z, origin.y, countZ, c.j, c.tz, c.clampedZ);
    return c;
}

float Heightmap::HeightAt(float x, float z) const {
    const Cell c = Locate(x, z);
    const float h00 = SampleAt(c.i, c.j), h10 = SampleAt(c.i + 1, c.j);
    const float h01 = SampleAt(c.i, c.j + 1), h11 = SampleAt(c.i + 1, c.j + 1);
    // Blends along x on both edges of the cell, then between them along z. Corners h00 = 0, h10 =
    // 4, h01 = 2, h11 = 6 at the cell's middle give 2 and 4, then 3.
    const float alongNear = h00 + (h10 - h00) * c.tx;
    const float alongFar = h01 + (h11 - h01) * c.tx;
    return alongNear + (alongFar - alongNear) * c.tz;
}

glm::vec2 Heightmap::Gradient(float x, float z) const {
    const Cell c = Locate(x, z);
    const float h00 = SampleAt(c.i, c.j), h10 = SampleAt(c.i + 1, c.j);
    const float h01 = SampleAt(c.i, c.j + 1), h11 = SampleAt(c.i + 1, c.j + 1);
    // Outside the grid the height is held at the edge, so it does not change across it.
    const float dx = c.clampedX ? 0.0f : ((1.0f - c.tz) * (h10 - h00) + c.tz * (h11 - h01)) / cellSize;
    // The rise along z is taken on both x edges and weighted by tx; dividing by the cell size
    // turns it into height per world unit.
    const float dz = c.clampedZ ? 0.0f : ((1.0f - c.tx) * (h01 - h00) + c.tx * (h11 - h10)) / cellSize;
    return {dx, dz};
}

glm::vec3 Heightmap::NormalAt(float x, float z) const {
    const glm::vec2 g = Gradient(x, z);
    // For a surface y = h(x, z) the upward normal is (-dh/dx, 1, -dh/dz). The fixed 1 keeps its
    // length above zero, and flat ground gives (0, 1, 0).
    return glm::normalize(glm::vec3(-g.x, 1.0f, -g.y));
}

float Heightmap::SlopeDegreesAt(float x, float z) const {
    const glm::vec2 g = Gradient(x, z);
    // The gradient's length is the steepest rise per unit of distance, so a length of 1 means 45
    // degrees.
    return std::atan(glm::length(g)) * (180.0f / std::numbers::pi_v<float>);
}

float Heightmap::WaterDepthAt(float x, float z) const {
    // Ground above the water level gives 0, not a negative depth; level 5 over height 3 gives 2.
    return std::max(0.0f, waterLevel - HeightAt(x, z));
}

}  // namespace engine
