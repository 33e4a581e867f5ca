/*
 * Keeps the object tree and the component hooks in step. A parent, or the scene for a root, owns
 * each object through a unique_ptr, so moving one means detaching that pointer and inserting it
 * elsewhere. Code that changes the active state first records the old hierarchy state, makes the
 * change, then lets PropagateActive call OnEnable or OnDisable down the subtree if the result
 * differs.
 */
#include "engine/scene/GameObject.h"

#include "engine/core/Assert.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace engine {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}

// On an inactive object, or before a component is attached, only the flag changes; PropagateActive
// or AttachComponent reads it later and calls OnEnable when the object is active.
void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (owner == nullptr || !owner->ActiveInHierarchy()) return;
    if (enabled)
        OnEnable();
    else
        OnDisable();
}

bool Component::IsActiveAndEnabled() const {
    return enabled && owner != nullptr && owner->ActiveInHierarchy();
}

GameObject::GameObject(std::string name, Scene* scene)
    : name(std::move(name)), scene(scene), transform(*this) {}

// Frees children and components but calls no hooks itself; CallDestroyHooks has to run beforehand
// for OnDisable and OnDestroy to happen.
GameObject::~GameObject() = default;

void GameObject::SetLayer(int value) {
    DINO_ASSERT(value >= 0 && value < 32);
    // If execution continues past the assertion, 40 is stored as 31 and -1 as 0.
    layer = std::clamp(value, 0, 31);
}

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent) {
        if (!o->activeSelf) return false;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    // Must be read before activeSelf changes, because ActiveInHierarchy looks at that flag.
    const bool wasActive = ActiveInHierarchy();
    activeSelf = value;
    PropagateActive(wasActive);
}

void GameObject::PropagateActive(bool wasActive) {
    const bool nowActive = ActiveInHierarchy();
    // Under an inactive parent both values are false, so toggling the object calls no hooks.
    if (wasActive == nowActive) return;
    // A hook may add components (AddComponent enables those itself) or move children, so walk
    // by index over what was there when the change began, never with iterators.
    const std::size_t componentCount = components.size();
    for (std::size_t i = 0; i < componentCount && i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->enabled) continue;
        if (nowActive)
            c->OnEnable();
        else
            c->OnDisable();
    }
    std::vector<GameObject*> snapshot;
    snapshot.reserve(children.size());
    for (auto& child : children)
        snapshot.push_back(child.get());
    for (GameObject* child : snapshot) {
        if (child->parent != this) continue;  // moved away by a hook
        if (!child->activeSelf) continue;     // its subtree stays inactive either way
        // The child's own flag is set, so its earlier state was the same as this object's and
        // wasActive holds for it too.
        child->PropagateActive(wasActive);
    }
}

// The owner is set and the component stored before Awake, so the hook can use Owner() and find
// itself with GetComponent. Start is queued even when the component is disabled or its object
// inactive.
void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    raw->Awake();
    if (raw->enabled && ActiveInHierarchy()) raw->OnEnable();
    if (scene != nullptr && scene->Manager() != nullptr) scene->Manager()->QueueStart(raw);
}

std::size_t GameObject::SiblingIndex() const {
    const auto& list = parent ? parent->children : scene->roots;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return i;
    }
    return 0;
}

// The index is the final position, counted after removal: moving A to 2 in [A, B, C, D] gives [B,
// C, A, D]. Larger values mean last place.
void GameObject::SetSiblingIndex(std::size_t index) {
    auto& list = parent ? parent->children : scene->roots;
    std::size_t from = SiblingIndex();
    index = std::min(index, list.size() - 1);
    auto owned = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

// The caller receives ownership and must store the pointer again, or the whole subtree is
// destroyed.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    if (parent == nullptr) return scene->TakeRoot(this);
    auto& list = parent->children;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
    DINO_ASSERT(it != list.end());
    auto owned = std::move(*it);
    list.erase(it);
    parent = nullptr;
    return owned;
}

void GameObject::SetSceneRecursive(Scene* newScene) {
    scene = newScene;
    for (auto& child : children)
        child->SetSceneRecursive(newScene);
}

// The object becomes the last child of its new parent. Passing the current parent returns early
// and leaves the sibling order alone.
void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // Parenting an object below itself would make the subtree own itself, cut off from the scene,
    // so the ancestors of newParent are checked first.
    for (GameObject* o = newParent; o != nullptr; o = o->parent) {
        if (o == this) {
            DINO_ASSERT(false && "cannot parent an object under its own subtree");
            return;
        }
    }
    // Pose and active state are taken before detaching, since both depend on the old parent chain.
    const glm::vec3 worldPos = transform.Position();
    const glm::quat worldRot = transform.Rotation();
    const glm::vec3 worldScale = transform.LossyScale();
    const bool wasActive = ActiveInHierarchy();
    auto owned = DetachFromParent();
    if (newParent == nullptr) {
        scene->AdoptRoot(std::move(owned));
    } else {
        if (newParent->scene != scene) SetSceneRecursive(newParent->scene);
        parent = newParent;
        newParent->children.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        transform.SetPosition(worldPos);
        transform.SetRotation(worldRot);
        // Keep the world size too; an axis the new parent squashes to zero keeps its local scale.
        const glm::vec3 parentScale = parent ? parent->transform.LossyScale() : glm::vec3(1.0f);
        glm::vec3 local = transform.LocalScale();
        for (int axis = 0; axis < 3; ++axis) {
            // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5.
            if (parentScale[axis] != 0.0f) local[axis] = worldScale[axis] / parentScale[axis];
        }
        transform.SetLocalScale(local);
    }
    // Runs last so that hooks see the new parent and the final pose.
    PropagateActive(wasActive);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) return child.get();
    }
    return nullptr;
}

// Follows the first child of each name without backtracking, so a later sibling with the same name
// is not searched. An empty path, "A//B" and "A/" give null.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    std::size_t start = 0;
    while (current != nullptr && start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part.empty()) return nullptr;
        current = current->FindChild(part);
        if (end == path.size()) return const_cast<GameObject*>(current);
        start = end + 1;
    }
    return nullptr;
}

GameObject* GameObject::FindInSubtree(std::string_view objectName) {
    if (name == objectName) return this;
    for (auto& child : children) {
        if (GameObject* found = child->FindInSubtree(objectName)) return found;
    }
    return nullptr;
}

bool GameObject::IsDestroyPendingInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent) {
        if (o->destroyPending) return true;
    }
    return false;
}

// Descendants get their hooks before this object. The child count is read again on each pass, so
// children added meanwhile are visited, while components added during the component loop are not.
void GameObject::CallDestroyHooks() {
    // By index: a hook may create children or add components on its way out.
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->CallDestroyHooks();
    const bool active = ActiveInHierarchy();
    const std::size_t componentCount = components.size();
    for (std::size_t i = 0; i < componentCount; ++i) {
        Component* c = components[i].get();
        if (active && c->enabled) c->OnDisable();
        c->OnDestroy();
    }
}

}  // namespace engine
