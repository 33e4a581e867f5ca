// Object pools: named pools ("AnimalPool", ... are the game's names) that spawn prefab instances
// and take them back instead of creating and destroying them. A recycled instance is deactivated
// under the pool's container object and keeps its components; IPoolable components reset
// themselves in OnSpawn / OnRecycle. Delayed recycling counts time the owner passes to Tick.
#pragma once

#include "engine/resources/Prefab.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class GameObject;
class PrefabLibrary;
class SceneManager;

/// A component that wants to know when its pooled object is handed out or taken back. Derive a
/// Component from it as well: the pool calls every IPoolable of the instance's subtree.
class IPoolable {
  public:
    virtual ~IPoolable() = default;
    /// After the instance is placed and activated.
    virtual void OnSpawn() {}
    /// Before the instance is deactivated and put back under the pool.
    virtual void OnRecycle() {}
};

struct PoolSettings {
    /// The container object (with the idle instances and the spawned ones left under it) survives
    /// scene loads.
    bool keepAcrossLoads = false;
};

class ObjectPool {
  public:
    ObjectPool(std::string name, PrefabLibrary& prefabs, SceneManager& scenes, PoolSettings settings = {});
    ~ObjectPool();
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    const std::string& Name() const { return name; }

    /// A short name the pool's users spawn by ("HeadHpSlider") for a prefab path.
    void AddTemplate(std::string templateName, std::string prefabPath);
    /// The prefab path a template name or path stands for.
    std::string_view PrefabPathOf(std::string_view nameOrPath) const;

    /// An idle instance of the prefab, or a new one. Placed under parent (the container when null)
    /// with the prefab root's local transform, then activated. Null when the prefab cannot be loaded.
    GameObject* Spawn(std::string_view nameOrPath, GameObject* parent = nullptr);
    /// As Spawn, at a world position and rotation.
    GameObject* Spawn(std::string_view nameOrPath, const glm::vec3& position, const glm::quat& rotation,
                      GameObject* parent = nullptr);
    /// Deactivates the instance and puts it back under the container. False (with a warning) for
    /// an object this pool did not spawn or one already recycled.
    bool Recycle(GameObject* object);
    /// Recycles after delaySeconds of Tick time (at once when not positive); a later call replaces
    /// the delay, an immediate Recycle cancels it.
    bool Recycle(GameObject* object, float delaySeconds);
    /// Advances delayed recycling; due instances go back in the order they were scheduled.
    void Tick(float dt);

    /// Creates idle instances until the prefab has at least count instances (warm-up).
    void Preload(std::string_view nameOrPath, std::size_t count);

    bool Owns(const GameObject* object) const;
    bool IsSpawned(const GameObject* object) const;
    bool IsRecyclePending(const GameObject* object) const;
    std::size_t SpawnedCount(std::string_view nameOrPath) const;
    std::size_t IdleCount(std::string_view nameOrPath) const;
    std::size_t SpawnedCount() const;
    std::size_t IdleCount() const;

    /// Destroys every instance (spawned ones too, at the end of the frame) and the container.
    void Clear();

    /// The container object, created in the active scene when first needed.
    GameObject* Container();

  private:
    struct Bucket;
    struct Entry {
        GameObject* object = nullptr;
        std::weak_ptr<void> alive;
        Bucket* bucket = nullptr;
        bool spawned = false;
        // Delayed recycling: due when elapsed reaches delay; serial tells stale queue items apart.
        bool recyclePending = false;
        float delay = 0.0f;
        float elapsed = 0.0f;
        std::uint32_t serial = 0;
    };
    struct Bucket {
        std::string path;
        std::shared_ptr<const Prefab> prefab;
        std::vector<std::uint32_t> idle;  ///< entry indices, the last recycled on top
        // The root's local pose as built, restored on every spawn.
        bool hasPose = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    struct PendingRecycle {
        std::uint32_t entry;
        std::uint32_t serial;
        bool done;
    };

    Bucket* FindBucket(std::string_view nameOrPath) const;
    Bucket* GetBucket(std::string_view nameOrPath);
    /// The live entry of an object, or null (a dead entry found on the way is dropped).
    Entry* FindEntry(const GameObject* object) const;
    /// The entry of a spawned object; warns and answers null for a stranger or an idle one.
    Entry* SpawnedEntry(GameObject* object);
    std::uint32_t CreateInstance(Bucket& bucket);
    /// An idle instance of the bucket, or a new one.
    std::uint32_t TakeInstance(Bucket& bucket);
    GameObject* Place(std::uint32_t index, GameObject* parent, const glm::vec3* position,
                      const glm::quat* rotation);
    void Forget(std::uint32_t index) const;
    bool IsAlive(const Entry& entry) const { return entry.object != nullptr && !entry.alive.expired(); }

    std::string name;
    PrefabLibrary& prefabs;
    SceneManager& scenes;
    PoolSettings settings;
    GameObject* container = nullptr;
    std::weak_ptr<void> containerAlive;
    std::map<std::string, std::string, std::less<>> templates;
    std::map<std::string, std::unique_ptr<Bucket>, std::less<>> buckets;
    mutable std::vector<Entry> entries;
    mutable std::vector<std::uint32_t> freeEntries;
    mutable std::unordered_map<const GameObject*, std::uint32_t> byObject;
    std::vector<PendingRecycle> pending;
};

/// The named pools of a run.
class PoolManager {
  public:
    PoolManager(PrefabLibrary& prefabs, SceneManager& scenes);
    ~PoolManager();
    PoolManager(const PoolManager&) = delete;
    PoolManager& operator=(const PoolManager&) = delete;

    /// The pool of that name, created with settings if it does not exist yet.
    ObjectPool& CreatePool(std::string_view poolName, PoolSettings settings = {});
    /// The pool of that name, or null.
    ObjectPool* FindPool(std::string_view poolName) const;

    /// Spawn from a named pool; null (with a warning) when there is no such pool.
    GameObject* Spawn(std::string_view poolName, std::string_view nameOrPath, GameObject* parent = nullptr);
    GameObject* Spawn(std::string_view poolName, std::string_view nameOrPath, const glm::vec3& position,
                      const glm::quat& rotation, GameObject* parent = nullptr);
    /// Back to whichever pool spawned it; false (with a warning) when none did or it is idle already.
    bool Recycle(GameObject* object);
    bool Recycle(GameObject* object, float delaySeconds);
    /// Ticks every pool, in name order.
    void Tick(float dt);

    bool IsSpawned(const GameObject* object) const;
    /// The pool that made the object, or null.
    ObjectPool* PoolOf(const GameObject* object) const;

    /// Clears and forgets every pool.
    void Clear();

  private:
    PrefabLibrary& prefabs;
    SceneManager& scenes;
    std::map<std::string, std::unique_ptr<ObjectPool>, std::less<>> pools;
};

}  // namespace engine
