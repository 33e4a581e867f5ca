// SingletonRegistry: the single instances of a World, keyed by type name. Instances are destroyed
// in reverse order of creation when the registry goes away, so later singletons may use earlier ones.
#pragma once

#include "engine/core/Assert.h"
#include "engine/core/TypeName.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SingletonRegistry {
  public:
    SingletonRegistry() = default;
    ~SingletonRegistry() { Clear(); }
    SingletonRegistry(const SingletonRegistry&) = delete;
    SingletonRegistry& operator=(const SingletonRegistry&) = delete;

    template <typename T>
    T* Find() {
        return FindKeyed<T>(std::string(TypeNameOf<T>()));
    }

    /// Returns the instance, creating it with T's parameterless constructor on first use.
    template <typename T>
    T& GetOrCreate() {
        return GetOrCreateKeyed<T>(std::string(TypeNameOf<T>()));
    }

    /// Find under an explicit key; the caller makes sure one key always holds one type.
    template <typename T>
    T* FindKeyed(const std::string& key) {
        auto it = entries.find(key);
        if (it == entries.end() || it->second.object == nullptr) return nullptr;
        return static_cast<T*>(it->second.object);
    }

    template <typename T>
    T& GetOrCreateKeyed(const std::string& key) {
        if (T* found = FindKeyed<T>(key)) return *found;
        // A constructor that asks for its own type would recurse forever.
        DINO_ASSERT(creating.count(key) == 0 && "singleton constructor asked for itself");
        creating[key] = true;
        auto owned = std::make_unique<T>();
        creating.erase(key);
        T* raw = owned.get();
        Store(key, raw, [p = owned.release()]() { delete p; });
        return *raw;
    }

    /// Drops the instance of T (destroying it); the next GetOrCreate makes a new one.
    template <typename T>
    void Reset() {
        Remove(std::string(TypeNameOf<T>()));
    }

    void Clear();
    std::size_t Size() const { return entries.size(); }

  private:
    struct Entry {
        void* object = nullptr;
        std::function<void()> destroy;
        std::size_t order = 0;
    };

    void Store(const std::string& key, void* object, std::function<void()> destroy);
    void Remove(const std::string& key);

    std::unordered_map<std::string, Entry> entries;
    std::unordered_map<std::string, bool> creating;
    std::size_t nextOrder = 0;
};

}  // namespace engine
