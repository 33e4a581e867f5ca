// PrefabFields: what a component reader sees of one component entry of a prefab: typed reads with
// defaults, references to other objects of the prefab by slash path (resolved once the whole tree
// is built), and warnings that name the prefab file, the JSON pointer and the object path.
// Keys a reader never asks for are reported as unknown when it returns.
#pragma once

#include "engine/scene/GameObject.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

using PrefabJson = nlohmann::ordered_json;

/// A reference read from a prefab, waiting for the tree to be complete.
struct PrefabReference {
    std::string path;   ///< slash path below scope; "." is the scope itself
    GameObject* scope;  ///< root of the prefab instance the path is relative to
    std::string place;  ///< message prefix naming the file, pointer, object and component
    std::string what;   ///< what the target must have ("Animator"), for the warning
    std::function<bool(GameObject*)> assign;  ///< false when the target lacks `what`
    bool report;  ///< log problems (only the first instantiation of a prefab does)
};

class PrefabFields {
  public:
    /// Where the entry sits, for messages.
    struct Place {
        std::string_view resourcePath;  ///< "Prefab/UI/Item/HeadHpSlider"
        std::string_view pointer;  ///< JSON pointer of the fields object ("/children/0/components/1/fields")
        std::string_view objectPath;  ///< path of the object inside the prefab ("." for the root)
        std::string_view type;        ///< component type name
    };

    /// fields may be null (an entry without fields). References go to refs; problems are logged
    /// only when report is set.
    PrefabFields(const PrefabJson* fields, Place place, GameObject* scope, std::vector<PrefabReference>* refs,
                 bool report);

    /// Whether the key is given (not null); asking makes it a known key.
    bool Has(std::string_view key);

    float Float(std::string_view key, float fallback);
    int Int(std::string_view key, int fallback);
    bool Bool(std::string_view key, bool fallback);
    std::string String(std::string_view key, std::string_view fallback = {});
    /// [x, y] or {"x": .., "y": ..}; missing members keep the fallback's.
    glm::vec2 Vec2(std::string_view key, const glm::vec2& fallback);
    glm::vec3 Vec3(std::string_view key, const glm::vec3& fallback);
    glm::vec4 Vec4(std::string_view key, const glm::vec4& fallback);
    /// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    glm::vec4 Color(std::string_view key, const glm::vec4& fallback);
    std::vector<float> FloatList(std::string_view key);
    std::vector<std::string> StringList(std::string_view key);

    /// An enumeration written by name (or as its number).
    template <typename E>
    E Enum(std::string_view key, E fallback, std::initializer_list<std::pair<std::string_view, E>> names) {
        const PrefabJson* value = Take(key);
        if (value == nullptr) return fallback;
        if (value->is_string()) {
            const auto& text = value->get_ref<const std::string&>();
            for (const auto& [name, e] : names) {
                if (name == text) return e;
            }
        } else if (value->is_number_integer()) {
            const auto number = value->get<long long>();
            for (const auto& [name, e] : names) {
                if (static_cast<long long>(e) == number) return e;
            }
        }
        std::string known;
        for (const auto& [name, e] : names)
            known += (known.empty() ? "" : ", ") + std::string(name);
        Warn(key, "expected one of " + known + "; using the default");
        return fallback;
    }

    /// The raw value (null when absent); the key counts as known.
    const PrefabJson* Json(std::string_view key);

    /// A reference to an object of the prefab by slash path; assign runs once the tree is built
    /// (not at all for an absent or null value, or a path that leads nowhere).
    void Reference(std::string_view key, std::function<void(GameObject*)> assign);
    /// As Reference, for targets that must carry something (what names it in the warning);
    /// assign answers false when the target lacks it.
    void Reference(std::string_view key, std::string_view what, std::function<bool(GameObject*)> assign);

    /// A GameObject or a component of type T on the object at the path.
    template <typename T>
    void Ref(std::string_view key, T*& out) {
        Reference(key, TargetName<T>(), [&out](GameObject* o) { return Assign(o, out); });
    }
    template <typename T>
    void Ref(std::string_view key, WeakRef<T>& out) {
        Reference(key, TargetName<T>(), [&out](GameObject* o) {
            T* target = nullptr;
            const bool ok = Assign(o, target);
            out.Reset(target);
            return ok;
        });
    }
    /// A list of paths; out gets one slot per entry (null where a path leads nowhere).
    template <typename T>
    void RefList(std::string_view key, std::vector<T*>& out) {
        const PrefabJson* value = Take(key);
        out.clear();
        if (value == nullptr) return;
        if (!value->is_array()) {
            Warn(key, "expected a list of object paths; left empty");
            return;
        }
        out.assign(value->size(), nullptr);
        for (std::size_t i = 0; i < value->size(); ++i) {
            const PrefabJson& item = (*value)[i];
            if (item.is_null()) continue;
            if (!item.is_string()) {
                Warn(key, "entry " + std::to_string(i) + " is not an object path; left empty");
                continue;
            }
            AddReference(std::string(key) + "/" + std::to_string(i), item.get<std::string>(), TargetName<T>(),
                         [&out, i](GameObject* o) { return Assign(o, out[i]); });
        }
    }

    /// Logs a warning about key (for a reader's own checks), naming the place.
    void Warn(std::string_view key, std::string_view problem);

    /// Warns about every key no read asked for; the library calls it when the reader returns.
    void ReportUnknownKeys();

  private:
    const PrefabJson* Take(std::string_view key);
    void AddReference(std::string_view pointerTail, std::string path, std::string_view what,
                      std::function<bool(GameObject*)> assign);
    std::string PlaceText(std::string_view pointerTail) const;
    template <typename V>
    V ReadVector(std::string_view key, const V& fallback, const char* expected);

    template <typename T>
    static bool Assign(GameObject* o, T*& out) {
        if constexpr (std::is_same_v<T, GameObject>) {
            out = o;
            return true;
        } else {
            out = o->GetComponent<T>();
            return out != nullptr;
        }
    }
    template <typename T>
    static std::string_view TargetName() {
        if constexpr (std::is_same_v<T, GameObject>) {
            return {};
        } else if constexpr (requires { T::kTypeName; }) {
            return T::kTypeName;
        } else {
            return "the requested component";
        }
    }

    const PrefabJson* fields;
    Place place;
    GameObject* scope;
    std::vector<PrefabReference>* refs;
    bool report;
    std::vector<std::string> known;
};

/// "~" and "/" escaped as a JSON pointer token needs.
std::string JsonPointerToken(std::string_view key);

}  // namespace engine
