// ComponentRegistry: component type names of prefab files mapped to factories that add the
// component to a GameObject and read its fields. The game registers its types at start-up; each
// registration documents, next to it, the keys the reader accepts.
#pragma once

#include "engine/resources/PrefabFields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ComponentRegistry {
  public:
    /// Adds the component to the object and reads its fields; returns it (null if it could not).
    using Factory = std::function<Component*(GameObject&, PrefabFields&)>;

    /// Registers a type name; a second registration of the same name replaces the first with a warning.
    void Register(std::string typeName, Factory factory);

    /// Registers T, built with its default constructor; read (may be empty) reads its fields.
    template <typename T>
    void Register(std::string typeName, std::function<void(T&, PrefabFields&)> read = {}) {
        Register(std::move(typeName),
                 [read = std::move(read)](GameObject& object, PrefabFields& fields) -> Component* {
                     T* component = object.AddComponent<T>();
                     if (read) read(*component, fields);
                     return component;
                 });
    }

    /// Registers T under T::kTypeName (DINO_TYPE_NAME); T reads its own fields in
    /// `void ReadPrefabFields(PrefabFields&)`, which lists the keys it accepts.
    template <typename T>
    requires requires(T& t, PrefabFields& f) {
        T::kTypeName;
        t.ReadPrefabFields(f);
    }
    void Register() {
        Register<T>(std::string(T::kTypeName),
                    [](T& component, PrefabFields& fields) { component.ReadPrefabFields(fields); });
    }

    bool Unregister(std::string_view typeName);
    bool Has(std::string_view typeName) const { return factories.find(typeName) != factories.end(); }
    /// The factory of a type name, or null.
    const Factory* Find(std::string_view typeName) const;
    /// Every registered name, sorted.
    std::vector<std::string> TypeNames() const;

  private:
    std::map<std::string, Factory, std::less<>> factories;
};

}  // namespace engine
