/*
 * Mixes per-part rotations and offsets by weight and writes the result onto transforms. A blend
 * runs BeginBlend, then AddWeighted for each pose, then EndBlend; between the first and last the
 * arrays hold raw sums and are not a usable pose.
 */
#include "engine/geometry/PartPose.h"

#include "engine/geometry/PartModel.h"
#include "engine/scene/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace engine {

void PartPose::Resize(std::size_t partCount) {
    rotations.assign(partCount, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    offsets.assign(partCount, glm::vec3(0.0f));
    weights.assign(partCount, 0.0f);
}

void PartPose::SetIdentity() {
    std::fill(rotations.begin(), rotations.end(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    std::fill(offsets.begin(), offsets.end(), glm::vec3(0.0f));
}

// Rotations start at zero, not identity, so the rest pose does not pull on the mix.
void PartPose::BeginBlend() {
    std::fill(rotations.begin(), rotations.end(), glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
    std::fill(offsets.begin(), offsets.end(), glm::vec3(0.0f));
    std::fill(weights.begin(), weights.end(), 0.0f);
}

void PartPose::AddWeighted(const PartPose& other, float weight) {
    // Also skips a NaN weight.
    if (!(weight > 0.0f)) return;
    const std::size_t n = std::min(Size(), other.Size());
    for (std::size_t i = 0; i < n; ++i) {
        glm::quat q = other.rotations[i];
        // Same hemisphere as what is already there, so opposite signs of one rotation do not cancel.
        if (glm::dot(rotations[i], q) < 0.0f) q = -q;
        rotations[i] += q * weight;
        offsets[i] += other.offsets[i] * weight;
        weights[i] += weight;
    }
}

void PartPose::EndBlend() {
    for (std::size_t i = 0; i < rotations.size(); ++i) {
        const float length = glm::length(rotations[i]);
        rotations[i] = length > 1e-6f ? rotations[i] / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // Weights need not add up to 1: offsets 2 at weight 0.5 and 4 at 1.5 sum to 7, and 7 / 2
        // gives 3.5.
        if (weights[i] > 0.0f) offsets[i] /= weights[i];
    }
}

void PartPose::Apply(const PartModel& model, std::span<Transform* const> transforms) const {
    const std::size_t n = std::min({model.parts.size(), transforms.size(), Size()});
    for (std::size_t i = 0; i < n; ++i) {
        Transform* t = transforms[i];
        if (t == nullptr) continue;
        const ModelPart& part = model.parts[i];
        t->SetLocalPosition(part.position + offsets[i]);
        // The pose rotation stands on the right, so it acts before the pivot rotation.
        t->SetLocalRotation(part.rotation * rotations[i]);
    }
}

}  // namespace engine
