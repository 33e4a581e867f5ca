// SingletonBase / MonoSingletonBase / SceneInstance: the one instance of a plain object (tables,
// documents, run statistics), of a scene manager, or of a scene component that announces itself,
// kept in the current World so that every World starts clean.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/World.h"

#include <string>

namespace game {

/// Lazily created single instance of a plain object. T declares DINO_TYPE_NAME(T) and a public
/// parameterless constructor; the first Instance() constructs it (a table's constructor loads it).
template <typename T>
class SingletonBase {
  public:
    static T& Instance() { return engine::World::Get().Singletons().template GetOrCreate<T>(); }
    /// Whether the instance exists already (does not create it).
    static bool HasInstance() {
        engine::World* world = engine::World::Current();
        return world != nullptr && world->Singletons().template Find<T>() != nullptr;
    }
    virtual ~SingletonBase() = default;
    virtual void Init() {}
};

/// Single instance of a scene manager component. Instance() returns the stored one while its
/// object lives; else the first T found in the loaded scenes (kept objects included); else a
/// new object named "(Singleton)" + type name carrying a new T. A T whose object is marked for
/// destruction counts as gone already.
template <typename T>
class MonoSingletonBase : public engine::Component {
  public:
    static T& Instance() {
        engine::World& world = engine::World::Get();
        Slot& slot = world.Singletons().template GetOrCreateKeyed<Slot>(SlotKey());
        if (T* live = slot.ref.Get(); live != nullptr && !IsLeaving(*live)) return *live;
        // One on its way out (itself or an ancestor marked for destruction) is not handed out.
        T* found = nullptr;
        for (T* candidate : world.Scenes().template FindComponents<T>()) {
            if (!IsLeaving(*candidate)) {
                found = candidate;
                break;
            }
        }
        if (found == nullptr) {
            engine::GameObject* object = world.Scenes().ActiveScene().CreateGameObject(
                "(Singleton)" + std::string(engine::TypeNameOf<T>()));
            found = object->template AddComponent<T>();
        }
        slot.ref.Reset(found);
        return *found;
    }
    static bool HasInstance() {
        engine::World* world = engine::World::Current();
        if (world == nullptr) return false;
        Slot* slot = world->Singletons().template FindKeyed<Slot>(SlotKey());
        return slot != nullptr && slot->ref.Get() != nullptr && !IsLeaving(*slot->ref.Get());
    }

    virtual void Init() = 0;

  private:
    struct Slot {
        engine::WeakRef<T> ref;
    };
    static std::string SlotKey() { return "(Singleton)" + std::string(engine::TypeNameOf<T>()); }
    static bool IsLeaving(const T& t) { return t.Owner().IsDestroyPendingInHierarchy(); }
};

/// The scene's one T: a component that registers itself (when it wakes, or when it is set up) and
/// leaves when it goes. Kept in the current World's registry, not in a class-wide pointer, so a
/// new World starts with none. T declares DINO_TYPE_NAME(T).
template <typename T>
class SceneInstance {
  public:
    /// The registered T in the current World; null when there is none (or no World).
    static T* Get() {
        const Slot* slot = Find();
        return slot != nullptr ? slot->instance : nullptr;
    }
    /// Registers instance in the current World (nothing happens without one).
    static void Set(T* instance) {
        if (engine::World* world = engine::World::Current())
            world->Singletons().template GetOrCreateKeyed<Slot>(Key()).instance = instance;
    }
    /// Forgets instance if it is the registered one.
    static void Release(const T* instance) {
        if (Slot* slot = Find(); slot != nullptr && slot->instance == instance) slot->instance = nullptr;
    }

  private:
    struct Slot {
        T* instance = nullptr;
    };
    static const std::string& Key() {
        static const std::string key = "(Instance)" + std::string(engine::TypeNameOf<T>());
        return key;
    }
    static Slot* Find() {
        engine::World* world = engine::World::Current();
        return world != nullptr ? world->Singletons().template FindKeyed<Slot>(Key()) : nullptr;
    }
};

}  // namespace game
