#include "game/creatures/MapAnimalData.h"

#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"

#include <fmt/format.h>

namespace game {
namespace {

constexpr std::string_view kOwner = "MapAnimalData";

template <typename R>
concept SpawnRecord = requires(R& record, JsonFieldProbe& probe) {
    R::Fields(record, probe);
};

// Reads the spawn records: numbers, {x, y, z} vectors and lists of records. An absent key keeps
// the default; a value of the wrong type keeps it too, with a warning naming the key.
class SpawnFieldReader {
  public:
    SpawnFieldReader(const nlohmann::json& json, std::string where)
        : object(json), prefix(std::move(where)) {}

    void Field(std::string_view key, std::int32_t& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (auto n = JsonFieldReader::AsInt32(*value))
            field = *n;
        else
            WrongType(key, "a 32-bit integer", *value);
    }
    void Field(std::string_view key, float& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (value->is_number())
            field = value->get<float>();
        else
            WrongType(key, "a number", *value);
    }
    void Field(std::string_view key, glm::vec3& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (!value->is_object()) {
            WrongType(key, "an object with x, y and z", *value);
            return;
        }
        SpawnFieldReader child(*value, Path(key));
        child.Field("x", field.x);
        child.Field("y", field.y);
        child.Field("z", field.z);
        child.WarnUnknownKeys();
    }
    template <SpawnRecord R>
    void Field(std::string_view key, std::vector<R>& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (!value->is_array()) {
            WrongType(key, "a list of objects", *value);
            return;
        }
        std::vector<R> read;
        read.reserve(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            const nlohmann::json& entry = (*value)[i];
            const std::string entryKey = fmt::format("{}[{}]", key, i);
            if (!entry.is_object()) {
                // A broken entry is left out rather than turned into a creature at the origin.
                Warn(fmt::format("key \"{}\" should be an object, found {}; the entry is skipped",
                                 Path(entryKey), Shown(entry)));
                continue;
            }
            R record;
            SpawnFieldReader child(entry, Path(entryKey));
            R::Fields(record, child);
            child.WarnUnknownKeys();
            read.push_back(std::move(record));
        }
        field = std::move(read);
    }

    void WarnUnknownKeys() const {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool isKnown = false;
            for (const std::string& k : known)
                isKnown = isKnown || k == it.key();
            if (!isKnown) Warn(fmt::format("unknown key \"{}\" ignored", Path(it.key())));
        }
    }

  private:
    const nlohmann::json* Find(std::string_view key) {
        known.emplace_back(key);
        auto it = object.find(std::string(key));
        return it == object.end() ? nullptr : &*it;
    }
    std::string Path(std::string_view key) const {
        return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
    }
    static std::string Shown(const nlohmann::json& value) {
        std::string shown = value.dump();
        if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
        return shown;
    }
    void WrongType(std::string_view key, std::string_view expected, const nlohmann::json& value) const {
        Warn(fmt::format("key \"{}\" should be {}, found {}; the default is kept", Path(key), expected,
                         Shown(value)));
    }
    static void Warn(const std::string& text) { engine::Log::WarningF("DOC: [{}] {}", kOwner, text); }

    const nlohmann::json& object;
    std::string prefix;
    std::vector<std::string> known;
};

class SpawnFieldWriter {
  public:
    template <SpawnRecord R>
    static nlohmann::ordered_json Write(const R& record) {
        SpawnFieldWriter writer;
        R::Fields(record, writer);
        return std::move(writer.object);
    }
    template <typename F>
    void Field(std::string_view key, const F& field) {
        object[std::string(key)] = Value(field);
    }

  private:
    static nlohmann::ordered_json Value(std::int32_t n) { return n; }
    static nlohmann::ordered_json Value(float f) { return JsonFloat(f); }
    static nlohmann::ordered_json Value(const glm::vec3& v) {
        nlohmann::ordered_json o;
        o["x"] = JsonFloat(v.x);
        o["y"] = JsonFloat(v.y);
        o["z"] = JsonFloat(v.z);
        return o;
    }
    template <SpawnRecord R>
    static nlohmann::ordered_json Value(const std::vector<R>& list) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const R& record : list)
            array.push_back(Write(record));
        return array;
    }

    nlohmann::ordered_json object = nlohmann::ordered_json::object();
};

}  // namespace

MapAnimalData::MapAnimalData() {
    Load();
}

void MapAnimalData::Load() {
    mapAnimalData = MapAnimalDataParam{};
    const std::optional<std::string> text = InitData(std::string(kFileName));
    if (!text || text->find_first_not_of(" \t\r\n") == std::string::npos) {
        engine::Log::WarningF("DOC: [{}] no document \"{}{}\"; the island has no creatures", kOwner, path,
                              kFileName);
        return;
    }
    if (auto parsed = Parse(*text)) mapAnimalData = std::move(*parsed);
}

std::optional<MapAnimalDataParam> MapAnimalData::Parse(std::string_view text) {
    std::string plain(text);
    engine::StripUtf8Bom(plain);
    const nlohmann::json json = nlohmann::json::parse(plain, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) {
        engine::Log::ErrorF("DOC: [{}] the document is not a JSON object; the island has no creatures",
                            kOwner);
        return std::nullopt;
    }
    MapAnimalDataParam record;
    SpawnFieldReader reader(json, {});
    MapAnimalDataParam::Fields(record, reader);
    reader.WarnUnknownKeys();
    return record;
}

std::size_t MapAnimalData::AnimalCount() const {
    std::size_t count = 0;
    for (const auto& group : mapAnimalData.AnimalGroupList)
        count += group.AnimalList.size();
    return count;
}

std::string MapAnimalData::ToJsonText() const {
    return SpawnFieldWriter::Write(mapAnimalData).dump(2);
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
