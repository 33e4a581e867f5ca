/*
 * Turns the scenery JSON into a list of placed pieces. Load fetches the text resource and hands it
 * to Parse, which rejects a document of the wrong shape as a whole but drops faulty rows one at a
 * time, so a bad row does not cost the others. An empty item list still gives a layout, with no
 * pieces.
 */
#include "game/view/SceneryLayout.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace game {

std::optional<SceneryLayout> SceneryLayout::Parse(std::string_view text, std::string_view file) {
    // Text that fails to parse becomes a JSON null, which the is_object() test below turns down.
    const nlohmann::json doc = engine::ParseJson(text, nullptr).value_or(nlohmann::json());
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        engine::Log::Error("SCENERY: [" + std::string(file) + "] not a scenery document (no \"items\" list)");
        return std::nullopt;
    }
    SceneryLayout layout;
    const nlohmann::json& items = doc["items"];
    layout.pieces.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const nlohmann::json& row = items[i];
        const auto bad = [&](const std::string& why) {
            engine::Log::Warning(fmt::format("SCENERY: [{}] item {}: {}; skipped", file, i, why));
        };
        // The shape is tested before the indexing: row[0] to row[5] are read below without another
        // size check.
        if (!row.is_array() || row.size() != 6 || !row[0].is_string()) {
            bad("expected [kind, x, y, z, yaw, scale]");
            continue;
        }
        const std::string& name = row[0].get_ref<const std::string&>();
        std::optional<SceneryKind> kind;
        // The names stand in enum order: "conifer" at index 2 becomes SceneryKind::Conifer.
        for (std::size_t k = 0; k < kSceneryKindNames.size(); ++k) {
            if (kSceneryKindNames[k] == name) kind = static_cast<SceneryKind>(k);
        }
        if (!kind) {
            bad("unknown kind \"" + name + "\"");
            continue;
        }
        float v[5];
        bool numbers = true;
        for (int k = 0; k < 5; ++k) {
            // Once false, numbers stays false, so get() is not called on a non-number, which would
            // throw; isfinite then drops values that overflow a float, such as 1e39.
            numbers = numbers && row[k + 1].is_number();
            v[k] = numbers ? row[k + 1].get<float>() : 0.0f;
            numbers = numbers && std::isfinite(v[k]);
        }
        if (!numbers) {
            bad("position, yaw and scale must be numbers");
            continue;
        }
        if (v[4] <= 0.0f) {
            bad("scale must be above 0");
            continue;
        }
        layout.pieces.push_back({*kind, {v[0], v[1], v[2]}, v[3], v[4]});
    }
    return layout;
}

std::optional<SceneryLayout> SceneryLayout::Load(const engine::Resources& resources, std::string_view path) {
    auto asset = resources.LoadText(path, /*quiet=*/true);
    if (!asset) {
        engine::Log::Warning("SCENERY: [" + std::string(path) + "] no scenery file; the island stands bare");
        return std::nullopt;
    }
    return Parse(asset->text, asset->file.string());
}

}  // namespace game
