// AudioContainer: the named sound items and the volume categories they play in, read from the
// audio container resource ("Audio/AudioContainer", JSON; docs/ENGINE_ANIMATION_AUDIO.md). The
// categories "Music" and "Sound" always exist; items of "Music" (or below it) play as the one
// music track.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

struct AudioCategory {
    std::string name{};
    float volume = 1.0f;
    /// A sub-category's volume is multiplied by its parent's; empty for a top category.
    std::string parent{};
};

struct AudioItem {
    std::string name{};
    /// Resource path of the WAV or OGG file, with or without its extension ("Audio/Sound/click").
    std::string file{};
    std::string category = "Sound";
    bool loop = false;
    /// Fade used when the item is stopped without an explicit fade, in seconds.
    float fadeOut = 0.0f;
    /// Multiplies the category volume.
    float volume = 1.0f;
};

class AudioContainer {
  public:
    static constexpr std::string_view kDefaultPath = "Audio/AudioContainer";
    static constexpr std::string_view kMusic = "Music";
    static constexpr std::string_view kSound = "Sound";

    /// Holds the two categories "Music" and "Sound" at full volume and no items.
    AudioContainer();

    /// Reads a container from JSON; source names it in log lines. Bad entries are logged and
    /// skipped; nothing when the text is not a JSON object.
    static std::optional<AudioContainer> FromJson(std::string_view text, std::string_view source);
    static std::optional<AudioContainer> Load(const Resources& resources,
                                              std::string_view path = kDefaultPath);

    /// Adds or (for "Music" and "Sound") redefines a category; false and a warning for an unknown
    /// parent, a loop of parents or a duplicate.
    bool AddCategory(AudioCategory category);
    /// False and a log line for a duplicate or empty name, an unsafe file path or an unknown
    /// category.
    bool AddItem(AudioItem item);

    int FindItem(std::string_view name) const;
    int FindCategory(std::string_view name) const;
    std::span<const AudioItem> Items() const { return items; }
    std::span<const AudioCategory> Categories() const { return categories; }
    /// Category index of an item.
    int CategoryOf(int item) const { return itemCategory[item]; }
    /// Parent category index, or -1.
    int ParentOf(int category) const { return categoryParent[category]; }
    /// Whether category is ancestor or the category itself.
    bool IsWithin(int category, int ancestor) const;
    bool IsMusic(int item) const { return IsWithin(itemCategory[item], musicCategory); }

    const std::string& Source() const { return source; }

  private:
    std::string source = "audio container";
    std::vector<AudioCategory> categories;
    std::vector<int> categoryParent;
    std::vector<bool> categoryDeclared;  ///< false for "Music" and "Sound" until a container names them
    std::vector<AudioItem> items;
    std::vector<int> itemCategory;
    int musicCategory = 0;
};

}  // namespace engine
