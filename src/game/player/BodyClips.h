// BodyClips: the procedural clips of the generated bodies. A BodyRig finds the parts a clip moves
// (torso, neck, head, jaw, tail, legs, arms) by their names in a part model; EvaluateBodyClip
// writes the pose of a clip at a normalised time. Looping clips end where they start; one-shot
// clips start and end at rest, so the animator's cross-fades join them without a jump.
#pragma once

#include "engine/geometry/PartPose.h"

#include <string_view>
#include <vector>

namespace engine {
class PartModel;
}

namespace game {

enum class BodyClip {
    None,
    Idle,
    Walk,
    Run,
    WalkBack,
    TurnLeft,
    TurnRight,
    Attack,
    Eat,
    Drink,
    Yell,
    Skill1,
    Skill2,
    Dizzy,
    Die,
    Reborn,
};

/// The clip of an animation clip name ("Walk", "Skill1", ...); None for an unknown name.
BodyClip BodyClipFromName(std::string_view clipName);
const char* BodyClipName(BodyClip clip);
/// Whether the clip loops (its pose at time 1 equals its pose at time 0).
bool IsLoopingBodyClip(BodyClip clip);

struct BodyRig {
    struct Leg {
        int thigh = -1;
        int shin = -1;
        float side = 1.0f;   ///< -1 left, +1 right
        bool front = false;  ///< front leg of a four-legged body
    };
    struct Arm {
        int arm = -1;
        int forearm = -1;
        float side = 1.0f;
    };

    int torso = -1;
    int head = -1;
    int jaw = -1;
    std::vector<int> neck;  ///< from the torso to the head
    std::vector<int> tail;  ///< from the torso to the tip
    std::vector<Leg> legs;
    std::vector<Arm> arms;
    /// Height of the torso's pivot above the ground and half the body's width (model units).
    float hipHeight = 1.0f;
    float halfWidth = 0.5f;

    bool IsBiped() const;
    /// Finds the parts by name ("torso", "neck1"..., "tail1"..., "thigh_fl", "shin_l", "arm_r"...).
    static BodyRig Build(const engine::PartModel& model);
};

/// Writes the clip's pose at normalisedTime (0..1; looping clips wrap) into pose, which must have
/// one entry per part of the rig's model. Parts the clip does not move are left at rest.
void EvaluateBodyClip(BodyClip clip, float normalizedTime, const BodyRig& rig, engine::PartPose& pose);

}  // namespace game
