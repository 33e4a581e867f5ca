// IJsonData<T>: base of the game's JSON documents. A document is either read-only game data from
// the built-in resources ("Data/JSON/" + name), or a player document whose built-in default is
// copied once into the writable directory and from then on read from and saved to that copy,
// optionally DES-encrypted with the per-device key. Saves are atomic and end with one line feed.
//
// Also here: the records' field lists (JsonRecord), JsonFieldReader, which reads a record's fields
// with defaults (an absent key keeps the default, a value of the wrong type keeps it too, with a
// warning naming the key; vectors are {"x", "y", "z"} objects, lists of records are arrays), JsonFieldWriter,
// which writes them, and the small helpers the documents share for writing numbers and announcing changes.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/platform/FileSystem.h"
#include "engine/resources/Resources.h"
#include "engine/world/World.h"
#include "game/data/DesCode.h"
#include "game/data/FileTool.h"
#include "game/data/GameEnums.h"
#include "game/data/SingletonBase.h"

#include <fmt/format.h>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

template <typename T>
class IJsonData : public SingletonBase<T> {
  public:
    /// Folder of the built-in documents inside the resources.
    static constexpr std::string_view path = "Data/JSON/";

    std::string DataFileName;
    /// True: the document has its own copy in the writable directory and can be saved.
    bool IsCreateAnotherData = false;
    /// True: that copy is stored encrypted.
    bool IsEncryptData = false;
    /// The plain JSON text last loaded.
    std::string jsonStr;
    /// Whether the last InitData read the copy in the writable directory (not the built-in default).
    bool loadedFromCopy = false;

    /// Records the settings and returns the plain text of the document: the copy when it exists
    /// (player documents), else the built-in default (written as the new copy for player
    /// documents). "" when there is no built-in default; nothing when the copy exists but cannot
    /// be read or decrypted.
    std::optional<std::string> InitData(std::string fileName, bool isCreateAnotherData = false,
                                        bool isEncryptData = false) {
        DataFileName = std::move(fileName);
        IsCreateAnotherData = isCreateAnotherData;
        IsEncryptData = isEncryptData;
        loadedFromCopy = false;
        if (IsCreateAnotherData && FileTool::IsFileExists(DataFileName)) {
            loadedFromCopy = true;
            auto text = FileTool::ReadAllFile(DataFileName);
            if (text && IsEncryptData) {
                text = DesCode::DecryptDES(*text, DesCode::PassWord());
                if (!text)
                    engine::Log::WarningF("DOC: [{}] the saved copy cannot be decrypted", DataFileName);
            }
            jsonStr = text.value_or(std::string());
            return text;
        }
        auto asset = engine::World::Get().GetResources().LoadText(std::string(path) + DataFileName);
        if (!asset) return std::string();
        jsonStr = std::move(asset->text);
        if (IsCreateAnotherData) WriteCopy(jsonStr);
        return jsonStr;
    }

    /// Makes json the document, kept in the writable directory, and writes it at once.
    /// Returns whether the write succeeded.
    bool InitData(std::string fileName, std::string json, bool isEncryptData = false) {
        DataFileName = std::move(fileName);
        IsCreateAnotherData = true;
        IsEncryptData = isEncryptData;
        loadedFromCopy = false;
        jsonStr = std::move(json);
        return WriteCopy(jsonStr);
    }
    // Without it a string literal would pick the bool form above.
    bool InitData(std::string fileName, const char* json, bool isEncryptData = false) {
        return InitData(std::move(fileName), std::string(json), isEncryptData);
    }

    /// Rewrites the copy with the given text (encrypted if the document is); does nothing for a
    /// read-only document. Returns false when the text could not be written.
    virtual bool SaveData(const std::string& text) {
        if (!IsCreateAnotherData) return true;
        return WriteCopy(text);
    }

  protected:
    /// Keeps a copy of the saved file as it was ("<name>.broken-…") before values read from it
    /// were reset for their type or brought into range: nothing the player had is lost without one.
    void KeepCopyOfResetValues(std::string_view owner, int resets) const {
        const std::filesystem::path file = FileTool::RootPath() + DataFileName;
        if (auto copy = engine::CopyAside(file)) {
            engine::Log::WarningF(
                "DOC: [{}] {} value(s) of {} were reset or brought into range; the file as "
                "it was is kept as {}",
                owner, resets, file.string(), copy->filename().string());
        } else {
            engine::Log::ErrorF(
                "DOC: [{}] {} value(s) of {} were reset or brought into range, and no copy of "
                "the file could be kept",
                owner, resets, file.string());
        }
    }

    bool WriteCopy(std::string_view plain) {
        std::string text;
        if (IsEncryptData) {
            auto cipher = DesCode::EncryptDES(plain, DesCode::PassWord());
            if (!cipher) {
                // Keep the previous copy rather than replace it by something unreadable.
                engine::Log::ErrorF("DOC: [{}] cannot be encrypted; the saved copy is left as it was",
                                    DataFileName);
                return false;
            }
            text = std::move(*cipher);
        } else {
            text = plain;
        }
        // The file ends with exactly one line feed whatever the text ended with.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return FileTool::createORwriteFile(DataFileName, text);
    }
};

/// Takes any field: what JsonRecord checks a record's field list against.
struct JsonFieldProbe {
    template <typename F>
    void Field(std::string_view, F&) {}
};

/// A record lists its fields once, with their JSON keys, in the order they are written:
///     template <typename Self, typename V>
///     static void Fields(Self& self, V& v) { v.Field("coin", self.coin); ... }
/// Static with the record as a parameter, so that the one list serves a mutable record (reading)
/// and a const one (writing).
template <typename R>
concept JsonRecord = requires(R& record, JsonFieldProbe& probe) {
    R::Fields(record, probe);
};

namespace detail {
template <typename T>
inline constexpr bool kIsOptional = false;
template <typename T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <typename T>
inline constexpr bool kIsOptionalRecord = false;
template <typename R>
inline constexpr bool kIsOptionalRecord<std::optional<R>> = JsonRecord<R>;

template <typename T>
inline constexpr bool kIsRecordSlots = false;
template <typename R, std::size_t N>
inline constexpr bool kIsRecordSlots<std::array<std::optional<R>, N>> = JsonRecord<R>;

template <typename T>
inline constexpr bool kIsRecordList = false;
template <typename R>
inline constexpr bool kIsRecordList<std::vector<R>> = JsonRecord<R>;
}  // namespace detail

/// Reads the fields of one JSON object into a record. A key absent from the object keeps the
/// field's default; a value of the wrong type keeps it too, with a warning naming the document
/// and the key. A record's Fields reads through it with Field; keys no Field asked for are
/// warned about by WarnUnknownKeys (called for every nested record, by the caller for the root).
class JsonFieldReader {
  public:
    /// document names the file in warnings; where is the key path of the object ("" for the root).
    JsonFieldReader(std::string_view documentName, const nlohmann::json& json, std::string where = {})
        : document(documentName),
          object(json),
          prefix(std::move(where)),
          warnings(std::make_shared<int>(0)),
          wrongTypes(std::make_shared<int>(0)) {}

    void Read(std::string_view key, std::int32_t& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (auto n = AsInt32(*value))
            field = *n;
        else
            WrongType(key, "a 32-bit integer", *value);
    }
    void Read(std::string_view key, float& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        // A double past the range of a float does not convert: it is of the wrong type here.
        if (value->is_number() && std::isfinite(value->get<double>()) &&
            std::fabs(value->get<double>()) <= std::numeric_limits<float>::max())
            field = static_cast<float>(value->get<double>());
        else
            WrongType(key, "a number within the range of a float", *value);
    }
    void Read(std::string_view key, bool& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (value->is_boolean())
            field = value->get<bool>();
        else
            WrongType(key, "true or false", *value);
    }
    void Read(std::string_view key, std::string& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (value->is_string())
            field = value->get<std::string>();
        else
            WrongType(key, "a text", *value);
    }
    void Read(std::string_view key, std::optional<std::string>& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (value->is_null())
            field.reset();
        else if (value->is_string())
            field = value->get<std::string>();
        else
            WrongType(key, "a text or null", *value);
    }
    void Read(std::string_view key, std::vector<std::int32_t>& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (auto list = AsIntList(*value))
            field = std::move(*list);
        else
            WrongType(key, "a list of 32-bit integers", *value);
    }
    void Read(std::string_view key, std::optional<std::vector<std::int32_t>>& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (value->is_null())
            field.reset();
        else if (auto list = AsIntList(*value))
            field = std::move(*list);
        else
            WrongType(key, "a list of 32-bit integers or null", *value);
    }
    /// A vector is stored as an object with the numbers x, y and z.
    void Read(std::string_view key, glm::vec3& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (!value->is_object()) {
            WrongType(key, "an object with x, y and z", *value);
            return;
        }
        JsonFieldReader child(document, *value, Path(key));
        child.warnings = warnings;
        child.wrongTypes = wrongTypes;
        child.Read("x", field.x);
        child.Read("y", field.y);
        child.Read("z", field.z);
        child.WarnUnknownKeys();
    }
    /// An enumeration is stored as the number of one of its values.
    template <typename E>
    requires std::is_enum_v<E>
    void Read(std::string_view key, E& field) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        auto n = AsInt32(*value);
        if (n && EnumIsDefined<E>(*n))
            field = static_cast<E>(*n);
        else
            WrongType(key, fmt::format("the number of a {} value", EnumNames<E>::kEnumName), *value);
    }

    template <JsonRecord R>
    void ReadRecord(std::string_view key, R& record) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (value->is_object())
            ReadInto(key, *value, record);
        else
            WrongType(key, "an object", *value);
    }
    /// null empties the record; an object fills a fresh record from its construction defaults.
    template <JsonRecord R>
    void ReadRecord(std::string_view key, std::optional<R>& record) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (value->is_null()) {
            record.reset();
        } else if (value->is_object()) {
            R fresh;
            ReadInto(key, *value, fresh);
            record = std::move(fresh);
        } else {
            WrongType(key, "an object or null", *value);
        }
    }
    /// A fixed number of slots, each an object or null (an empty slot).
    template <JsonRecord R, std::size_t N>
    void ReadRecordArray(std::string_view key, std::array<std::optional<R>, N>& slots) {
        const nlohmann::json* value = Find(key);
        if (value == nullptr) return;
        if (!value->is_array()) {
            WrongType(key, fmt::format("a list of {} objects or nulls", N), *value);
            return;
        }
        if (value->size() != N) {
            Warn(fmt::format(
                "key \"{}\" has {} entries instead of {}; missing slots are empty, extra ones ignored",
                Path(key), value->size(), N));
        }
        std::array<std::optional<R>, N> read{};
        for (std::size_t i = 0; i < N && i < value->size(); ++i) {
            const nlohmann::json& entry = (*value)[i];
            const std::string slotKey = fmt::format("{}[{}]", key, i);
            if (entry.is_null()) continue;
            if (!entry.is_object()) {
                WrongType(slotKey, "an object or null", entry);
                read[i] = slots[i];
                continue;
            }
            R fresh;
            ReadInto(slotKey, entry, fresh);
            read[i] = std::move(fresh);
        }
        slots = std::move(read);
    }
    /// Any number of records, each an object; an entry that is not one is left out, with a warning.
    template <JsonRecord R>
    void ReadRecordList(std::string_view key, std::vector<R>& list) {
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
                // A broken entry is left out rather than turned into a record of defaults.
                ++*wrongTypes;
                Warn(fmt::format("key \"{}\" should be an object, found {}; the entry is skipped",
                                 Path(entryKey), Shown(entry)));
                continue;
            }
            R fresh;
            ReadInto(entryKey, entry, fresh);
            read.push_back(std::move(fresh));
        }
        list = std::move(read);
    }

    /// Reads one field of a record's list by the Read its type calls for.
    template <typename F>
    void Field(std::string_view key, F& field) {
        if constexpr (JsonRecord<F> || detail::kIsOptionalRecord<F>)
            ReadRecord(key, field);
        else if constexpr (detail::kIsRecordSlots<F>)
            ReadRecordArray(key, field);
        else if constexpr (detail::kIsRecordList<F>)
            ReadRecordList(key, field);
        else
            Read(key, field);
    }

    /// Warns about every key of the object that no Read asked for (a typo in a document).
    void WarnUnknownKeys() {
        for (auto it = object.begin(); it != object.end(); ++it) {
            bool isKnown = false;
            for (const std::string& k : known)
                isKnown = isKnown || k == it.key();
            if (!isKnown) Warn(fmt::format("unknown key \"{}\" ignored", Path(it.key())));
        }
    }

    /// Number of warnings this reader and the readers of its sub-records gave.
    int Warnings() const { return *warnings; }
    /// Of those, the values of the wrong type (their fields kept the default, or the entry was left out).
    int WrongTypes() const { return *wrongTypes; }

    static std::optional<std::int32_t> AsInt32(const nlohmann::json& value) {
        constexpr double kMin = std::numeric_limits<std::int32_t>::min();
        constexpr double kMax = std::numeric_limits<std::int32_t>::max();
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(kMax)) return static_cast<std::int32_t>(n);
        } else if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n >= kMin && n <= kMax) return static_cast<std::int32_t>(n);
        } else if (value.is_number_float()) {
            // 3.0 is an integer written by a tool that knows only doubles.
            const double d = value.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= kMin && d <= kMax)
                return static_cast<std::int32_t>(d);
        }
        return std::nullopt;
    }

  private:
    template <JsonRecord R>
    void ReadInto(std::string_view key, const nlohmann::json& value, R& record) {
        JsonFieldReader child(document, value, Path(key));
        child.warnings = warnings;
        child.wrongTypes = wrongTypes;
        R::Fields(record, child);
        child.WarnUnknownKeys();
    }

    const nlohmann::json* Find(std::string_view key) {
        known.emplace_back(key);
        auto it = object.find(std::string(key));
        return it == object.end() ? nullptr : &*it;
    }

    static std::optional<std::vector<std::int32_t>> AsIntList(const nlohmann::json& value) {
        if (!value.is_array()) return std::nullopt;
        std::vector<std::int32_t> list;
        list.reserve(value.size());
        for (const nlohmann::json& entry : value) {
            auto n = AsInt32(entry);
            if (!n) return std::nullopt;
            list.push_back(*n);
        }
        return list;
    }

    std::string Path(std::string_view key) const {
        return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
    }

    /// The first characters of a value, never the whole of a huge one.
    static std::string Shown(const nlohmann::json& value) { return engine::JsonPreview(value, 40); }

    void WrongType(std::string_view key, std::string_view expected, const nlohmann::json& value) {
        ++*wrongTypes;
        Warn(fmt::format("key \"{}\" should be {}, found {}; the default is kept", Path(key), expected,
                         Shown(value)));
    }

    void Warn(const std::string& text) {
        ++*warnings;
        engine::Log::WarningF("DOC: [{}] {}", document, text);
    }

    std::string document;
    const nlohmann::json& object;
    std::string prefix;
    std::vector<std::string> known;
    std::shared_ptr<int> warnings;
    std::shared_ptr<int> wrongTypes;
};

/// A float as a JSON number with the shortest digits that read back as the same float
/// (0.1f is written 0.1, not 0.10000000149011612).
inline nlohmann::ordered_json JsonFloat(float value) {
    if (!std::isfinite(value)) return 0.0;
    const std::string digits = fmt::format("{}", value);
    double wide = 0.0;
    std::from_chars(digits.data(), digits.data() + digits.size(), wide);
    return wide;
}

/// Writes a record as one JSON object, keys in the order its Fields lists them:
/// enumerations as their numbers, floats through JsonFloat, vectors as {"x", "y", "z"} objects,
/// empty optionals as null, records, slots of records and lists of records nested.
class JsonFieldWriter {
  public:
    template <JsonRecord R>
    static nlohmann::ordered_json Write(const R& record) {
        JsonFieldWriter writer;
        R::Fields(record, writer);
        return std::move(writer.object);
    }

    template <typename F>
    void Field(std::string_view key, const F& field) {
        object[std::string(key)] = Value(field);
    }

  private:
    template <typename F>
    static nlohmann::ordered_json Value(const F& field) {
        if constexpr (JsonRecord<F>) {
            return Write(field);
        } else if constexpr (detail::kIsOptional<F>) {
            return field ? Value(*field) : nlohmann::ordered_json(nullptr);
        } else if constexpr (detail::kIsRecordSlots<F>) {
            nlohmann::ordered_json slots = nlohmann::ordered_json::array();
            for (const auto& slot : field)
                slots.push_back(Value(slot));
            return slots;
        } else if constexpr (detail::kIsRecordList<F>) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const auto& record : field)
                list.push_back(Write(record));
            return list;
        } else if constexpr (std::is_same_v<F, glm::vec3>) {
            nlohmann::ordered_json vector = nlohmann::ordered_json::object();
            vector["x"] = JsonFloat(field.x);
            vector["y"] = JsonFloat(field.y);
            vector["z"] = JsonFloat(field.z);
            return vector;
        } else if constexpr (std::is_enum_v<F>) {
            return static_cast<std::int32_t>(field);
        } else if constexpr (std::is_same_v<F, float>) {
            return JsonFloat(field);
        } else {
            return field;
        }
    }

    nlohmann::ordered_json object = nlohmann::ordered_json::object();
};

/// Calls an event's subscribers; a subscriber that throws is logged as an error (owner and event
/// name, then the message) and the caller carries on: the value is already stored. Subscribers
/// after the one that threw are not called for this change.
template <typename... Params, typename... Args>
void NotifySubscribers(engine::Event<Params...>& event, std::string_view owner, std::string_view eventName,
                       Args&&... args) {
    try {
        event.Invoke(std::forward<Args>(args)...);
    } catch (const std::exception& failure) {
        engine::Log::ErrorF("{}.{}: a subscriber failed: {}", owner, eventName, failure.what());
    } catch (...) {
        engine::Log::ErrorF("{}.{}: a subscriber failed with an unknown error", owner, eventName);
    }
}

}  // namespace game
