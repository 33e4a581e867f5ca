// GameObject: a named node of the scene tree with a Transform, components, a layer (0-31), a tag
// and an active flag. Children are owned by their parent; root objects by their Scene.
// Destroy is deferred to the end of the frame.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class GameObject {
  public:
    GameObject(std::string name, Scene* scene);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }

    GameObject* Parent() const { return parent; }
    std::size_t ChildCount() const { return children.size(); }
    GameObject* Child(std::size_t index) const { return children[index].get(); }
    /// Moves this object under newParent (nullptr: a root of its scene). Keeps the world pose
    /// when worldPositionStays.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);

    /// Direct child by name.
    GameObject* FindChild(std::string_view childName) const;
    /// Descendant by slash path ("RightContent/Attack").
    GameObject* Find(std::string_view path) const;
    /// First object of this subtree (this one first, depth first) with that name.
    GameObject* FindInSubtree(std::string_view objectName);

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    /// Every T of this subtree, depth first; inactive objects only when includeInactive.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (const auto& c : components) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const auto& child : children)
            child->GetComponentsInChildren<T>(out, includeInactive);
    }

    template <typename T>
    T* GetComponentInParent() {
        for (GameObject* o = this; o != nullptr; o = o->parent) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }

    std::size_t ComponentCount() const { return components.size(); }
    Component* ComponentAt(std::size_t i) const { return components[i].get(); }

    Scene* GetScene() const { return scene; }
    bool IsDestroyPending() const { return destroyPending; }
    /// This object or one of its ancestors is marked for destruction at the end of the frame.
    bool IsDestroyPendingInHierarchy() const;
    /// Shared with weak references; expires when the object is really gone.
    std::weak_ptr<void> AliveToken() const { return aliveToken; }

  private:
    friend class Scene;
    friend class SceneManager;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);
    void SetSceneRecursive(Scene* newScene);
    std::unique_ptr<GameObject> DetachFromParent();
    void CallDestroyHooks();

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool destroyPending = false;
    Scene* scene;
    GameObject* parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> children;
    std::vector<std::unique_ptr<Component>> components;
    Transform transform;
    std::shared_ptr<int> aliveToken = std::make_shared<int>(0);
};

/// A reference to a GameObject or component that reads as null once the object is destroyed.
template <typename T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* target) { Reset(target); }

    void Reset(T* target) {
        ptr = target;
        if (target == nullptr) {
            token.reset();
        } else if constexpr (std::is_base_of_v<Component, T>) {
            token = target->Owner().AliveToken();
        } else {
            token = target->AliveToken();
        }
    }
    T* Get() const { return token.expired() ? nullptr : ptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }

  private:
    T* ptr = nullptr;
    std::weak_ptr<void> token;
};

}  // namespace engine
