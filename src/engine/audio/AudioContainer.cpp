/*
 * Builds a container of sound items and volume categories from JSON, refusing bad entries one by
 * one so that the rest still load. FromJson copies each JSON object into a plain struct and hands
 * it to AddCategory or AddItem, which check it, clamp its numbers and resolve names to indices.
 * Categories must be added before the items and sub-categories that refer to them. Each category
 * has one slot at the same index in categories, categoryParent and categoryDeclared, as each item
 * has in items and itemCategory. Entries are never removed or moved, so an index stays valid for
 * the container's life.
 */
#include "engine/audio/AudioContainer.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {
namespace {

using Json = nlohmann::json;

// Limits a volume to 0..1: 1.5 becomes 1 and -0.2 becomes 0. NaN and infinity give full volume,
// the same as leaving the volume out.
float Volume01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void WarnUnknownKeys(const Json& object, std::string_view source, std::string_view place,
                     std::initializer_list<std::string_view> known) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            Log::WarningF("AUDIO: [{}] {}: unknown key \"{}\" ignored", source, place, it.key());
    }
}

// Copies a value only when its JSON kind suits T. A missing key is silent and a wrong kind is
// logged; in both cases out keeps what it held, so the defaults of the structs are the defaults of
// the format. Any JSON number suits a float, so 1 works as well as 1.0.
template <typename T>
void Read(const Json& object, std::string_view key, T& out, std::string_view source, std::string_view place) {
    auto it = object.find(key);
    if (it == object.end()) return;
    bool fits = false;
    if constexpr (std::is_same_v<T, std::string>)
        fits = it->is_string();
    else if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else
        fits = it->is_number();
    if (!fits) {
        Log::WarningF("AUDIO: [{}] {}: \"{}\" has the wrong kind of value; ignored", source, place, key);
        return;
    }
    out = it->template get<T>();
}

}  // namespace

AudioContainer::AudioContainer() {
    // "Music" must come first, because musicCategory is index 0.
    categories = {AudioCategory{std::string(kMusic), 1.0f, {}}, AudioCategory{std::string(kSound), 1.0f, {}}};
    categoryParent = {-1, -1};
    categoryDeclared = {false, false};
    musicCategory = 0;
}

std::optional<AudioContainer> AudioContainer::FromJson(std::string_view text, std::string_view sourceName) {
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        Log::ErrorF("AUDIO: [{}] {}", sourceName, e.what());
        return std::nullopt;
    }
    if (!root.is_object()) {
        Log::ErrorF("AUDIO: [{}] not a JSON object", sourceName);
        return std::nullopt;
    }
    // Starts with the two built-in categories, so a JSON object without lists still gives a
    // usable, empty container.
    AudioContainer container;
    container.source = std::string(sourceName);
    WarnUnknownKeys(root, sourceName, "container", {"categories", "items"});
    // A missing list is accepted silently. An entry that is not an object is skipped, but still
    // counts in the index shown in log lines: the third entry is always items[2].
    auto readList = [&](std::string_view key, auto&& readEntry) {
        auto it = root.find(key);
        if (it == root.end()) return;
        if (!it->is_array()) {
            Log::WarningF("AUDIO: [{}] \"{}\" must be a list; ignored", sourceName, key);
            return;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            const Json& entry = (*it)[i];
            const std::string place = fmt::format("{}[{}]", key, i);
            if (!entry.is_object()) {
                Log::WarningF("AUDIO: [{}] {}: not an object; skipped", sourceName, place);
                continue;
            }
            readEntry(entry, place);
        }
    };
    // Categories are read before items whatever their order in the text, because AddItem looks its
    // category up at once. Within this list a parent has to stand above its children.
    readList("categories", [&](const Json& entry, const std::string& place) {
        WarnUnknownKeys(entry, sourceName, place, {"name", "volume", "parent"});
        AudioCategory category;
        Read(entry, "name", category.name, sourceName, place);
        Read(entry, "volume", category.volume, sourceName, place);
        Read(entry, "parent", category.parent, sourceName, place);
        // The result is not needed: a refused entry has already been logged and reading goes on. A
        // name of the wrong kind stays empty and is refused here.
        container.AddCategory(std::move(category));
    });
    readList("items", [&](const Json& entry, const std::string& place) {
        WarnUnknownKeys(entry, sourceName, place, {"name", "file", "category", "loop", "fadeOut", "volume"});
        AudioItem item;
        Read(entry, "name", item.name, sourceName, place);
        Read(entry, "file", item.file, sourceName, place);
        Read(entry, "category", item.category, sourceName, place);
        Read(entry, "loop", item.loop, sourceName, place);
        Read(entry, "fadeOut", item.fadeOut, sourceName, place);
        Read(entry, "volume", item.volume, sourceName, place);
        container.AddItem(std::move(item));
    });
    return container;
}

// Gives nothing both when the text cannot be loaded and when FromJson rejects it. The path serves
// as the source name in log lines.
std::optional<AudioContainer> AudioContainer::Load(const Resources& resources, std::string_view path) {
    auto asset = resources.LoadText(path);
    if (!asset) return std::nullopt;
    return FromJson(asset->text, path);
}

bool AudioContainer::AddCategory(AudioCategory category) {
    if (category.name.empty()) {
        Log::WarningF("AUDIO: [{}] category without a name refused", source);
        return false;
    }
    int parent = -1;
    if (!category.parent.empty()) {
        // The parent must already exist, so a new category that names itself as parent is refused
        // here.
        parent = FindCategory(category.parent);
        if (parent < 0) {
            Log::WarningF("AUDIO: [{}] category \"{}\": no parent category \"{}\"; refused", source,
                          category.name, category.parent);
            return false;
        }
    }
    category.volume = Volume01(category.volume);
    int existing = FindCategory(category.name);
    if (existing >= 0) {
        // "Music" and "Sound" exist from the start; a container may still give them a volume or parent.
        if (categoryDeclared[existing]) {
            Log::WarningF("AUDIO: [{}] category \"{}\" defined twice; the first one is kept", source,
                          category.name);
            return false;
        }
        // Only a redefinition can close a loop, since nothing can point to a category that is not
        // there yet. With "Rain" under "Sound", giving "Sound" the parent "Rain" is refused: the
        // walk from "Rain" reaches "Sound". A refusal leaves categoryDeclared false, so a later
        // entry may still redefine the category.
        if (parent >= 0 && IsWithin(parent, existing)) {
            Log::WarningF("AUDIO: [{}] category \"{}\": parent \"{}\" would make a loop; refused", source,
                          category.name, category.parent);
            return false;
        }
        // Replaced in place to keep the index that children and items have stored.
        categories[existing] = std::move(category);
        categoryParent[existing] = parent;
        categoryDeclared[existing] = true;
        return true;
    }
    categories.push_back(std::move(category));
    categoryParent.push_back(parent);
    categoryDeclared.push_back(true);
    return true;
}

// All checks come before the first push_back, so a refused item leaves items and itemCategory the
// same length.
bool AudioContainer::AddItem(AudioItem item) {
    if (item.name.empty()) {
        Log::WarningF("AUDIO: [{}] item without a name refused", source);
        return false;
    }
    if (FindItem(item.name) >= 0) {
        Log::WarningF("AUDIO: [{}] item \"{}\" defined twice; the first one is kept", source, item.name);
        return false;
    }
    std::string why;
    if (!Resources::IsSafePath(item.file, &why)) {
        Log::ErrorF("AUDIO: [{}] item \"{}\": file \"{}\" refused: {}", source, item.name, item.file, why);
        return false;
    }
    const int category = FindCategory(item.category);
    if (category < 0) {
        Log::WarningF("AUDIO: [{}] item \"{}\": no category \"{}\"; refused", source, item.name,
                      item.category);
        return false;
    }
    item.volume = Volume01(item.volume);
    // A negative or non-finite fade becomes 0, which means no fade.
    item.fadeOut = std::isfinite(item.fadeOut) ? std::max(0.0f, item.fadeOut) : 0.0f;
    items.push_back(std::move(item));
    itemCategory.push_back(category);
    return true;
}

int AudioContainer::FindItem(std::string_view name) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AudioContainer::FindCategory(std::string_view name) const {
    for (std::size_t i = 0; i < categories.size(); ++i) {
        if (categories[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Climbs from category through its parents, starting with category itself, so IsWithin(c, c) is
// true for a valid index. A category of -1 is within nothing.
bool AudioContainer::IsWithin(int category, int ancestor) const {
    // Parents are checked for loops when added, so the walk ends.
    for (int c = category; c >= 0; c = categoryParent[c]) {
        if (c == ancestor) return true;
    }
    return false;
}

}  // namespace engine
