// SingletonBase / MonoSingletonBase: the one instance of a plain object (tables, documents, run
// statistics) or of a scene manager, kept in the current World so that every World starts clean.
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

}  // namespace game
