/*
 * Loads the panel configuration from a JSON text asset into two ordered lists and looks up a
 * panel's layer in them. The constructor does the whole load, and each problem it reports is
 * logged and also kept in the error list. A missing or malformed asset therefore leaves an object
 * with empty lists, for which lookups answer None. The object is held by the current World's
 * singletons.
 */
#include "game/data/UIPanelData.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Accepts an enum value written as its name or as an integer; out is untouched when neither fits.
// A number such as 2.0 is not an integer to the JSON library and is refused.
template <typename E>
bool ReadEnum(const nlohmann::json& value, E* out) {
    if (value.is_string()) {
        auto parsed = EnumFromName<E>(value.get<std::string>());
        if (!parsed) return false;
        *out = *parsed;
        return true;
    }
    if (value.is_number_integer() && EnumIsDefined<E>(value.get<std::int32_t>())) {
        *out = static_cast<E>(value.get<std::int32_t>());
        return true;
    }
    return false;
}

}  // namespace

UIPanelData::UIPanelData() {
    auto asset = engine::World::Get().GetResources().LoadText(kResourcePath);
    const std::string file = asset ? asset->file.string() : kResourcePath;
    // Entry 0 means the file as a whole; list entries count from 1.
    auto fail = [&](int entry, const std::string& message) {
        DataError error{file, entry, 0, message};
        engine::Log::ErrorF("CONFIG: [UIPanelData] {}", error.ToString());
        errors.push_back(std::move(error));
    };
    if (!asset) {
        fail(0, "the panel configuration is missing");
        return;
    }
    engine::JsonFailure failure;
    std::optional<nlohmann::json> parsed = engine::ParseJson(asset->text, &failure);
    if (!parsed) {
        fail(0, "does not parse: " + failure.Text());
        return;
    }
    const nlohmann::json& root = *parsed;
    if (!root.is_object()) {
        fail(0, "the root is not an object");
        return;
    }
    auto readList = [&](const char* key, std::vector<UIPanelStruct>& list) {
        auto it = root.find(key);
        // An absent list is no error and simply stays empty.
        if (it == root.end()) return;
        if (!it->is_array()) {
            fail(0, std::string(key) + " is not a list");
            return;
        }
        int index = 0;
        for (const auto& entry : *it) {
            ++index;
            UIPanelStruct item;
            // The contains tests must come first, since indexing a const JSON object with an
            // absent key is undefined.
            if (!entry.is_object() || !entry.contains("panelType") || !entry.contains("layerType") ||
                !ReadEnum(entry["panelType"], &item.panelType) ||
                !ReadEnum(entry["layerType"], &item.layerType)) {
                fail(index, std::string(key) + " entry " + std::to_string(index) +
                                " needs a known panelType and layerType");
                // Only the bad entry is dropped; later ones keep their position number because
                // index has already advanced.
                continue;
            }
            list.push_back(item);
        }
    };
    readList("MainSceneUIList", MainSceneUIList);
    readList("GameSceneUIList", GameSceneUIList);
    for (auto& [key, value] : root.items()) {
        if (key != "MainSceneUIList" && key != "GameSceneUIList")
            engine::Log::WarningF("CONFIG: [UIPanelData] unknown key \"{}\" ignored", key);
    }
}

UIPanelData& UIPanelData::Instance() {
    return engine::World::Get().Singletons().GetOrCreate<UIPanelData>();
}

void UIPanelData::RefreshData() {
    engine::World::Get().Singletons().Reset<UIPanelData>();
    Instance();
}

// A panel listed in both lists gets the layer from the main scene's list.
PanelLayerType UIPanelData::GetPanelLayerType(PanelType panelType) const {
    for (const auto& e : MainSceneUIList)
        if (e.panelType == panelType) return e.layerType;
    for (const auto& e : GameSceneUIList)
        if (e.panelType == panelType) return e.layerType;
    return PanelLayerType::None;
}

}  // namespace game
