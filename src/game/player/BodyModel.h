// BodyModel: the generated body of a creature or of the player. Put on the body's model object
// (the one with the Animator), it builds one child object per rigid part of the model
// "Models/<name>" with a MeshRenderer, and poses them each frame from the clips the Animator is
// playing (blended as the Animator blends them). It follows the BodySkin beside it: a skin
// material path ending in a skin number recolours the body with that skin's look.
#pragma once

#include "engine/core/TypeName.h"
#include "engine/geometry/PartModel.h"
#include "engine/geometry/PartPose.h"
#include "engine/scene/Component.h"
#include "game/data/SingletonBase.h"
#include "game/player/BodyClips.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Animator;
class GameObject;
class Mesh;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class BodyModel : public engine::Component {
  public:
    DINO_TYPE_NAME(BodyModel)

    /// Seconds the body takes to stand up after the Animator leaves the death clip.
    static constexpr float kRebornSeconds = 1.2f;
    /// Prefix of the skin material paths that BodySkin records; the skin number follows it.
    static constexpr std::string_view kSkinMaterialPrefix = "SkinMaterial/Bawanglong/tiranosaurus";

    BodyModel() = default;
    /// The model "Models/<modelName>" of the resources (shared by every body of that name).
    explicit BodyModel(std::string modelName);
    /// A model given directly (tests, previews).
    explicit BodyModel(std::shared_ptr<const engine::PartModel> model);

    /// Poses every live body; call once per frame after the animators have advanced.
    static void UpdateAll(float dt);

    /// Poses the parts from the Animator on this object (idle when there is none).
    void UpdatePose(float dt);
    /// Poses the parts from one clip at a normalised time, whatever the Animator plays.
    void PoseClip(BodyClip clip, float normalizedTime);

    /// Recolours the body with a skin of the skin table; 1 (and unknown ids below it) is the
    /// body's own look.
    void SetSkin(int skinId);
    int Skin() const { return skinId; }

    const std::string& ModelName() const { return modelName; }
    /// Whether the model was found and its parts built.
    bool IsBuilt() const { return model != nullptr; }
    const engine::PartModel* Model() const { return model.get(); }
    const BodyRig& Rig() const { return rig; }
    const engine::PartPose& Pose() const { return pose; }
    /// The object of a part, or null.
    engine::GameObject* PartObject(std::string_view partName) const;
    /// The mesh a part draws now (skins swap them), or null for a part without triangles.
    const engine::Mesh* PartMesh(std::string_view partName) const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Build();
    void FollowBodySkin();
    void ApplyPose();

    std::string modelName;
    std::shared_ptr<const engine::PartModel> model;
    BodyRig rig;
    std::vector<engine::GameObject*> partObjects;
    std::vector<engine::Transform*> partTransforms;
    std::vector<engine::MeshRenderer*> renderers;
    engine::PartPose pose;
    engine::PartPose rebornPose;
    std::array<engine::PartPose, 4> samplePoses;
    int skinId = 1;
    std::string followedSkinPath;
    int dieState = -2;  ///< the Animator's death state, -1 none, -2 not looked up yet
    bool wasDead = false;
    float rebornTime = -1.0f;  ///< seconds into standing up, or -1
    float idleTime = 0.0f;
    bool registered = false;
};

/// The models and their meshes, shared by every body of a model name; also the list of live
/// bodies for BodyModel::UpdateAll.
class BodyModelLibrary : public SingletonBase<BodyModelLibrary> {
  public:
    DINO_TYPE_NAME(BodyModelLibrary)
    BodyModelLibrary() = default;

    /// The model "Models/<name>", loaded once; null (and one warning) when missing or broken.
    std::shared_ptr<const engine::PartModel> Model(std::string_view name);
    /// One mesh per part of the model (null for parts without triangles), recoloured for a
    /// skin; skin 1 gives the model's own colours. Built once per model and skin.
    const std::vector<std::shared_ptr<const engine::Mesh>>& Meshes(
        const std::shared_ptr<const engine::PartModel>& model, int skinId);
    /// Coarser copies of Meshes for bodies seen from afar (same order, same nulls).
    const std::vector<std::shared_ptr<const engine::Mesh>>& FarMeshes(
        const std::shared_ptr<const engine::PartModel>& model, int skinId);
    /// How far from the eye a body of the model switches to its far meshes (world units): a
    /// distance at which the body is small on screen, so larger bodies switch farther away.
    static float FarDistance(const engine::PartModel& model);

    std::vector<BodyModel*> live;

  private:
    std::map<std::string, std::shared_ptr<const engine::PartModel>, std::less<>> models;
    std::map<std::pair<const engine::PartModel*, int>, std::vector<std::shared_ptr<const engine::Mesh>>>
        meshes;
    std::map<std::pair<const engine::PartModel*, int>, std::vector<std::shared_ptr<const engine::Mesh>>>
        farMeshes;
    std::vector<std::shared_ptr<const engine::PartModel>> held;
};

}  // namespace game
