/*
 * Hands out prefab instances and takes them back for reuse. Spawn finds the prefab's bucket, takes
 * an idle entry or creates one, and Place poses and activates it; Recycle runs the hooks,
 * deactivates the object and puts its index back on the bucket's idle list. Entries are addressed
 * by index, since the list may grow and slots are reused. Scenes may destroy instances behind the
 * pool, so an entry keeps an alive token and dead ones are dropped when met. PoolManager picks the
 * pool by name, or by asking which one owns an object.
 */
#include "engine/resources/ObjectPool.h"

#include "engine/core/Log.h"
#include "engine/resources/PrefabLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>

namespace engine {
namespace {

// By index with the counts read each time: a hook may add components or children on the way.
template <typename F>
void ForEachPoolable(GameObject& object, F&& call) {
    // A component derives from IPoolable beside Component, so it takes a dynamic_cast to find it.
    // An object's own components come before its children's, and inactive ones are visited too.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* poolable = dynamic_cast<IPoolable*>(object.ComponentAt(i))) call(*poolable);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        ForEachPoolable(*object.Child(i), call);
}

}  // namespace

ObjectPool::ObjectPool(std::string name, PrefabLibrary& prefabs, SceneManager& scenes, PoolSettings settings)
    : name(std::move(name)), prefabs(prefabs), scenes(scenes), settings(settings) {}

// Frees only the bookkeeping: the instances and the container stay in their scenes unless Clear
// ran first.
ObjectPool::~ObjectPool() = default;

void ObjectPool::AddTemplate(std::string templateName, std::string prefabPath) {
    templates.insert_or_assign(std::move(templateName), std::move(prefabPath));
}

// A template name is replaced by its path; anything else is taken as a path. Buckets are keyed by
// the result, so a template name and the path behind it share one set of instances.
std::string_view ObjectPool::PrefabPathOf(std::string_view nameOrPath) const {
    auto it = templates.find(nameOrPath);
    return prefabs.PrefabPath(it == templates.end() ? nameOrPath : std::string_view(it->second));
}

GameObject* ObjectPool::Container() {
    // The raw pointer cannot tell that the container was destroyed, so the token is asked before
    // the pointer is used.
    if (container == nullptr || containerAlive.expired()) {
        // Gone with its scene (or never made): the next user gets a fresh one in the active scene.
        container = scenes.ActiveScene().CreateGameObject(name);
        containerAlive = container->AliveToken();
        if (settings.keepAcrossLoads) scenes.DontDestroyOnLoad(container);
    }
    return container;
}

ObjectPool::Bucket* ObjectPool::FindBucket(std::string_view nameOrPath) const {
    auto it = buckets.find(PrefabPathOf(nameOrPath));
    return it == buckets.end() ? nullptr : it->second.get();
}

// Loads the prefab on first use, while FindBucket only looks, so counting an unused prefab loads
// nothing. A failed load leaves no bucket and is tried again by the next call. Entries keep raw
// pointers to buckets, which hold because buckets are removed only in Clear, together with the
// entries.
ObjectPool::Bucket* ObjectPool::GetBucket(std::string_view nameOrPath) {
    const std::string_view path = PrefabPathOf(nameOrPath);
    if (auto it = buckets.find(path); it != buckets.end()) return it->second.get();
    std::shared_ptr<const Prefab> prefab = prefabs.Load(path);
    if (!prefab) return nullptr;  // the library said why
    auto bucket = std::make_unique<Bucket>();
    bucket->path = std::string(path);
    bucket->prefab = std::move(prefab);
    Bucket* raw = bucket.get();
    buckets.emplace(raw->path, std::move(bucket));
    return raw;
}

// Const, yet it may drop a dead entry, which is why the entry lists are mutable. The object serves
// as a map key and is not dereferenced, so a pointer to a destroyed instance can be asked about.
ObjectPool::Entry* ObjectPool::FindEntry(const GameObject* object) const {
    if (object == nullptr) return nullptr;
    auto it = byObject.find(object);
    if (it == byObject.end()) return nullptr;
    Entry& entry = entries[it->second];
    if (!IsAlive(entry)) {
        // Destroyed behind the pool's back (with its scene, or by someone else).
        Forget(it->second);
        return nullptr;
    }
    return &entry;
}

// Frees the slot for reuse. The serial goes on counting instead of returning to 0, so a recycle
// queued for the old instance cannot match the next one: a slot at serial 4 is freed at 5, and its
// next instance gets 6.
void ObjectPool::Forget(std::uint32_t index) const {
    Entry& entry = entries[index];
    if (entry.bucket != nullptr) std::erase(entry.bucket->idle, index);
    // The mapping goes only if it still leads to this slot; another entry may hold the same
    // address.
    if (auto it = byObject.find(entry.object); it != byObject.end() && it->second == index)
        byObject.erase(it);
    const std::uint32_t serial = entry.serial + 1;
    entry = Entry{};
    entry.serial = serial;
    freeEntries.push_back(index);
}

std::uint32_t ObjectPool::CreateInstance(Bucket& bucket) {
    GameObject* parent = Container();
    InstantiateOptions options;
    options.parent = parent;
    options.leaveInactive = true;
    GameObject* object = prefabs.Instantiate(*bucket.prefab, *parent->GetScene(), options);
    object->SetActive(false);
    // The pose is taken once, from the bucket's first instance, before a user can move it.
    if (!bucket.hasPose) {
        const Transform& t = object->GetTransform();
        bucket.position = t.LocalPosition();
        bucket.rotation = t.LocalRotation();
        bucket.scale = t.LocalScale();
        bucket.hasPose = true;
    }
    std::uint32_t index;
    if (!freeEntries.empty()) {
        index = freeEntries.back();
        freeEntries.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries.size());
        entries.emplace_back();
    }
    Entry& entry = entries[index];
    entry.object = object;
    entry.alive = object->AliveToken();
    entry.bucket = &bucket;
    entry.spawned = false;
    entry.recyclePending = false;
    ++entry.serial;
    // A dead object's address may come back for a new one: the newest entry wins.
    if (auto it = byObject.find(object); it != byObject.end() && it->second != index) Forget(it->second);
    byObject[object] = index;
    return index;
}

std::uint32_t ObjectPool::TakeInstance(Bucket& bucket) {
    // Entries are checked as they are popped, the last recycled first. With idle [3, 7] and 7
    // destroyed along with its scene, 7 is forgotten and 3 is returned.
    while (!bucket.idle.empty()) {
        const std::uint32_t candidate = bucket.idle.back();
        bucket.idle.pop_back();
        const Entry& entry = entries[candidate];
        if (!IsAlive(entry)) {
            Forget(candidate);
            continue;
        }
        if (entry.bucket == &bucket && !entry.spawned) return candidate;
    }
    return CreateInstance(bucket);
}

GameObject* ObjectPool::Spawn(std::string_view nameOrPath, GameObject* parent) {
    Bucket* bucket = GetBucket(nameOrPath);
    if (bucket == nullptr) return nullptr;
    const std::uint32_t index = TakeInstance(*bucket);
    return Place(index, parent, nullptr, nullptr);
}

GameObject* ObjectPool::Spawn(std::string_view nameOrPath, const glm::vec3& position,
                              const glm::quat& rotation, GameObject* parent) {
    Bucket* bucket = GetBucket(nameOrPath);
    if (bucket == nullptr) return nullptr;
    const std::uint32_t index = TakeInstance(*bucket);
    return Place(index, parent, &position, &rotation);
}

GameObject* ObjectPool::Place(std::uint32_t index, GameObject* parent, const glm::vec3* position,
                              const glm::quat* rotation) {
    Entry& entry = entries[index];
    GameObject* object = entry.object;
    const Bucket& bucket = *entry.bucket;
    // Marked before the activation below, so that code run by SetActive can already recycle the
    // object.
    entry.spawned = true;
    entry.recyclePending = false;
    GameObject* target = parent != nullptr ? parent : Container();
    if (object->Parent() != target) object->SetParent(target, false);
    // Every spawn starts from the prefab's pose, whatever the last user did to the transform.
    Transform& t = object->GetTransform();
    t.SetLocalPosition(bucket.position);
    t.SetLocalRotation(bucket.rotation);
    t.SetLocalScale(bucket.scale);
    // The world pose comes after parenting and after the local pose, which would otherwise
    // overwrite it. The scale stays the prefab's.
    if (position) t.SetPosition(*position);
    if (rotation) t.SetRotation(*rotation);
    // Hooks may spawn and recycle (and grow the entry list): from here on, only the object.
    object->SetActive(true);
    // If the activation already led to a recycle, the object is no longer spawned and OnSpawn is
    // skipped.
    if (IsSpawned(object)) ForEachPoolable(*object, [](IPoolable& p) { p.OnSpawn(); });
    return object;
}

// Callers rule out null first, as the warnings read the object's name.
ObjectPool::Entry* ObjectPool::SpawnedEntry(GameObject* object) {
    Entry* entry = FindEntry(object);
    if (entry == nullptr) {
        Log::WarningF("POOL: [{}] \"{}\" was not spawned by this pool; left as it is", name, object->Name());
        return nullptr;
    }
    if (!entry->spawned) {
        Log::WarningF("POOL: [{}] \"{}\" recycled twice; ignored", name, object->Name());
        return nullptr;
    }
    return entry;
}

bool ObjectPool::Recycle(GameObject* object) {
    if (object == nullptr) return false;
    Entry* entry = SpawnedEntry(object);
    if (entry == nullptr) return false;
    // The index is kept for use after the hooks: one that spawns may grow the entry list and leave
    // the entry pointer dangling.
    const std::uint32_t index = byObject.at(object);
    // Cleared before the hooks, so an OnRecycle that recycles its own object gets the warning
    // instead of recursing. The new serial voids a delayed recycle still in the queue.
    entry->spawned = false;
    entry->recyclePending = false;
    ++entry->serial;
    ForEachPoolable(*object, [](IPoolable& p) { p.OnRecycle(); });
    object->SetActive(false);
    GameObject* parent = Container();
    if (object->Parent() != parent) object->SetParent(parent, false);
    // A hook may have spawned it again or had it destroyed; only an idle live entry goes back.
    const Entry& after = entries[index];
    if (IsAlive(after) && after.object == object && !after.spawned) after.bucket->idle.push_back(index);
    return true;
}

// A positive delay only marks the entry and queues its index with a fresh serial; the object stays
// active and spawned until Tick finds it due. Asked for 2 s and then for 5 s, the first item is
// left with an old serial and elapsed restarts at 0, so the object goes back 5 s after the second
// call.
bool ObjectPool::Recycle(GameObject* object, float delaySeconds) {
    if (delaySeconds <= 0.0f) return Recycle(object);
    if (object == nullptr) return false;
    Entry* entry = SpawnedEntry(object);
    if (entry == nullptr) return false;
    entry->recyclePending = true;
    entry->delay = delaySeconds;
    entry->elapsed = 0.0f;
    ++entry->serial;
    pending.push_back(PendingRecycle{byObject.at(object), entry->serial, false});
    return true;
}

void ObjectPool::Tick(float dt) {
    // Items added by hooks during this walk wait for the next tick.
    const std::size_t count = pending.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because Recycle below runs hooks that may append to pending and move its items.
        const PendingRecycle item = pending[i];
        Entry& entry = entries[item.entry];
        // Stale items end here: the delay was replaced, the object was recycled in the meantime,
        // or it is dead.
        if (item.serial != entry.serial || !entry.recyclePending || !IsAlive(entry)) {
            pending[i].done = true;
            continue;
        }
        entry.elapsed += dt;
        // With a delay of 1 s and ticks of 0.4 s, elapsed reads 0.4, 0.8 and 1.2, so the third
        // tick recycles.
        if (entry.elapsed < entry.delay) continue;
        pending[i].done = true;
        entry.recyclePending = false;
        Recycle(entry.object);
    }
    // Removed only now, as erasing during the walk would shift the indices; the rest keep their
    // order.
    std::erase_if(pending, [](const PendingRecycle& p) { return p.done; });
}

// Spawned instances count as well: asked for 5 with 2 spawned and 1 idle, it creates 2. With
// enough instances it does nothing.
void ObjectPool::Preload(std::string_view nameOrPath, std::size_t count) {
    Bucket* bucket = GetBucket(nameOrPath);
    if (bucket == nullptr) return;
    std::size_t have = 0;
    for (const Entry& entry : entries) {
        if (entry.bucket == bucket && IsAlive(entry)) ++have;
    }
    for (; have < count; ++have)
        bucket->idle.push_back(CreateInstance(*bucket));
}

bool ObjectPool::Owns(const GameObject* object) const {
    return FindEntry(object) != nullptr;
}

bool ObjectPool::IsSpawned(const GameObject* object) const {
    const Entry* entry = FindEntry(object);
    return entry != nullptr && entry->spawned;
}

bool ObjectPool::IsRecyclePending(const GameObject* object) const {
    const Entry* entry = FindEntry(object);
    return entry != nullptr && entry->spawned && entry->recyclePending;
}

// Walks the whole entry list; dead entries are left out but not dropped. An instance waiting for
// its delayed recycle still counts as spawned.
std::size_t ObjectPool::SpawnedCount(std::string_view nameOrPath) const {
    const Bucket* bucket = FindBucket(nameOrPath);
    if (bucket == nullptr) return 0;
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.bucket == bucket && e.spawned && IsAlive(e);
    }));
}

std::size_t ObjectPool::IdleCount(std::string_view nameOrPath) const {
    const Bucket* bucket = FindBucket(nameOrPath);
    if (bucket == nullptr) return 0;
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.bucket == bucket && !e.spawned && IsAlive(e);
    }));
}

std::size_t ObjectPool::SpawnedCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(),
                                                  [&](const Entry& e) { return e.spawned && IsAlive(e); }));
}

std::size_t ObjectPool::IdleCount() const {
    return static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
        return e.bucket != nullptr && !e.spawned && IsAlive(e);
    }));
}

// Spawned instances may hang under other parents, so destroying the container alone would miss
// them. Templates are kept and the pool stays usable: the next spawn makes a new container and
// asks the library for the prefab again.
void ObjectPool::Clear() {
    for (const Entry& entry : entries) {
        if (IsAlive(entry)) entry.object->GetScene()->Destroy(entry.object);
    }
    if (container != nullptr && !containerAlive.expired()) container->GetScene()->Destroy(container);
    container = nullptr;
    containerAlive.reset();
    entries.clear();
    freeEntries.clear();
    byObject.clear();
    pending.clear();
    buckets.clear();
}

// ---------------------------------------------------------------------------------------------

PoolManager::PoolManager(PrefabLibrary& prefabs, SceneManager& scenes) : prefabs(prefabs), scenes(scenes) {}

PoolManager::~PoolManager() = default;

// An existing pool is returned as it is, and settings are then ignored. The reference holds until
// PoolManager::Clear, as each pool has its own heap allocation.
ObjectPool& PoolManager::CreatePool(std::string_view poolName, PoolSettings settings) {
    if (auto it = pools.find(poolName); it != pools.end()) return *it->second;
    auto pool = std::make_unique<ObjectPool>(std::string(poolName), prefabs, scenes, settings);
    ObjectPool& raw = *pool;
    pools.emplace(std::string(poolName), std::move(pool));
    return raw;
}

ObjectPool* PoolManager::FindPool(std::string_view poolName) const {
    auto it = pools.find(poolName);
    return it == pools.end() ? nullptr : it->second.get();
}

GameObject* PoolManager::Spawn(std::string_view poolName, std::string_view nameOrPath, GameObject* parent) {
    ObjectPool* pool = FindPool(poolName);
    if (pool == nullptr) {
        Log::WarningF("POOL: [{}] no such pool; \"{}\" not spawned", poolName, nameOrPath);
        return nullptr;
    }
    return pool->Spawn(nameOrPath, parent);
}

GameObject* PoolManager::Spawn(std::string_view poolName, std::string_view nameOrPath,
                               const glm::vec3& position, const glm::quat& rotation, GameObject* parent) {
    ObjectPool* pool = FindPool(poolName);
    if (pool == nullptr) {
        Log::WarningF("POOL: [{}] no such pool; \"{}\" not spawned", poolName, nameOrPath);
        return nullptr;
    }
    return pool->Spawn(nameOrPath, position, rotation, parent);
}

// Asks the pools in name order. Idle instances are owned too, so a second Recycle still reaches
// the right pool and gets its warning there.
ObjectPool* PoolManager::PoolOf(const GameObject* object) const {
    for (const auto& [poolName, pool] : pools) {
        if (pool->Owns(object)) return pool.get();
    }
    return nullptr;
}

bool PoolManager::Recycle(GameObject* object) {
    return Recycle(object, 0.0f);
}

bool PoolManager::Recycle(GameObject* object, float delaySeconds) {
    if (object == nullptr) return false;
    ObjectPool* pool = PoolOf(object);
    if (pool == nullptr) {
        Log::WarningF("POOL: \"{}\" was not spawned by any pool; left as it is", object->Name());
        return false;
    }
    return pool->Recycle(object, delaySeconds);
}

void PoolManager::Tick(float dt) {
    for (auto& [poolName, pool] : pools)
        pool->Tick(dt);
}

bool PoolManager::IsSpawned(const GameObject* object) const {
    const ObjectPool* pool = PoolOf(object);
    return pool != nullptr && pool->IsSpawned(object);
}

// Each pool is cleared before it is dropped, since its destructor leaves the instances in place.
// Pointers and references to pools dangle afterwards.
void PoolManager::Clear() {
    for (auto& [poolName, pool] : pools)
        pool->Clear();
    pools.clear();
}

}  // namespace engine
