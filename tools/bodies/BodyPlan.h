// BodyPlan: the parametric plan of one creature kind, in world units (metres on the island):
// stance, torso, neck, head with jaw, tail, legs and arms, and the features that make the kind
// read at a glance (shell, plates, frill, horns, sail, crest, claws...). The plans are data
// (tools/bodies/BodyPlans.json, read by ReadBodyPlans); BodyBuilder turns a plan into a part model.
#pragma once

#include <glm/vec3.hpp>

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bodies {

enum class HidePattern {
    Plain,
    Stripes,  ///< bands across the back
    Spots,    ///< round spots on the hide
    Saddle,   ///< a darker back
};

struct BodyPalette {
    glm::vec3 skin{0.45f, 0.55f, 0.30f};
    glm::vec3 belly{0.80f, 0.75f, 0.55f};
    glm::vec3 pattern{0.30f, 0.35f, 0.20f};
    glm::vec3 accent{0.75f, 0.35f, 0.20f};
    glm::vec3 horn{0.92f, 0.88f, 0.76f};
    glm::vec3 eye{0.08f, 0.06f, 0.04f};
    glm::vec3 mouth{0.65f, 0.25f, 0.25f};
};

struct BodyPlan {
    std::string model;
    int line = 0;  ///< where the plan starts in its file (0 when not read from one)
    bool biped = false;

    // Stance: joint heights above the ground. Quadrupeds put their front legs at the shoulders.
    float hipHeight = 1.0f;
    float shoulderHeight = 1.0f;

    // Torso: an ellipsoid ahead of the hips; pitch lifts its front (degrees).
    glm::vec3 torsoSize{0.6f, 0.6f, 1.2f};  ///< width, height, length
    float torsoForward = 0.3f;              ///< centre ahead of the hip joint
    float torsoPitch = 0.0f;

    // Neck: a chain from the front of the torso; rise is the climb of the first and the last
    // segment above the horizontal (degrees), the ones between are interpolated.
    int neckSegments = 1;
    float neckLength = 0.3f;
    float neckRadius = 0.12f;
    float neckRiseStart = 20.0f;
    float neckRiseEnd = 20.0f;

    // Head: cranium and snout; the jaw hangs under the snout.
    glm::vec3 headSize{0.3f, 0.3f, 0.35f};    ///< cranium width, height, length
    glm::vec3 snoutSize{0.2f, 0.18f, 0.25f};  ///< width, height, length (ahead of the cranium)
    float headPitch = 0.0f;                   ///< nose down (negative) or up (degrees)
    bool teeth = false;

    // Tail: a tapering chain backwards; droop lowers each segment further (degrees).
    int tailSegments = 4;
    float tailLength = 1.0f;
    float tailRadius = 0.15f;
    float tailTipRadius = 0.03f;
    float tailRise = 0.0f;     ///< climb of the first segment
    float tailDroop = 0.0f;    ///< extra fall of each further segment
    float tailFlatten = 1.0f;  ///< height over width of the tail's section (a paddle above 1)

    // Legs: radius of the thigh; sprawl rolls the thigh out sideways (lizards, turtles).
    float legRadius = 0.1f;
    float frontLegRadius = 0.08f;
    float legSpread = 0.2f;  ///< half the distance between the left and right hips
    float sprawl = 0.0f;
    float kneeForward = 0.0f;  ///< how far forward the knee sits (bipeds), fraction of the leg
    float footLength = 0.15f;

    // Arms (bipeds).
    float armLength = 0.0f;
    float armRadius = 0.04f;

    // Features.
    bool shell = false;       ///< domed turtle shell over the torso
    bool backArmour = false;  ///< rows of scutes along the back and tail
    bool wideArmour = false;  ///< a broad armour mat with side spikes
    bool plates = false;      ///< two rows of tall back plates
    bool tailSpikes = false;
    bool tailClub = false;
    bool frill = false;
    bool threeHorns = false;
    bool browHorns = false;
    bool sail = false;
    float sailHeight = 0.0f;
    bool crest = false;  ///< feathered crest on the head
    bool sickleClaws = false;
    bool beak = false;
    bool tongue = false;

    HidePattern pattern = HidePattern::Plain;
    float patternScale = 0.5f;  ///< stripe spacing or spot size (world units)
    BodyPalette palette{};
};

/// The plans of a plan file's text, in file order. Every problem (text that is not JSON, an
/// unknown key, a value of the wrong kind or out of range, a model named twice, a "like" that
/// names no earlier plan) is one line "<file>:<line>: <what>" in errors; nothing is returned then.
/// file is the name the lines give.
std::vector<BodyPlan> ReadBodyPlans(std::string_view text, const std::string& file,
                                    std::vector<std::string>* errors);

/// ReadBodyPlans on a file's contents; a file that cannot be read is one error "<file>: <why>".
std::vector<BodyPlan> LoadBodyPlans(const std::filesystem::path& path, std::vector<std::string>* errors);

/// The plans of models, in that order. Each model without a plan and each plan of a model not
/// in models is one line "<file>:<line>: <what>" in errors.
std::vector<BodyPlan> PlansInRosterOrder(std::vector<BodyPlan> plans,
                                         std::span<const std::string_view> models, const std::string& file,
                                         std::vector<std::string>* errors);

}  // namespace bodies
