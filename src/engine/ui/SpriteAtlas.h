// SpriteAtlas: named pictures packed into one image. The description is a JSON resource (written
// by the build's atlas packer) beside its PNG; sprites are answered by name with their pixel rect,
// texture coordinates, pivot and nine-slice border. No GL here: the renderer uploads the image
// from ImageFile() when it first draws a sprite of the atlas.
//
// Description format:
//   {"image": "UIAtlas.png", "width": 1024, "height": 512,
//    "sprites": [{"name": "icon-jinbi", "x": 2, "y": 2, "w": 64, "h": 64,
//                 "pivot": [0.5, 0.5], "border": [0, 0, 0, 0]}, ...]}
// x, y count from the image's top-left pixel (row order of the PNG). pivot is normalised from
// the sprite's bottom-left corner (UI convention, y up). border is left, bottom, right, top in
// pixels: the edges that do not stretch when the sprite is drawn nine-sliced.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;
class SpriteAtlas;

struct PixelRect {
    int x = 0;  ///< from the left edge of the image
    int y = 0;  ///< from the top edge of the image
    int width = 0;
    int height = 0;
};

struct Sprite {
    std::string name;
    PixelRect rect;
    /// Texture coordinates: (u0, v0) at the rect's top-left corner, (u1, v1) at its bottom-right,
    /// v counting down from the image's first row as the PNG stores it.
    glm::vec4 uv{0.0f};
    glm::vec2 pivot{0.5f, 0.5f};  ///< normalised, from the bottom-left corner
    glm::vec4 border{0.0f};       ///< left, bottom, right, top in pixels; zero: not sliced
    const SpriteAtlas* atlas = nullptr;

    /// The native size in pixels (what an image takes with "set native size").
    glm::vec2 Size() const { return {static_cast<float>(rect.width), static_cast<float>(rect.height)}; }
    bool IsSliced() const { return border != glm::vec4(0.0f); }
};

class SpriteAtlas {
  public:
    SpriteAtlas() = default;
    SpriteAtlas(const SpriteAtlas&) = delete;  // sprites point back at their atlas
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    /// Reads a description resource ("Atlas/UIAtlas"); bad entries are logged and skipped,
    /// a missing or unreadable description leaves the atlas empty. False when nothing loaded.
    bool Load(const Resources& resources, std::string_view path);
    /// Reads a description from text; imageFolder is where its "image" is looked for and
    /// source names it in log lines.
    bool LoadFromText(std::string_view text, const std::filesystem::path& imageFolder, std::string source);
    void Unload();

    bool IsLoaded() const { return loaded; }
    /// The sprite of that name, or nullptr.
    const Sprite* Find(std::string_view name) const;
    bool Contains(std::string_view name) const { return Find(name) != nullptr; }

    /// Every sprite, ordered by name.
    const std::map<std::string, Sprite, std::less<>>& Sprites() const { return sprites; }
    const std::filesystem::path& ImageFile() const { return imageFile; }
    int Width() const { return width; }
    int Height() const { return height; }
    /// The resource path or file it was loaded from.
    const std::string& Source() const { return source; }

  private:
    std::map<std::string, Sprite, std::less<>> sprites;
    std::filesystem::path imageFile;
    std::string source;
    int width = 0;
    int height = 0;
    bool loaded = false;
};

}  // namespace engine
