// PartPose: a pose of a PartModel — per part, a rotation applied after the part's pivot rotation
// and an offset added to its pivot position (both in the parent's space). Poses blend by weight,
// so the clips an animator plays at once (a cross-fade, a blend of clips) mix into one pose.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class PartModel;
class Transform;

class PartPose {
  public:
    PartPose() = default;
    explicit PartPose(std::size_t partCount) { Resize(partCount); }

    /// One entry per part, every one at rest.
    void Resize(std::size_t partCount);
    std::size_t Size() const { return rotations.size(); }
    /// Every part back at rest.
    void SetIdentity();

    /// Starts a weighted mix: AddWeighted each pose, then EndBlend.
    void BeginBlend();
    void AddWeighted(const PartPose& other, float weight);
    /// Normalises the mix; parts no pose reached stay at rest.
    void EndBlend();

    /// Writes the pose onto one transform per part (null entries are skipped).
    void Apply(const PartModel& model, std::span<Transform* const> transforms) const;

    std::vector<glm::quat> rotations;
    std::vector<glm::vec3> offsets;

  private:
    std::vector<float> weights;
};

}  // namespace engine
