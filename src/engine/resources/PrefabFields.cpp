/*
 * Turns the JSON of one component entry into typed values, giving back the caller's default when a
 * value is absent or has the wrong shape. Reads go through Take, which records the key as known
 * and treats null as absent; a value of the wrong kind also logs a warning through Warn.
 * References are not followed here: they are queued in the caller's list, because the objects they
 * name may not exist yet. ReportUnknownKeys compares the entry's keys with the recorded ones, so
 * it has to run after the last read.
 */
#include "engine/resources/PrefabFields.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Works in a single pass over the input, so the "~" it writes for an escape is never escaped
// again: "a/b~c" becomes "a~1b~0c".
std::string JsonPointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

namespace {

// Gives 0 to 15, or -1 for any other character, which the caller tests before combining digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two digits make one channel: "#FF8000" gives 255/255, 128/255 (about 0.5) and 0. Alpha stays 1
// unless a fourth pair is present.
bool ParseHexColor(std::string_view text, glm::vec4& out) {
    if (text.empty() || text.front() != '#') return false;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return false;
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < text.size() / 2; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        color[static_cast<int>(i)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    // Written only once every digit has parsed, so a malformed text leaves the caller's value as
    // it was.
    out = color;
    return true;
}

}  // namespace

// Keeps pointers and string views rather than copies, so the JSON, the strings behind place and
// the refs list must outlive this object.
PrefabFields::PrefabFields(const PrefabJson* fields, Place place, GameObject* scope,
                           std::vector<PrefabReference>* refs, bool report)
    : fields(fields), place(place), scope(scope), refs(refs), report(report) {}

bool PrefabFields::Has(std::string_view key) {
    return Take(key) != nullptr;
}

const PrefabJson* PrefabFields::Take(std::string_view key) {
    // The key is recorded before any check, so a key that is asked for but missing or null still
    // counts as known. The search beforehand keeps repeated reads from adding duplicates.
    if (std::find(known.begin(), known.end(), key) == known.end()) known.emplace_back(key);
    if (fields == nullptr || !fields->is_object()) return nullptr;
    auto it = fields->find(std::string(key));
    if (it == fields->end() || it->is_null()) return nullptr;
    return &*it;
}

const PrefabJson* PrefabFields::Json(std::string_view key) {
    return Take(key);
}

// The tail is inserted as it is, without escaping, because it may span two pointer levels, such as
// a key followed by a list index. Warn escapes its key before calling this.
std::string PrefabFields::PlaceText(std::string_view pointerTail) const {
    return fmt::format("PREFAB: [{}] {}/{} (object \"{}\", {})", place.resourcePath, place.pointer,
                       pointerTail, place.objectPath, place.type);
}

void PrefabFields::Warn(std::string_view key, std::string_view problem) {
    if (!report) return;
    Log::WarningF("{}: {}", PlaceText(JsonPointerToken(key)), problem);
}

float PrefabFields::Float(std::string_view key, float fallback) {
    const PrefabJson* value = Take(key);
    if (value == nullptr) return fallback;
    // Accepts whole numbers too, so 2 reads as 2.0 without a warning.
    if (value->is_number()) return value->get<float>();
    Warn(key, fmt::format("expected a number; using {}", fallback));
    return fallback;
}

int PrefabFields::Int(std::string_view key, int fallback) {
    const PrefabJson* value = Take(key);
    if (value == nullptr) return fallback;
    if (value->is_number_integer()) return value->get<int>();
    // 3.0 is a whole number to anyone writing JSON by hand.
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // The range test comes before the cast because converting an out-of-range double to int is
        // undefined. 3.0 gives 3, while 3.5 and 1e12 fall through to the warning.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 2147483647.0) return static_cast<int>(d);
    }
    Warn(key, fmt::format("expected a whole number; using {}", fallback));
    return fallback;
}

bool PrefabFields::Bool(std::string_view key, bool fallback) {
    const PrefabJson* value = Take(key);
    if (value == nullptr) return fallback;
    if (value->is_boolean()) return value->get<bool>();
    Warn(key, fmt::format("expected true or false; using {}", fallback));
    return fallback;
}

std::string PrefabFields::String(std::string_view key, std::string_view fallback) {
    const PrefabJson* value = Take(key);
    if (value == nullptr) return std::string(fallback);
    if (value->is_string()) return value->get<std::string>();
    Warn(key, fmt::format("expected a text; using \"{}\"", fallback));
    return std::string(fallback);
}

// The vector type sets how many components are allowed: an array must have exactly that many
// numbers, and an object may use only that many of the names, so "z" is rejected for a
// two-component vector.
template <typename V>
V PrefabFields::ReadVector(std::string_view key, const V& fallback, const char* expected) {
    constexpr int n = V::length();
    const PrefabJson* value = Take(key);
    if (value == nullptr) return fallback;
    // Starting from the fallback lets an object give only some members: {"y": 2} over a fallback
    // of (1, 1, 1) yields (1, 2, 1).
    V out = fallback;
    if (value->is_array() && value->size() == static_cast<std::size_t>(n) &&
        std::all_of(value->begin(), value->end(), [](const PrefabJson& v) { return v.is_number(); })) {
        for (int i = 0; i < n; ++i)
            out[i] = (*value)[static_cast<std::size_t>(i)].template get<float>();
        return out;
    }
    if (value->is_object()) {
        static const char* const kNames[] = {"x", "y", "z", "w"};
        bool ok = true;
        for (auto it = value->begin(); it != value->end(); ++it) {
            const auto slot =
                std::find_if(kNames, kNames + n, [&](const char* name) { return it.key() == name; });
            // One unknown name or non-number rejects the whole object. Members already copied into
            // out are dropped, since the end of the method returns the untouched fallback.
            if (slot == kNames + n || !it.value().is_number()) {
                ok = false;
                break;
            }
            out[static_cast<int>(slot - kNames)] = it.value().template get<float>();
        }
        if (ok) return out;
    }
    Warn(key, fmt::format("expected {}; using the default", expected));
    return fallback;
}

glm::vec2 PrefabFields::Vec2(std::string_view key, const glm::vec2& fallback) {
    return ReadVector(key, fallback, "[x, y]");
}

glm::vec3 PrefabFields::Vec3(std::string_view key, const glm::vec3& fallback) {
    return ReadVector(key, fallback, "[x, y, z]");
}

glm::vec4 PrefabFields::Vec4(std::string_view key, const glm::vec4& fallback) {
    return ReadVector(key, fallback, "[x, y, z, w]");
}

glm::vec4 PrefabFields::Color(std::string_view key, const glm::vec4& fallback) {
    const PrefabJson* value = Take(key);
    if (value == nullptr) return fallback;
    glm::vec4 out = fallback;
    if (value->is_string() && ParseHexColor(value->get_ref<const std::string&>(), out)) return out;
    if (value->is_array() && (value->size() == 3 || value->size() == 4) &&
        std::all_of(value->begin(), value->end(), [](const PrefabJson& v) { return v.is_number(); })) {
        // Three numbers mean an opaque colour: alpha becomes 1 here rather than staying at the
        // fallback's alpha, and a fourth number overwrites it in the loop.
        out.a = 1.0f;
        for (std::size_t i = 0; i < value->size(); ++i)
            out[static_cast<int>(i)] = (*value)[i].get<float>();
        return out;
    }
    Warn(key, "expected [r, g, b, a] or \"#RRGGBBAA\"; using the default");
    return fallback;
}

std::vector<float> PrefabFields::FloatList(std::string_view key) {
    std::vector<float> out;
    const PrefabJson* value = Take(key);
    if (value == nullptr) return out;
    // All or nothing: a single entry that is not a number empties the whole list, so positions
    // never shift because of a skipped entry.
    if (value->is_array() &&
        std::all_of(value->begin(), value->end(), [](const PrefabJson& v) { return v.is_number(); })) {
        for (const auto& v : *value)
            out.push_back(v.get<float>());
        return out;
    }
    Warn(key, "expected a list of numbers; left empty");
    return out;
}

std::vector<std::string> PrefabFields::StringList(std::string_view key) {
    std::vector<std::string> out;
    const PrefabJson* value = Take(key);
    if (value == nullptr) return out;
    // As in FloatList, one entry of the wrong kind rejects the list. An absent key also gives an
    // empty list, but without a warning.
    if (value->is_array() &&
        std::all_of(value->begin(), value->end(), [](const PrefabJson& v) { return v.is_string(); })) {
        for (const auto& v : *value)
            out.push_back(v.get<std::string>());
        return out;
    }
    Warn(key, "expected a list of texts; left empty");
    return out;
}

void PrefabFields::Reference(std::string_view key, std::function<void(GameObject*)> assign) {
    // Wraps the callback so that it always answers true; with no requirement on the target, the
    // "has no" warning cannot arise when the reference is resolved.
    Reference(key, {}, [assign = std::move(assign)](GameObject* o) {
        assign(o);
        return true;
    });
}

void PrefabFields::Reference(std::string_view key, std::string_view what,
                             std::function<bool(GameObject*)> assign) {
    const PrefabJson* value = Take(key);
    if (value == nullptr) return;
    // On a wrong type nothing is queued, so assign is never called and the target keeps whatever
    // the reader put there.
    if (!value->is_string()) {
        Warn(key, "expected an object path such as \"Body/Head\"; left empty");
        return;
    }
    AddReference(JsonPointerToken(key), value->get<std::string>(), what, std::move(assign));
}

void PrefabFields::AddReference(std::string_view pointerTail, std::string path, std::string_view what,
                                std::function<bool(GameObject*)> assign) {
    // Without a list to queue into, the reference is dropped silently.
    if (refs == nullptr) return;
    // The message prefix is built now, as an owned string, because the views in place may point to
    // text that is gone by the time references are resolved; AddComponents keeps the pointer text
    // only for one loop pass.
    refs->push_back(PrefabReference{std::move(path), scope, PlaceText(pointerTail), std::string(what),
                                    std::move(assign), report});
}

void PrefabFields::ReportUnknownKeys() {
    if (!report || fields == nullptr) return;
    // When fields is not an object, Take finds nothing and every read gives its default, so one
    // warning for the entry stands in for one per key.
    if (!fields->is_object()) {
        Log::WarningF("PREFAB: [{}] {} (object \"{}\", {}): fields must be an object; ignored",
                      place.resourcePath, place.pointer, place.objectPath, place.type);
        return;
    }
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        Warn(key, "unknown key; ignored");
    }
}

}  // namespace engine
