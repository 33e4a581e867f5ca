/*
 * Holds game objects as a forest of roots, each owning its children, and searches it by name, path
 * or tag. Destruction takes two steps: Destroy only queues an object, and FlushDestroyed later
 * runs its hooks, detaches it and frees it. pendingDestroy and pendingTokens are filled and
 * cleared together, so the same index in both means the same object.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Assert.h"

#include <algorithm>

namespace engine {

Scene::Scene(std::string name, SceneManager* manager) : name(std::move(name)), manager(manager) {}

Scene::~Scene() {
    DestroyAllNow();
}

GameObject* Scene::CreateGameObject(std::string objectName, GameObject* parent) {
    // A child joins its parent's scene, even when the call is made on another scene.
    auto owned = std::make_unique<GameObject>(std::move(objectName), parent ? parent->scene : this);
    GameObject* raw = owned.get();
    if (parent == nullptr) {
        roots.push_back(std::move(owned));
    } else {
        raw->parent = parent;
        parent->children.push_back(std::move(owned));
    }
    return raw;
}

void Scene::Destroy(GameObject* object) {
    if (object == nullptr || object->destroyPending) return;
    object->destroyPending = true;
    // Queued on the object's own scene, which may differ from the scene this was called on.
    Scene* owner = object->scene;
    owner->pendingDestroy.push_back(object);
    owner->pendingTokens.push_back(object->aliveToken);
}

void Scene::FlushDestroyed() {
    // Destroying may mark more objects; loop until nothing is left.
    while (!pendingDestroy.empty()) {
        // The lists are moved out first because a hook that calls Destroy appends to the members
        // while this batch is being walked.
        auto batch = std::move(pendingDestroy);
        auto tokens = std::move(pendingTokens);
        pendingDestroy.clear();
        pendingTokens.clear();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // Gone already as part of a destroyed ancestor, or moved to another scene.
            if (tokens[i].expired()) continue;
            GameObject* object = batch[i];
            object->CallDestroyHooks();
            auto owned = object->DetachFromParent();
            owned.reset();
        }
    }
}

// The object must be a root of this scene; its scene pointer stays unchanged until AdoptRoot
// resets it.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    auto it = std::find_if(roots.begin(), roots.end(), [object](const auto& p) { return p.get() == object; });
    DINO_ASSERT(it != roots.end());
    auto owned = std::move(*it);
    roots.erase(it);
    return owned;
}

void Scene::AdoptRoot(std::unique_ptr<GameObject> object) {
    object->parent = nullptr;
    object->SetSceneRecursive(this);
    roots.push_back(std::move(object));
}

void Scene::DestroyAllNow() {
    // By index: a hook may create objects, which go down with the rest.
    for (std::size_t i = 0; i < roots.size(); ++i)
        roots[i]->CallDestroyHooks();
    // Freed only after the hooks of every root have run, so a hook can still reach objects under
    // other roots.
    roots.clear();
    pendingDestroy.clear();
    pendingTokens.clear();
}

GameObject* Scene::Find(std::string_view nameOrPath) const {
    const std::size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        const std::string_view first = nameOrPath.substr(0, slash);
        for (const auto& root : roots) {
            if (root->Name() == first) {
                // Roots may share a name: for "A/B", a root A without a B does not end the search,
                // and the next A is tried.
                if (GameObject* found = root->Find(nameOrPath.substr(slash + 1))) return found;
            }
        }
        return nullptr;
    }
    for (const auto& root : roots) {
        if (GameObject* found = root->FindInSubtree(nameOrPath)) return found;
    }
    return nullptr;
}

namespace {
// Adds an object before its children. With firstOnly, the check before each child ends the walk
// once a deeper call has found a match.
void CollectTagged(GameObject* object, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    if (object->Tag() == tag) {
        out.push_back(object);
        if (firstOnly) return;
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        if (firstOnly && !out.empty()) return;
        CollectTagged(object->Child(i), tag, out, firstOnly);
    }
}
}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& root : roots) {
        CollectTagged(root.get(), tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& root : roots)
        CollectTagged(root.get(), tag, out, false);
    return out;
}

}  // namespace engine
