/*
 * Parses a JSON atlas description into a map of sprites, checking sizes and bounds on the way.
 * Load fetches the text through Resources and hands it to LoadFromText, which drops the old
 * content, validates the header and then takes the entries one at a time: a bad header fails the
 * load, a bad entry costs only itself. Sprites point back at their atlas, and pointers from Find
 * last until the next Unload, which both loading methods call.
 */
#include "engine/ui/SpriteAtlas.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

bool ReadInt(const json& entry, const char* key, int& out) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_number_integer()) return false;
    const auto value = it->get<std::int64_t>();
    // The cap of 2^24 keeps sums such as x + width far below the int limit, so the bounds test in
    // LoadFromText cannot overflow.
    if (value < 0 || value > (1 << 24)) return false;
    out = static_cast<int>(value);
    return true;
}

/// An optional list of numbers; false when present but not `count` numbers.
template <int N>
bool ReadNumbers(const json& entry, const char* key, float (&out)[N]) {
    const auto it = entry.find(key);
    // An absent key leaves the caller's defaults in out. A failure part-way may have overwritten
    // some of them, so the caller must drop the entry.
    if (it == entry.end()) return true;
    if (!it->is_array() || it->size() != N) return false;
    for (int i = 0; i < N; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

}  // namespace

bool SpriteAtlas::Load(const Resources& resources, std::string_view path) {
    Unload();
    // Set before the read, so Source() names the requested path even when the load fails.
    source = std::string(path);
    auto asset = resources.LoadText(path);
    if (!asset) return false;
    return LoadFromText(asset->text, asset->file.parent_path(), std::string(path));
}

bool SpriteAtlas::LoadFromText(std::string_view text, const std::filesystem::path& imageFolder,
                               std::string sourceName) {
    Unload();
    source = std::move(sourceName);
    JsonFailure failure;
    std::optional<json> parsed = ParseJson(text, &failure);
    if (!parsed) {
        Log::ErrorF("ATLAS: [{}] does not parse as JSON: {}", source, failure.Text());
        return false;
    }
    json& root = *parsed;
    if (!root.is_object() || !root.contains("image") || !root["image"].is_string() ||
        !ReadInt(root, "width", width) || !ReadInt(root, "height", height) || width == 0 || height == 0) {
        Log::ErrorF("ATLAS: [{}] needs \"image\", \"width\" and \"height\"", source);
        // ReadInt may already have stored one of the two sizes, so both go back to zero.
        width = height = 0;
        return false;
    }
    const std::string image = root["image"].get<std::string>();
    std::string why;
    if (!Resources::IsSafePath(image, &why)) {
        Log::ErrorF("ATLAS: [{}] image \"{}\" refused: {}", source, image, why);
        width = height = 0;
        return false;
    }
    imageFile = imageFolder / image;
    std::error_code ec;
    // A missing image only warns: the sprites' sizes and coordinates come from the description and
    // remain usable.
    if (!std::filesystem::is_regular_file(imageFile, ec))
        Log::WarningF("ATLAS: [{}] image {} is missing; sprites have no pixels", source, imageFile.string());

    const auto list = root.find("sprites");
    if (list == root.end() || !list->is_array()) {
        Log::ErrorF("ATLAS: [{}] needs a \"sprites\" list", source);
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& entry = (*list)[i];
        // Only logs; the caller must still continue to leave the entry out.
        auto skip = [&](const std::string& why) {
            Log::ErrorF("ATLAS: [{}] sprite {}: {}; skipped", source, i, why);
        };
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty()) {
            skip("needs a name");
            continue;
        }
        Sprite sprite;
        sprite.name = entry["name"].get<std::string>();
        PixelRect& r = sprite.rect;
        if (!ReadInt(entry, "x", r.x) || !ReadInt(entry, "y", r.y) || !ReadInt(entry, "w", r.width) ||
            !ReadInt(entry, "h", r.height) || r.width == 0 || r.height == 0) {
            skip("\"" + sprite.name + "\" needs whole x, y, w and h, with w and h above 0");
            continue;
        }
        if (r.x + r.width > width || r.y + r.height > height) {
            skip("\"" + sprite.name + "\" lies outside the " + std::to_string(width) + " x " +
                 std::to_string(height) + " image");
            continue;
        }
        float pivot[2] = {0.5f, 0.5f};
        float border[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (!ReadNumbers(entry, "pivot", pivot)) {
            skip("\"" + sprite.name + "\" pivot must be two numbers");
            continue;
        }
        // Left plus right must fit the width and bottom plus top the height, so the fixed edges
        // never overlap at native size.
        if (!ReadNumbers(entry, "border", border) || border[0] < 0 || border[1] < 0 || border[2] < 0 ||
            border[3] < 0 || border[0] + border[2] > r.width || border[1] + border[3] > r.height) {
            skip("\"" + sprite.name + "\" border must be four sizes that fit the sprite");
            continue;
        }
        sprite.pivot = {pivot[0], pivot[1]};
        sprite.border = {border[0], border[1], border[2], border[3]};
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // Pixel edges divided by the image size: x 256 and w 64 in a 1024 wide image give u from
        // 0.25 to 0.3125.
        sprite.uv = {r.x / w, r.y / h, (r.x + r.width) / w, (r.y + r.height) / h};
        sprite.atlas = this;
        // Copied first because sprite is moved into the map, while the name still serves as key
        // and in the log line.
        const std::string name = sprite.name;
        if (!sprites.emplace(name, std::move(sprite)).second) {
            Log::ErrorF("ATLAS: [{}] sprite {}: duplicate name \"{}\"; the first is kept", source, i, name);
        }
    }
    loaded = true;
    return true;
}

// Frees the sprites, so pointers obtained from Find dangle afterwards. source is kept.
void SpriteAtlas::Unload() {
    sprites.clear();
    imageFile.clear();
    width = height = 0;
    loaded = false;
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
    // The map's transparent std::less<> compares a string_view directly, without building a
    // string.
    const auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : &it->second;
}

}  // namespace engine
