/*
 * Reads the creature layout into memory once, on construction, and can write it back out as JSON.
 * Load resets the record, fetches the text through InitData and hands it to Parse, which builds a
 * separate record that replaces the member only on success. Reading and writing both go through
 * the records' Fields templates, so a key added there serves both directions.
 */
#include "game/creatures/MapAnimalData.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

namespace game {
namespace {

constexpr std::string_view kOwner = "MapAnimalData";

}  // namespace

MapAnimalData::MapAnimalData() {
    Load();
}

void MapAnimalData::Load() {
    mapAnimalData = MapAnimalDataParam{};
    const std::optional<std::string> text = InitData(std::string(kFileName));
    // Text of nothing but whitespace counts as a missing document, so it gets this warning and not
    // a parse error.
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
        engine::Log::WarningF("DOC: [{}] no document \"{}{}\"; the island has no creatures", kOwner, path,
                              kFileName);
        return;
    }
    if (auto parsed = Parse(*text)) mapAnimalData = std::move(*parsed);
}

std::optional<MapAnimalDataParam> MapAnimalData::Parse(std::string_view text) {
    std::string plain(text);
    // Stripping the byte order mark needs a writable string, hence the copy of the view.
    engine::StripUtf8Bom(plain);
    engine::JsonFailure failure;
    const std::optional<nlohmann::json> parsed = engine::ParseJson(plain, &failure);
    if (!parsed || !parsed->is_object()) {
        engine::Log::ErrorF("DOC: [{}] the document is not a JSON object{}; the island has no creatures",
                            kOwner, parsed ? "" : " (" + failure.Text() + ")");
        return std::nullopt;
    }
    const nlohmann::json& json = *parsed;
    MapAnimalDataParam record;
    JsonFieldReader reader(kOwner, json);
    MapAnimalDataParam::Fields(record, reader);
    // Comes after Fields, which is what names the known keys to the reader.
    reader.WarnUnknownKeys();
    return record;
}

std::size_t MapAnimalData::AnimalCount() const {
    std::size_t count = 0;
    // Groups of 3 and 2 entries give 5; an empty group adds nothing.
    for (const auto& group : mapAnimalData.AnimalGroupList)
        count += group.AnimalList.size();
    return count;
}

std::string MapAnimalData::ToJsonText() const {
    return JsonFieldWriter::Write(mapAnimalData).dump(2);
}

bool MapAnimalData::SaveEditorData(const std::filesystem::path& jsonFolder) const {
    const std::filesystem::path file = jsonFolder / (std::string(kFileName) + ".txt");
    std::string error;
    if (!engine::WriteFileAtomic(file, ToJsonText() + "\n", &error)) {
        engine::Log::ErrorF("DOC: [{}] {} cannot be written: {}", kOwner, file.string(), error);
        return false;
    }
    return true;
}

}  // namespace game
