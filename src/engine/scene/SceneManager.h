// SceneManager: the loaded scenes, scene loading by name through registered builders, objects
// kept across loads, and the pending Start calls of new components.
#pragma once

#include "engine/scene/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneManager {
  public:
    using SceneBuilder = std::function<void(Scene&)>;

    SceneManager();
    ~SceneManager();

    /// The scene new objects go to; created as "Main" if nothing is loaded.
    Scene& ActiveScene();
    std::size_t SceneCount() const { return scenes.size(); }
    Scene& SceneAt(std::size_t i) const { return *scenes[i]; }

    void RegisterScene(std::string name, SceneBuilder builder);
    /// Replaces every loaded scene (except kept objects) by a new scene built by its builder.
    /// Returns false and changes nothing when no builder has that name.
    bool LoadScene(std::string_view name);
    /// A fresh empty scene that replaces the loaded ones (tests, tools).
    Scene& CreateEmptyScene(std::string name);

    /// Keeps a root object (and its subtree) across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    template <typename T>
    T* FindComponent(bool includeInactive = true) const {
        for (const auto& scene : scenes) {
            if (T* t = scene->template FindComponent<T>(includeInactive)) return t;
        }
        if (persistent) return persistent->template FindComponent<T>(includeInactive);
        return nullptr;
    }
    /// Every T in the loaded scenes, then in the kept objects.
    template <typename T>
    std::vector<T*> FindComponents(bool includeInactive = true) const {
        std::vector<T*> out;
        for (const auto& scene : scenes) {
            for (T* t : scene->template FindComponents<T>(includeInactive))
                out.push_back(t);
        }
        if (persistent) {
            for (T* t : persistent->template FindComponents<T>(includeInactive))
                out.push_back(t);
        }
        return out;
    }

    /// Calls Start on components added since the last call (once each, if active and enabled).
    void RunPendingStarts();
    /// Destroys what every scene marked this frame.
    void FlushDestroyed();
    /// Destroys every scene at once (World shutdown).
    void UnloadAll();

  private:
    friend class GameObject;
    void QueueStart(Component* component);
    Scene& Persistent();

    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::vector<std::pair<Component*, std::weak_ptr<void>>> pendingStarts;
};

}  // namespace engine
