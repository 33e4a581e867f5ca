/*
 * Loads prefabs by path, caches the parsed form and builds live object trees from it. Instantiate
 * runs in a fixed order: BuildNode creates the objects and components recursively with the
 * instance root inactive, ResolveReferences then connects the queued references, and the root is
 * activated last. A Build value carries the state shared by one instantiation: queued references,
 * the chain of prefabs being built, the nested prefabs used and the root's final active state.
 * Cache keys leave out the library's folder, so a path with or without it reaches the same entry.
 */
#include "engine/resources/PrefabLibrary.h"

#include "engine/core/Log.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// Matches names exactly, including case; a name outside the table gives nullopt and leaves the
// decision to the parser.
std::optional<int> DefaultLayer(std::string_view name) {
    struct Named {
        std::string_view name;
        int layer;
    };
    static constexpr Named kLayers[] = {{"Default", 0}, {"Water", 4},   {"UI", 5},
                                        {"Player", 9},  {"Ground", 10}, {"Creature", 11}};
    for (const Named& n : kLayers) {
        if (n.name == name) return n.layer;
    }
    return std::nullopt;
}

/// The file below its resource root, extension included, as an author looks for it.
std::string FileName(const Resources& resources, const std::filesystem::path& file,
                     const std::string& fallback) {
    // The comparison is on path text alone. For root "data" and file "data/UI/A.json" it gives
    // "UI/A.json"; a result starting with ".." lies outside that root, so the next one is tried.
    for (const auto& root : resources.Roots()) {
        std::string relative = file.lexically_relative(root).generic_string();
        if (!relative.empty() && !relative.starts_with("..")) return relative;
    }
    return fallback;
}

}  // namespace

struct PrefabLibrary::Build {
    std::vector<PrefabReference> refs;
    std::vector<const Prefab*> stack;  ///< prefabs being built, outermost first: a nested cycle check
    std::vector<std::shared_ptr<const Prefab>> used;  ///< kept alive and marked reported afterwards
    bool rootActive = true;                           ///< what the instance root becomes once complete
};

PrefabLibrary::PrefabLibrary(const Resources& resources, const ComponentRegistry& registry,
                             std::string folder)
    : resources(resources), registry(registry), folder(std::move(folder)), layers(DefaultLayer) {
    // PrefabPath expects the slash right after the folder name, so "Prefab/" must be stored as
    // "Prefab". The this-> is needed because the parameter of the same name has already been moved
    // from.
    while (!this->folder.empty() && this->folder.back() == '/')
        this->folder.pop_back();
}

PrefabLibrary::~PrefabLibrary() = default;

void PrefabLibrary::SetLayerResolver(Prefab::LayerResolver resolver) {
    // An empty resolver restores the built-in table. Layers are resolved while parsing, so prefabs
    // already in the cache keep the numbers they were given.
    layers = resolver ? std::move(resolver) : Prefab::LayerResolver(DefaultLayer);
}

std::string_view PrefabLibrary::PrefabPath(std::string_view path) const {
    // With folder "Prefab", "Prefab/UI/A" becomes "UI/A", while "Prefabs/A" stays whole because
    // the next character must be a slash. The size test keeps that index inside the path. The
    // result is a view into the argument's text.
    if (!folder.empty() && path.size() > folder.size() && path.starts_with(folder) &&
        path[folder.size()] == '/')
        path.remove_prefix(folder.size() + 1);
    return path;
}

std::string PrefabLibrary::ResourcePath(std::string_view path) const {
    // Stripping first keeps the folder from being added twice when the caller already wrote it.
    path = PrefabPath(path);
    return folder.empty() ? std::string(path) : folder + "/" + std::string(path);
}

std::shared_ptr<const Prefab> PrefabLibrary::Load(std::string_view path) {
    std::string why;
    // Checked before the cache and the resources are consulted, so a refused path never gets an
    // entry.
    if (!Resources::IsSafePath(path, &why)) {
        Log::ErrorF("PREFAB: [{}] refused: {}", path, why);
        return nullptr;
    }
    const std::string_view key = PrefabPath(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const std::string resourcePath = ResourcePath(key);
    std::shared_ptr<const Prefab> prefab;
    if (auto text = resources.LoadText(resourcePath)) {
        prefab = Prefab::Parse(std::string(key), FileName(resources, text->file, resourcePath), text->text,
                               layers);
    }
    // A failed load is cached as null as well, so a missing file is not looked up on each call.
    // Unload or LoadFromText clears that state.
    cache.emplace(std::string(key), prefab);
    return prefab;
}

std::shared_ptr<const Prefab> PrefabLibrary::LoadFromText(std::string_view path, std::string_view text) {
    std::string why;
    if (!Resources::IsSafePath(path, &why)) {
        Log::ErrorF("PREFAB: [{}] refused: {}", path, why);
        return nullptr;
    }
    const std::string key(PrefabPath(path));
    std::shared_ptr<const Prefab> prefab = Prefab::Parse(key, ResourcePath(key), text, layers);
    // Replaces an existing entry, even with null when the text does not parse. Holders of the
    // earlier prefab keep it through their own shared pointer.
    cache.insert_or_assign(key, prefab);
    return prefab;
}

bool PrefabLibrary::IsLoaded(std::string_view path) const {
    auto it = cache.find(PrefabPath(path));
    // A null entry records a failed load, so finding the key alone is not enough.
    return it != cache.end() && it->second != nullptr;
}

void PrefabLibrary::Unload(std::string_view path) {
    // Drops only the cache's share of the prefab. The next Load parses it afresh, and the new
    // object reports its problems again.
    if (auto it = cache.find(PrefabPath(path)); it != cache.end()) cache.erase(it);
}

void PrefabLibrary::UnloadAll() {
    cache.clear();
}

GameObject* PrefabLibrary::Instantiate(std::string_view path, Scene& scene, GameObject* parent) {
    // This local pointer keeps the prefab alive for the whole build, even if its cache entry is
    // removed meanwhile.
    std::shared_ptr<const Prefab> prefab = Load(path);
    if (!prefab) return nullptr;
    return Instantiate(*prefab, scene, parent);
}

GameObject* PrefabLibrary::Instantiate(const Prefab& prefab, Scene& scene, GameObject* parent) {
    InstantiateOptions options;
    options.parent = parent;
    return Instantiate(prefab, scene, options);
}

GameObject* PrefabLibrary::Instantiate(const Prefab& prefab, Scene& scene,
                                       const InstantiateOptions& options) {
    Build build;
    build.stack.push_back(&prefab);
    GameObject* root = BuildNode(build, prefab, prefab.Root(), scene, options.parent, nullptr, true);
    // Applied after the root node's own transform, which it overrides, and before activation, so
    // hooks see the final placement.
    if (options.position) root->GetTransform().SetPosition(*options.position);
    if (options.rotation) root->GetTransform().SetRotation(*options.rotation);
    // Has to wait for the complete tree, since a path may name an object built later than the
    // component that refers to it.
    ResolveReferences(build);
    // Set only after building, because BuildNode and AddComponents read this flag; a prefab nested
    // twice in the first instance therefore reports in both places.
    prefab.reported = true;
    for (const auto& used : build.used)
        used->reported = true;
    // The root was inactive while it was built, so OnEnable sees every field and reference.
    if (build.rootActive && !options.leaveInactive) root->SetActive(true);
    return root;
}

// Builds one node and, recursively, its children. A null scope marks the root of a prefab, whose
// object then becomes the base for reference paths; outermost is true only for nodes that end up
// as the instance root.
GameObject* PrefabLibrary::BuildNode(Build& build, const Prefab& prefab, const PrefabNode& node, Scene& scene,
                                     GameObject* parent, GameObject* scope, bool outermost) {
    const bool report = !prefab.reported;
    GameObject* object = nullptr;
    bool nested = false;
    if (!node.prefab.empty()) {
        std::shared_ptr<const Prefab> inner = Load(node.prefab);
        // Compares with the prefabs still under construction: if A contains B and B contains A,
        // the stack is [A, B] when A turns up again, and that node becomes a plain object. Using
        // the same prefab for two siblings is fine, as each is popped when done.
        if (inner && std::find(build.stack.begin(), build.stack.end(), inner.get()) != build.stack.end()) {
            if (report)
                Log::ErrorF("PREFAB: [{}] {}: prefab \"{}\" includes itself; built without it",
                            prefab.ResourcePath(), node.pointer.empty() ? "(root)" : node.pointer,
                            node.prefab);
            inner = nullptr;
        }
        if (inner) {
            // The recursion works with plain references and pointers into inner, so this shared
            // pointer must hold it until the instantiation ends.
            build.used.push_back(inner);
            build.stack.push_back(inner.get());
            // A nested root at the top of the instance is the instance root itself.
            object = BuildNode(build, *inner, inner->Root(), scene, parent, nullptr, outermost);
            build.stack.pop_back();
            nested = true;
        }
    }
    if (object == nullptr) {
        object = scene.CreateGameObject(node.name, parent);
        if (outermost) object->SetActive(false);
    }
    // Set after the nested build, which got a null scope of its own: paths inside the nested
    // prefab start at its root, while components and children listed on this node use the
    // enclosing prefab's root.
    if (scope == nullptr) scope = object;

    // A nested root already carries its own prefab's values, so only keys written on this node
    // override them. A node that gives just a position keeps the inner name, layer, tag, rotation
    // and scale.
    if (!nested || node.hasName) object->SetName(node.name);
    if (!nested || node.hasLayer) object->SetLayer(node.layer);
    if (!nested || node.hasTag) object->SetTag(node.tag);
    Transform& transform = object->GetTransform();
    if (!nested || node.hasPosition) transform.SetLocalPosition(node.position);
    if (!nested || node.hasRotation) transform.SetLocalRotation(node.rotation);
    if (!nested || node.hasScale) transform.SetLocalScale(node.scale);

    // For a nested prefab, these components and children come on top of those the inner prefab has
    // already built.
    AddComponents(build, prefab, node, *object, *scope);
    for (const PrefabNode& child : node.children)
        BuildNode(build, prefab, child, scene, object, scope, false);

    bool active = node.active;
    // The instance root is held inactive, so its ActiveSelf would not show what the inner prefab
    // asked for; the nested call left that in rootActive. Further down, the object itself already
    // has the right state.
    if (nested && !node.hasActive) active = outermost ? build.rootActive : object->ActiveSelf();
    if (outermost)
        build.rootActive = active;
    else
        object->SetActive(active);  // under the inactive instance root: no hooks run yet
    return object;
}

void PrefabLibrary::AddComponents(Build& build, const Prefab& prefab, const PrefabNode& node,
                                  GameObject& object, GameObject& scope) {
    const bool report = !prefab.reported;
    for (const PrefabComponent& entry : node.components) {
        const ComponentRegistry::Factory* factory = registry.Find(entry.type);
        if (factory == nullptr) {
            if (report)
                Log::WarningF("PREFAB: [{}] {} (object \"{}\"): unknown component type \"{}\"; skipped",
                              prefab.ResourcePath(), entry.pointer, node.objectPath, entry.type);
            continue;
        }
        const std::string pointer = entry.pointer + "/fields";
        // A missing fields object is passed as a null pointer, so every read gives its default and
        // ReportUnknownKeys stays silent. The pointer string above must live as long as fields,
        // which only views it.
        PrefabFields fields(entry.fields.is_null() ? nullptr : &entry.fields,
                            PrefabFields::Place{prefab.ResourcePath(), pointer, node.objectPath, entry.type},
                            &scope, &build.refs, report);
        Component* component = nullptr;
        try {
            component = (*factory)(object, fields);
        } catch (const std::exception& e) {
            // A reader that trips over a value must not take the whole instantiation down.
            Log::ErrorF("PREFAB: [{}] {} (object \"{}\", {}): reading the fields failed: {}",
                        prefab.ResourcePath(), entry.pointer, node.objectPath, entry.type, e.what());
        }
        fields.ReportUnknownKeys();
        // Covers a factory that returned null as well as one that threw; the remaining components
        // are still built.
        if (component == nullptr) continue;
        if (!entry.enabled) component->SetEnabled(false);
    }
}

void PrefabLibrary::ResolveReferences(Build& build) {
    for (PrefabReference& ref : build.refs) {
        std::string_view path = ref.path;
        // Leading "./" is dropped however often it occurs: "./Body" becomes "Body", and "./" alone
        // becomes empty, which means the scope itself.
        while (path.starts_with("./"))
            path.remove_prefix(2);
        GameObject* target = path == "." || path.empty() ? ref.scope : ref.scope->Find(path);
        if (target == nullptr) {
            if (ref.report) Log::WarningF("{}: no object at \"{}\"; left empty", ref.place, ref.path);
            continue;
        }
        // assign stands first in the condition so that it runs on quiet instantiations too; only
        // the warning depends on report.
        if (!ref.assign(target) && ref.report)
            Log::WarningF("{}: object \"{}\" has no {}; left empty", ref.place, ref.path, ref.what);
    }
}

}  // namespace engine
