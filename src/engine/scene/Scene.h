// Scene: a named set of root GameObjects with lookups by name, path, tag and component type.
#pragma once

#include "engine/scene/GameObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneManager;

class Scene {
  public:
    Scene(std::string name, SceneManager* manager);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    SceneManager* Manager() const { return manager; }

    /// Creates an object under parent (nullptr: a root of this scene).
    GameObject* CreateGameObject(std::string objectName, GameObject* parent = nullptr);
    /// Marks the object and its subtree for destruction at the end of the frame.
    void Destroy(GameObject* object);
    /// Destroys what was marked; SceneManager calls it once per frame.
    void FlushDestroyed();

    std::size_t RootCount() const { return roots.size(); }
    GameObject* Root(std::size_t i) const { return roots[i].get(); }

    /// First object with this name, depth first in root order; a path with "/" starts at a root.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;

    template <typename T>
    T* FindComponent(bool includeInactive = true) const {
        for (const auto& root : roots) {
            if (T* t = root->template GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    /// Every T in the scene, depth first in root order.
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = true) const {
        std::vector<T*> out;
        for (const auto& root : roots)
            root->template GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

  private:
    friend class GameObject;
    friend class SceneManager;

    std::unique_ptr<GameObject> TakeRoot(GameObject* object);
    void AdoptRoot(std::unique_ptr<GameObject> object);
    void DestroyAllNow();

    std::string name;
    SceneManager* manager;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::weak_ptr<void>> pendingTokens;
    std::vector<GameObject*> pendingDestroy;
};

}  // namespace engine
