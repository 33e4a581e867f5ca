// Component: behaviour attached to a GameObject. The scene calls the lifecycle hooks; there is
// no per-frame hook: managers are advanced by their owner.
#pragma once

#include <string_view>

namespace engine {

class GameObject;
class Transform;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& Owner() const { return *owner; }
    Transform& GetTransform() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class SceneManager;

    GameObject* owner = nullptr;
    bool enabled = true;
    bool started = false;
};

}  // namespace engine
