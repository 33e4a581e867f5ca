/*
 * Gives a body one scene object per model part and poses those objects every frame. The library
 * caches models and skinned meshes, near and far, so bodies with the same model and skin share
 * them. Awake fetches the model, builds the parts and puts the body on the library's live list;
 * UpdateAll walks that list. UpdatePose follows the skin, blends the clips the Animator reports,
 * adds the slow rise after death and writes the result to the part transforms. Part objects,
 * transforms, renderers and mesh lists all share the model's part index.
 */
#include "game/player/BodyModel.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/geometry/MeshSimplify.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "game/player/BodySkin.h"
#include "game/player/BodySkinLook.h"

#include <algorithm>
#include <charconv>

namespace game {

// ---- library ----------------------------------------------------------------------------------

std::shared_ptr<const engine::PartModel> BodyModelLibrary::Model(std::string_view name) {
    auto it = models.find(name);
    if (it != models.end()) return it->second;
    std::shared_ptr<const engine::PartModel> loaded;
    if (auto model = engine::PartModel::Load(engine::World::Get().GetResources(), name))
        loaded = std::make_shared<const engine::PartModel>(std::move(*model));
    // A missing model is remembered too: one warning, not one per body.
    models.emplace(std::string(name), loaded);
    return loaded;
}

// Fills the new cache entry on the first request for a model and skin and returns it directly
// afterwards.
const std::vector<std::shared_ptr<const engine::Mesh>>& BodyModelLibrary::Meshes(
    const std::shared_ptr<const engine::PartModel>& model, int skinId) {
    const std::optional<BodySkinLook> look = FindBodySkinLook(skinId);
    const int key = look ? skinId : 1;
    auto [it, added] = meshes.try_emplace({model.get(), key});
    if (!added) return it->second;
    // The key is the model's address: keep the model alive while its meshes are cached.
    held.push_back(model);
    std::vector<glm::mat4> bind;
    model->BindMatrices(bind);
    // The lower limit keeps the height positive for a flat or empty model.
    const float height = std::max(model->ComputeBounds().max.y, 1e-4f);
    for (std::size_t i = 0; i < model->parts.size(); ++i) {
        const engine::ModelPart& part = model->parts[i];
        if (part.mesh.TriangleCount() == 0) {
            // An empty slot keeps the list in step with the model's parts; callers index it by
            // part number and test for null.
            it->second.push_back(nullptr);
            continue;
        }
        // The skin look writes into the mesh, so it gets a copy and the shared model stays
        // unchanged.
        auto mesh = std::make_shared<engine::Mesh>(part.mesh);
        if (look) ApplyBodySkinLook(*look, part.slots, bind[i], height, *mesh);
        it->second.push_back(std::move(mesh));
    }
    return it->second;
}

const std::vector<std::shared_ptr<const engine::Mesh>>& BodyModelLibrary::FarMeshes(
    const std::shared_ptr<const engine::PartModel>& model, int skinId) {
    const int key = FindBodySkinLook(skinId) ? skinId : 1;
    auto [it, added] = farMeshes.try_emplace({model.get(), key});
    if (!added) return it->second;
    // Building from the near meshes gives the far ones the same skin. This call also makes the
    // library hold the model, whose address is part of the far key as well.
    for (const auto& mesh : Meshes(model, skinId)) {
        it->second.push_back(mesh ? std::make_shared<const engine::Mesh>(engine::SimplifyForDistance(*mesh))
                                  : nullptr);
    }
    return it->second;
}

float BodyModelLibrary::FarDistance(const engine::PartModel& model) {
    const engine::Bounds b = model.ComputeBounds();
    // The larger of height and length, scaled to the size in the scene. The switch comes at five
    // times that, within limits: a size of 3 gives 15, a size of 1 is raised to 10 and a size of
    // 12 is cut to 40.
    const float size = b.IsEmpty() ? 1.0f : std::max(b.max.y - b.min.y, b.max.z - b.min.z) * model.modelScale;
    return std::clamp(size * 5.0f, 10.0f, 40.0f);
}

// ---- body -------------------------------------------------------------------------------------

BodyModel::BodyModel(std::string name) : modelName(std::move(name)) {}

// A body given its model directly does not ask the library for one in Awake.
BodyModel::BodyModel(std::shared_ptr<const engine::PartModel> given) : model(std::move(given)) {
    if (model) modelName = model->name;
}

void BodyModel::UpdateAll(float dt) {
    if (!BodyModelLibrary::HasInstance()) return;
    // Awake and OnDestroy change this list, so nothing called from UpdatePose may create or
    // destroy a body while the loop runs.
    for (BodyModel* body : BodyModelLibrary::Instance().live) {
        if (body->IsActiveAndEnabled()) body->UpdatePose(dt);
    }
}

void BodyModel::Awake() {
    if (!model && !modelName.empty()) model = BodyModelLibrary::Instance().Model(modelName);
    // A body without a model never joins the live list, and its other methods return early.
    if (!model) {
        engine::Log::WarningF("BODY: [{}] no model; the body stays empty", modelName);
        return;
    }
    Build();
    BodyModelLibrary::Instance().live.push_back(this);
    registered = true;
}

void BodyModel::OnDestroy() {
    // Only a registered body has an entry to remove, and without a library there is no list left.
    if (!registered || !BodyModelLibrary::HasInstance()) return;
    auto& live = BodyModelLibrary::Instance().live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    registered = false;
}

void BodyModel::Build() {
    engine::GameObject& owner = Owner();
    engine::Scene* scene = owner.GetScene();
    const auto& meshes = BodyModelLibrary::Instance().Meshes(model, skinId);
    const auto& far = BodyModelLibrary::Instance().FarMeshes(model, skinId);
    const float farDistance = BodyModelLibrary::FarDistance(*model);
    const std::size_t n = model->parts.size();
    partObjects.assign(n, nullptr);
    partTransforms.assign(n, nullptr);
    renderers.assign(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        const engine::ModelPart& part = model->parts[i];
        // A parent must come before its children in the model's part list; otherwise its object
        // would still be null here.
        engine::GameObject* parent = part.parent >= 0 ? partObjects[part.parent] : &owner;
        engine::GameObject* object = nullptr;
        if (scene != nullptr) {
            object = scene->CreateGameObject(part.name, parent);
        } else {
            engine::Log::WarningF("BODY: [{}] the body is not in a scene; no parts built", modelName);
            // Dropping the model turns the later calls into no-ops, so none of them touches the
            // part lists, which hold only nulls.
            model.reset();
            return;
        }
        object->SetLayer(owner.Layer());
        object->GetTransform().SetLocalPosition(part.position);
        object->GetTransform().SetLocalRotation(part.rotation);
        // A part without triangles still gets an object, because child parts may hang from it and
        // clips may move it; only its renderer stays null.
        if (meshes[i]) {
            renderers[i] = object->AddComponent<engine::MeshRenderer>(meshes[i]);
            renderers[i]->SetLod(far[i], farDistance);
        }
        partObjects[i] = object;
        partTransforms[i] = &object->GetTransform();
    }
    rig = BodyRig::Build(*model);
    pose.Resize(n);
    rebornPose.Resize(n);
    // The scratch poses get their size once here, so the per-frame blending can reuse them.
    for (engine::PartPose& p : samplePoses)
        p.Resize(n);
}

engine::GameObject* BodyModel::PartObject(std::string_view partName) const {
    if (!model) return nullptr;
    const int i = model->FindPart(partName);
    return i >= 0 ? partObjects[static_cast<std::size_t>(i)] : nullptr;
}

// Null for an unknown part as well as for a part that has no mesh.
const engine::Mesh* BodyModel::PartMesh(std::string_view partName) const {
    if (!model) return nullptr;
    const int i = model->FindPart(partName);
    if (i < 0 || renderers[static_cast<std::size_t>(i)] == nullptr) return nullptr;
    return renderers[static_cast<std::size_t>(i)]->GetMesh().get();
}

void BodyModel::SetSkin(int id) {
    if (id == skinId) return;
    skinId = id;
    // Before Awake only the number is stored, and Build picks it up when it asks for the meshes.
    if (!model) return;
    const auto& meshes = BodyModelLibrary::Instance().Meshes(model, skinId);
    const auto& far = BodyModelLibrary::Instance().FarMeshes(model, skinId);
    const float farDistance = BodyModelLibrary::FarDistance(*model);
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        // Whether a part has a mesh depends on the model and not on the skin, so the parts without
        // a renderer are the same for every skin.
        if (renderers[i] == nullptr) continue;
        renderers[i]->SetMesh(meshes[i]);
        renderers[i]->SetLod(far[i], farDistance);
    }
}

void BodyModel::FollowBodySkin() {
    const BodySkin* skin = Owner().GetComponent<BodySkin>();
    if (skin == nullptr || skin->MaterialPath() == followedSkinPath) return;
    // Remembered before the number is parsed, so a path that cannot be read warns once and not
    // every frame.
    followedSkinPath = skin->MaterialPath();
    std::string_view path = followedSkinPath;
    if (!path.starts_with(kSkinMaterialPrefix)) return;
    path.remove_prefix(kSkinMaterialPrefix.size());
    int id = 0;
    const auto [end, ec] = std::from_chars(path.data(), path.data() + path.size(), id);
    // The whole rest of the path must be a number: for "12a" parsing stops at the a, and the skin
    // is left as it was.
    if (ec != std::errc() || end != path.data() + path.size()) {
        engine::Log::WarningF("BODY: [{}] skin material \"{}\" has no skin number", modelName,
                              followedSkinPath);
        return;
    }
    SetSkin(id);
}

// Sets the pose at once, but the next UpdatePose replaces it, since both write the same pose.
void BodyModel::PoseClip(BodyClip clip, float normalizedTime) {
    if (!model) return;
    EvaluateBodyClip(clip, normalizedTime, rig, pose);
    ApplyPose();
}

void BodyModel::UpdatePose(float dt) {
    if (!model) return;
    FollowBodySkin();
    const engine::Animator* animator = Owner().GetComponent<engine::Animator>();
    std::array<engine::AnimatorClipSample, engine::Animator::kMaxClipSamples> samples{};
    const std::size_t count = animator != nullptr ? animator->SampleClips(samples) : 0;
    if (count == 0) {
        // No animator (or nothing playing): breathe.
        idleTime += std::max(dt, 0.0f);
        // One breath takes three seconds; the loop wrap in EvaluateBodyClip copes with the growing
        // time.
        EvaluateBodyClip(BodyClip::Idle, idleTime / 3.0f, rig, pose);
    } else {
        pose.BeginBlend();
        for (std::size_t i = 0; i < count && i < samplePoses.size(); ++i) {
            const BodyClip clip =
                samples[i].clip ? BodyClipFromName(samples[i].clip->Name()) : BodyClip::None;
            // A sample with no clip or an unknown name evaluates to the rest pose and still counts
            // with its weight, pulling the blend towards rest.
            EvaluateBodyClip(clip, samples[i].normalizedTime, rig, samplePoses[i]);
            pose.AddWeighted(samplePoses[i], samples[i].weight);
        }
        pose.EndBlend();
    }

    // Standing up again: the Animator leaves the death clip with a short cross-fade; the body
    // takes its time to get up instead.
    if (animator != nullptr) {
        // The value -2 marks a state not looked up yet. The index is then kept, and if it is
        // negative the body never counts as dead.
        if (dieState == -2) dieState = animator->Controller().FindState("Die");
        // A body stops counting as dead as soon as a transition to another state begins, not when
        // it ends, so the rise starts together with the cross-fade.
        const bool dead = dieState >= 0 && animator->CurrentStateIndex() == dieState &&
                          !(animator->IsInTransition() && animator->NextStateName() != "Die");
        if (wasDead && !dead) rebornTime = 0.0f;
        wasDead = dead;
        // Dying again during the rise cancels it; a negative time means that no rise is running.
        if (dead) rebornTime = -1.0f;
    }
    if (rebornTime >= 0.0f) {
        const float u = rebornTime / kRebornSeconds;
        if (u >= 1.0f) {
            rebornTime = -1.0f;
        } else {
            EvaluateBodyClip(BodyClip::Reborn, u, rig, rebornPose);
            // Mix into the first scratch pose, then copy back: no allocation.
            engine::PartPose& mixed = samplePoses[0];
            mixed.BeginBlend();
            // The weight moves steadily from the rise to the animated pose: a quarter of the way
            // through it is 0.75 to 0.25. Near the end almost nothing of the rise is left, so
            // dropping it causes no jump.
            mixed.AddWeighted(rebornPose, 1.0f - u);
            mixed.AddWeighted(pose, u);
            mixed.EndBlend();
            std::copy(mixed.rotations.begin(), mixed.rotations.end(), pose.rotations.begin());
            std::copy(mixed.offsets.begin(), mixed.offsets.end(), pose.offsets.begin());
            // A paused body (Animator speed 0) holds its place in standing up.
            if (animator == nullptr || animator->Speed() > 0.0f) rebornTime += std::max(dt, 0.0f);
        }
    }
    ApplyPose();
}

// Uses the model without a check, so callers must have made sure there is one.
void BodyModel::ApplyPose() {
    pose.Apply(*model, partTransforms);
}

}  // namespace game
