/*
 * Turns the JSON text of a prefab file into a tree of PrefabNode values. Parse checks the text and
 * the root, then Parser::Node reads one object and goes down through Children into the next, so
 * the tree is built depth-first in file order. Text that is not JSON, or a root that is not an
 * object, gives null; a wrong value further in is logged with its JSON pointer and reading goes
 * on. Nested prefabs and component types are only recorded here, not loaded or looked up.
 */
#include "engine/resources/Prefab.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <set>

namespace engine {
namespace {

std::string DisplayPointer(std::string_view pointer) {
    return pointer.empty() ? "(root)" : std::string(pointer);
}

// Builds pointers such as /children/0/name for the warnings. JsonPointerToken prepares the key so
// that it stays one segment.
std::string ChildPointer(std::string_view pointer, std::string_view key) {
    return std::string(pointer) + "/" + JsonPointerToken(key);
}

// "animals/Cow" gives "Cow"; a path without a slash comes back whole.
std::string LastSegment(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Takes [x, y, z] or an object naming some of x, y and z. Axes not named keep what out held: {"y":
// 2} on (1, 1, 1) gives (1, 2, 1), and {} succeeds without a change. On false, out is untouched,
// so the caller's default survives.
bool ReadVec3(const PrefabJson& value, glm::vec3& out) {
    if (value.is_array() && value.size() == 3 &&
        std::all_of(value.begin(), value.end(), [](const PrefabJson& v) { return v.is_number(); })) {
        for (int i = 0; i < 3; ++i)
            out[i] = value[static_cast<std::size_t>(i)].get<float>();
        return true;
    }
    if (value.is_object()) {
        // Filled on the side, so that a bad key after a good one cannot leave out half written.
        glm::vec3 v = out;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& k = it.key();
            const int axis = k == "x" ? 0 : k == "y" ? 1 : k == "z" ? 2 : -1;
            if (axis < 0 || !it.value().is_number()) return false;
            v[axis] = it.value().get<float>();
        }
        out = v;
        return true;
    }
    return false;
}

// Reads the nodes of one file and counts them. It keeps references to the resource path and the
// layer resolver, so both must outlive it.
class Parser {
  public:
    Parser(const std::string& resourcePath, const Prefab::LayerResolver& layers)
        : resourcePath(resourcePath), layers(layers) {}

    void Warn(std::string_view pointer, std::string_view problem) const {
        Log::WarningF("PREFAB: [{}] {}: {}", resourcePath, DisplayPointer(pointer), problem);
    }

    /// False when the value is not an object (the caller drops the node).
    bool Node(const PrefabJson& json, std::string pointer, std::string_view parentPath, PrefabNode& node) {
        if (!json.is_object()) {
            Warn(pointer, "an object must be a JSON object; skipped");
            return false;
        }
        // Counted after the type check, so dropped entries do not add to it. A nested prefab
        // counts as one node here, plus the children written in this file.
        ++nodeCount;
        node.pointer = pointer;
        // The name first: the paths of the children are built from it.
        if (auto it = json.find("name"); it != json.end()) {
            const std::string namePointer = ChildPointer(pointer, "name");
            if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
                Warn(namePointer, "expected a non-empty text; using \"" + node.name + "\"");
            } else if (it->get_ref<const std::string&>().find('/') != std::string::npos) {
                Warn(namePointer, "a name cannot contain '/'; using \"" + node.name + "\"");
            } else {
                node.name = it->get<std::string>();
                node.hasName = true;
            }
        }
        // The root comes with an empty parent path and becomes ".", which is left out of the paths
        // below it: its child Body is "Body", and Body's child Arm is "Body/Arm". This must be set
        // before the keys are read, as Children passes it down, and it is why a name with '/' is
        // refused.
        if (parentPath.empty())
            node.objectPath = ".";
        else
            node.objectPath = parentPath == "." ? node.name : std::string(parentPath) + "/" + node.name;

        // A has flag is set only for an accepted value, which tells a value given in the file from
        // a default that happens to be equal.
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            const PrefabJson& value = it.value();
            const std::string at = ChildPointer(pointer, key);
            if (key == "name") {
                continue;
            } else if (key == "active") {
                if (value.is_boolean()) {
                    node.active = value.get<bool>();
                    node.hasActive = true;
                } else {
                    Warn(at, "expected true or false; using true");
                }
            } else if (key == "layer") {
                Layer(value, at, node);
            } else if (key == "tag") {
                if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
                    node.tag = value.get<std::string>();
                    node.hasTag = true;
                } else {
                    Warn(at, "expected a non-empty text; using \"Untagged\"");
                }
            } else if (key == "transform") {
                Transform(value, at, node);
            } else if (key == "components") {
                Components(value, at, node);
            } else if (key == "children") {
                Children(value, at, node);
            } else if (key == "prefab") {
                if (value.is_string() && !value.get_ref<const std::string&>().empty())
                    node.prefab = value.get<std::string>();
                else
                    Warn(at, "expected a prefab path; ignored");
            } else {
                Warn(at, "unknown key; ignored");
            }
        }
        return true;
    }

    std::size_t nodeCount = 0;

  private:
    void Layer(const PrefabJson& value, const std::string& at, PrefabNode& node) {
        if (value.is_number_integer()) {
            // Read as long long so that the range check sees the real number: 4294967299 squeezed
            // into a 32-bit int would become 3 and pass as a valid layer.
            const auto n = value.get<long long>();
            if (n >= 0 && n <= 31) {
                node.layer = static_cast<int>(n);
                node.hasLayer = true;
                return;
            }
            Warn(at, fmt::format("layer {} is outside 0..31; using 0", n));
            return;
        }
        if (value.is_string()) {
            const auto& name = value.get_ref<const std::string&>();
            // With an empty resolver every name is unknown. A number it does give must pass the
            // same 0..31 check.
            std::optional<int> layer = layers ? layers(name) : std::nullopt;
            if (layer && *layer >= 0 && *layer <= 31) {
                node.layer = *layer;
                node.hasLayer = true;
                return;
            }
            Warn(at, "unknown layer name \"" + name + "\"; using 0");
            return;
        }
        Warn(at, "expected a layer number (0..31) or a layer name; using 0");
    }

    void Transform(const PrefabJson& value, const std::string& at, PrefabNode& node) {
        if (!value.is_object()) {
            Warn(at, "expected an object with position, rotation and scale; ignored");
            return;
        }
        for (auto it = value.begin(); it != value.end(); ++it) {
            const std::string& key = it.key();
            const std::string keyAt = ChildPointer(at, key);
            if (key == "position") {
                if (ReadVec3(it.value(), node.position))
                    node.hasPosition = true;
                else
                    Warn(keyAt, "expected [x, y, z]; using (0, 0, 0)");
            } else if (key == "rotation") {
                // Starts at zero, so {"y": 90} sets one angle and leaves the others at 0.
                glm::vec3 euler{0.0f};
                if (ReadVec3(it.value(), euler)) {
                    // Qualified with engine:: because inside Parser the plain name means the
                    // method Transform.
                    node.rotation = engine::Transform::EulerToQuaternion(euler);
                    node.hasRotation = true;
                } else {
                    Warn(keyAt, "expected Euler angles [x, y, z] in degrees; using (0, 0, 0)");
                }
            } else if (key == "scale") {
                // One number scales all axes alike: 2 gives (2, 2, 2).
                if (it.value().is_number()) {
                    node.scale = glm::vec3(it.value().get<float>());
                    node.hasScale = true;
                } else if (ReadVec3(it.value(), node.scale)) {
                    node.hasScale = true;
                } else {
                    Warn(keyAt, "expected [x, y, z] or one number; using (1, 1, 1)");
                }
            } else {
                Warn(keyAt, "unknown key; ignored");
            }
        }
    }

    void Components(const PrefabJson& value, const std::string& at, PrefabNode& node) {
        if (!value.is_array()) {
            Warn(at, "expected a list of components; ignored");
            return;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            const PrefabJson& entry = value[i];
            PrefabComponent component;
            // The index is the place in the file's list, so the pointer stays right after skipped
            // entries.
            component.pointer = at + "/" + std::to_string(i);
            // A bare text is short for an object with only a type. A value of any other kind
            // leaves the type empty and is skipped below, as is an object whose type is missing or
            // not a text.
            if (entry.is_string()) {
                component.type = entry.get<std::string>();
            } else if (entry.is_object()) {
                for (auto it = entry.begin(); it != entry.end(); ++it) {
                    const std::string& key = it.key();
                    const std::string keyAt = ChildPointer(component.pointer, key);
                    if (key == "type") {
                        if (it.value().is_string()) component.type = it.value().get<std::string>();
                    } else if (key == "fields") {
                        // Wrong fields cost only the fields, not the component; null is taken as
                        // none, without a warning.
                        if (it.value().is_object())
                            component.fields = it.value();
                        else if (!it.value().is_null())
                            Warn(keyAt, "fields must be an object; ignored");
                    } else if (key == "enabled") {
                        if (it.value().is_boolean())
                            component.enabled = it.value().get<bool>();
                        else
                            Warn(keyAt, "expected true or false; using true");
                    } else {
                        Warn(keyAt, "unknown key; ignored");
                    }
                }
            }
            if (component.type.empty()) {
                Warn(component.pointer, "a component needs a \"type\" name; skipped");
                continue;
            }
            node.components.push_back(std::move(component));
        }
    }

    void Children(const PrefabJson& value, const std::string& at, PrefabNode& node) {
        if (!value.is_array()) {
            Warn(at, "expected a list of objects; ignored");
            return;
        }
        node.children.reserve(value.size());
        std::set<std::string> names;
        for (std::size_t i = 0; i < value.size(); ++i) {
            PrefabNode child;
            // Node has already warned about a child that is not an object, so it is dropped
            // quietly.
            if (!Node(value[i], at + "/" + std::to_string(i), node.objectPath, child)) continue;
            // A nested prefab without a name takes its root's name, known only when it is loaded.
            if (child.hasName || child.prefab.empty()) {
                // A duplicate is reported but kept; both children end up in the tree.
                if (!names.insert(child.name).second)
                    Warn(child.pointer, "a second child named \"" + child.name + "\"; paths reach the first");
            }
            node.children.push_back(std::move(child));
        }
    }

    const std::string& resourcePath;
    const Prefab::LayerResolver& layers;
};

}  // namespace

std::shared_ptr<Prefab> Prefab::Parse(std::string path, std::string resourcePath, std::string_view text,
                                      const LayerResolver& layers) {
    JsonFailure failure;
    // Comments are allowed in prefab files, beyond plain JSON.
    std::optional<PrefabJson> parsed = ParseJson<PrefabJson>(text, &failure, {}, /*ignoreComments=*/true);
    if (!parsed) {
        // An author looks for a line and a column.
        if (failure.line > 0)
            Log::ErrorF("PREFAB: [{}] line {} column {}: does not parse as JSON", resourcePath, failure.line,
                        failure.column);
        else
            Log::ErrorF("PREFAB: [{}] does not parse as JSON: {}", resourcePath, failure.what);
        return nullptr;
    }
    const PrefabJson& json = *parsed;
    if (!json.is_object()) {
        Log::ErrorF("PREFAB: [{}] (root): a prefab must be a JSON object", resourcePath);
        return nullptr;
    }
    auto prefab = std::make_shared<Prefab>();
    prefab->path = std::move(path);
    prefab->resourcePath = std::move(resourcePath);
    // Set before Node runs, which keeps this name when the file gives no usable one.
    prefab->root.name = LastSegment(prefab->path);
    // Takes the prefab's copy of the path: the parameter has been moved from, and the parser holds
    // a reference.
    Parser parser(prefab->resourcePath, layers);
    // The result needs no check, as the root is known to be an object. The two empty texts mark it
    // as the root, for its pointer and its path.
    parser.Node(json, "", "", prefab->root);
    prefab->nodeCount = parser.nodeCount;
    return prefab;
}

}  // namespace engine
