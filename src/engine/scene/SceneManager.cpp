/*
 * Keeps the loaded scenes plus a persistent scene, made on first use, that scene loads leave
 * alone. LoadScene swaps the loaded scenes for an empty one and lets the registered builder fill
 * it; lookups try the loaded scenes first and the persistent one last. New components wait in
 * pendingStarts until RunPendingStarts finds them active and enabled.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Log.h"

namespace engine {

SceneManager::SceneManager() = default;

SceneManager::~SceneManager() { UnloadAll(); }

Scene& SceneManager::ActiveScene() {
    if (scenes.empty()) scenes.push_back(std::make_unique<Scene>("Main", this));
    return *scenes.back();
}

void SceneManager::RegisterScene(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its earlier builder.
    builders.insert_or_assign(std::move(name), std::move(builder));
}

Scene& SceneManager::CreateEmptyScene(std::string name) {
    // All destroy hooks run before the list is cleared, so a hook can still find the other scenes
    // through the manager.
    for (auto& scene : scenes) scene->DestroyAllNow();
    scenes.clear();
    scenes.push_back(std::make_unique<Scene>(std::move(name), this));
    return *scenes.back();
}

bool SceneManager::LoadScene(std::string_view name) {
    auto it = builders.find(name);
    if (it == builders.end()) {
        Log::ErrorF("SCENE: no scene named \"{}\"", name);
        return false;
    }
    auto builder = it->second;  // the builder may register scenes
    // The name is copied before the old scenes go, so it may point into text that one of their
    // objects owns.
    Scene& scene = CreateEmptyScene(std::string(name));
    builder(scene);
    return true;
}

Scene& SceneManager::Persistent() {
    if (!persistent) persistent = std::make_unique<Scene>("DontDestroyOnLoad", this);
    return *persistent;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
    if (object == nullptr) return;
    // Like the engines this models, only a root is kept; a child takes its root along.
    while (object->Parent() != nullptr) object = object->Parent();
    Scene* from = object->GetScene();
    if (from == persistent.get()) return;
    // Ownership moves from one scene to the other without running destroy hooks; AdoptRoot then
    // updates the scene of the whole subtree.
    auto owned = from->TakeRoot(object);
    Persistent().AdoptRoot(std::move(owned));
}

GameObject* SceneManager::Find(std::string_view nameOrPath) const {
    for (const auto& scene : scenes) {
        if (GameObject* o = scene->Find(nameOrPath)) return o;
    }
    return persistent ? persistent->Find(nameOrPath) : nullptr;
}

GameObject* SceneManager::FindWithTag(std::string_view tag) const {
    for (const auto& scene : scenes) {
        if (GameObject* o = scene->FindWithTag(tag)) return o;
    }
    return persistent ? persistent->FindWithTag(tag) : nullptr;
}

void SceneManager::QueueStart(Component* component) {
    pendingStarts.emplace_back(component, component->Owner().AliveToken());
}

void SceneManager::RunPendingStarts() {
    // Start may add components; those wait for the next call.
    auto batch = std::move(pendingStarts);
    pendingStarts.clear();
    std::vector<std::pair<Component*, std::weak_ptr<void>>> waiting;
    for (auto& [component, token] : batch) {
        if (token.expired() || component->started) continue;
        if (!component->IsActiveAndEnabled()) {
            waiting.emplace_back(component, token);
            continue;
        }
        // Set before the call, so a second entry for the same component, or a nested run, cannot
        // start it twice.
        component->started = true;
        component->Start();
    }
    // Waiting components go back in front of those queued meanwhile: if A is inactive and B's
    // Start queues C, the list becomes A, C.
    pendingStarts.insert(pendingStarts.begin(), waiting.begin(), waiting.end());
}

void SceneManager::FlushDestroyed() {
    for (auto& scene : scenes) scene->FlushDestroyed();
    if (persistent) persistent->FlushDestroyed();
}

void SceneManager::UnloadAll() {
    for (auto& scene : scenes) scene->DestroyAllNow();
    scenes.clear();
    if (persistent) persistent->DestroyAllNow();
    persistent.reset();
    // Cleared last, so starts queued by destroy hooks are dropped too.
    pendingStarts.clear();
}

}  // namespace engine
