// PrefabLibrary: loads prefab files through Resources, keeps the parsed trees, and builds
// GameObject trees from them with the components of a ComponentRegistry. Prefab paths are written
// like every resource path ("UI/Item/HeadHpSlider"); the files live in the "Prefab" folder of the
// resource root ("Prefab/UI/Item/HeadHpSlider.json"). A missing or broken prefab is a logged
// problem and a null result; instantiation carries on past bad components and references.
#pragma once

#include "engine/resources/Prefab.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ComponentRegistry;
class GameObject;
class Resources;
class Scene;

/// Where and how an instance is placed.
struct InstantiateOptions {
    GameObject* parent = nullptr;       ///< null: a root of the scene
    std::optional<glm::vec3> position;  ///< world position; the prefab's local one when absent
    std::optional<glm::quat> rotation;  ///< world rotation; the prefab's local one when absent
    bool leaveInactive = false;         ///< the root stays inactive (pools place it first)
};

class PrefabLibrary {
  public:
    /// Both must outlive the library. folder is where prefab files live under the resource root.
    PrefabLibrary(const Resources& resources, const ComponentRegistry& registry,
                  std::string folder = "Prefab");
    ~PrefabLibrary();
    PrefabLibrary(const PrefabLibrary&) = delete;
    PrefabLibrary& operator=(const PrefabLibrary&) = delete;

    /// The parsed prefab, loaded on first use and cached. A missing, refused or broken file is
    /// logged once and answers null until Unload; the path may carry the folder or not.
    std::shared_ptr<const Prefab> Load(std::string_view path);
    /// Parses text as the prefab at path and caches it in place of any file (tests, generated content).
    std::shared_ptr<const Prefab> LoadFromText(std::string_view path, std::string_view text);
    bool IsLoaded(std::string_view path) const;
    void Unload(std::string_view path);
    void UnloadAll();

    /// Builds the tree of a prefab in scene (under parent if given); null when it cannot be loaded.
    GameObject* Instantiate(std::string_view path, Scene& scene, GameObject* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Scene& scene, GameObject* parent = nullptr);
    GameObject* Instantiate(const Prefab& prefab, Scene& scene, const InstantiateOptions& options);

    /// Layer names that prefab files may use; the default knows "Default" 0, "Water" 4, "UI" 5,
    /// "Player" 9, "Ground" 10 and "Creature" 11. Applies to prefabs parsed afterwards.
    void SetLayerResolver(Prefab::LayerResolver resolver);

    /// The prefab path without the folder ("Prefab/UI/X" and "UI/X" both give "UI/X").
    std::string_view PrefabPath(std::string_view path) const;
    /// The resource path of a prefab path ("UI/X" gives "Prefab/UI/X").
    std::string ResourcePath(std::string_view path) const;
    const std::string& Folder() const { return folder; }

  private:
    struct Build;

    GameObject* BuildNode(Build& build, const Prefab& prefab, const PrefabNode& node, Scene& scene,
                          GameObject* parent, GameObject* scope, bool outermost);
    void AddComponents(Build& build, const Prefab& prefab, const PrefabNode& node, GameObject& object,
                       GameObject& scope);
    void ResolveReferences(Build& build);

    const Resources& resources;
    const ComponentRegistry& registry;
    std::string folder;
    Prefab::LayerResolver layers;
    /// Null entries remember files that are missing or broken, so they are reported once.
    std::map<std::string, std::shared_ptr<const Prefab>, std::less<>> cache;
};

}  // namespace engine
