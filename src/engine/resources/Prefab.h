// Prefab: the parsed form of a prefab file, an object tree (name, active flag, layer, tag, local
// transform, components with their fields, children, nested prefabs). Parsing reports problems
// with the file and the JSON pointer and keeps what it can; PrefabLibrary loads and instantiates.
#pragma once

#include "engine/resources/PrefabFields.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One entry of a node's "components" list.
struct PrefabComponent {
    std::string type;
    PrefabJson fields;  ///< the "fields" object (null when the entry has none)
    bool enabled = true;
    std::string pointer;  ///< JSON pointer of the entry ("/children/0/components/1")
};

/// One object of the tree.
struct PrefabNode {
    std::string name = "GameObject";
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<PrefabComponent> components;
    std::vector<PrefabNode> children;
    /// Another prefab instantiated in place of this node; the keys given here override its root.
    std::string prefab;
    std::string pointer;     ///< JSON pointer of the node ("" for the root)
    std::string objectPath;  ///< slash path below the root ("." for the root)

    // Which keys the file gave, so a nested prefab's root keeps what is not overridden.
    bool hasName = false, hasActive = false, hasLayer = false, hasTag = false;
    bool hasPosition = false, hasRotation = false, hasScale = false;
};

class Prefab {
  public:
    /// Layer names written in prefab files; nullopt for an unknown name.
    using LayerResolver = std::function<std::optional<int>(std::string_view)>;

    /// Parses prefab text. path is the prefab path ("UI/Item/HeadHpSlider"), resourcePath the
    /// resource it came from, for messages. Null (with an error) only when the text is not a
    /// JSON object; everything else is a warning and a default.
    static std::shared_ptr<Prefab> Parse(std::string path, std::string resourcePath, std::string_view text,
                                         const LayerResolver& layers);

    const std::string& Path() const { return path; }
    const std::string& ResourcePath() const { return resourcePath; }
    const PrefabNode& Root() const { return root; }
    /// Objects in the tree, nested prefabs counted as one.
    std::size_t NodeCount() const { return nodeCount; }

  private:
    friend class PrefabLibrary;

    std::string path;
    std::string resourcePath;
    PrefabNode root;
    std::size_t nodeCount = 0;
    /// The first instantiation reports field, type and reference problems; later ones are quiet
    /// (pools instantiate the same prefab many times).
    mutable bool reported = false;
};

}  // namespace engine
