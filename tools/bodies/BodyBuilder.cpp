/*
 * Builds a jointed, faceted animal model out of simple solids whose sizes come from a BodyPlan.
 * Limb, Spike, Blob and SailFan make plain white meshes in model space; Draft::Add goes through
 * their triangles, gives each a slot and colour and stores it relative to its part's pivot.
 * BuildBody lays out the torso, neck, tail and back, calling AddHead, AddLeg and AddArm for the
 * rest, and Draft::Finish turns the pivots into parent-relative positions. A parent part must be
 * added before its children, and the order of Add calls also decides the facet tints.
 */
#include "BodyBuilder.h"

#include "engine/core/BitMix.h"
#include "engine/core/GridCellHash.h"
#include "engine/geometry/MeshBuilder.h"
#include "game/player/BodySlot.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bodies {
namespace {

using engine::Mesh;
using engine::MeshBuilder;
using game::BodySlot;

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
// Only a filler: Draft::Add replaces the colours and normals of a shape with its own.
constexpr glm::vec4 kWhite{1.0f};

float Rad(float degrees) {
    return glm::radians(degrees);
}

/// Forward (+Z) tilted up by pitch degrees.
glm::vec3 Ahead(float pitch) {
    // Unit length, so callers scale it by a distance: 0 degrees gives (0, 0, 1), 90 gives straight
    // up.
    return {0.0f, std::sin(Rad(pitch)), std::cos(Rad(pitch))};
}
/// Backward (-Z) tilted up by pitch degrees.
glm::vec3 Behind(float pitch) {
    return {0.0f, std::sin(Rad(pitch)), -std::cos(Rad(pitch))};
}

/// A basis whose Y runs along dir, X across it (horizontal when it can be) and Z = X × Y.
glm::mat4 AlongBasis(const glm::vec3& from, const glm::vec3& dir) {
    const glm::vec3 y = glm::normalize(dir);
    glm::vec3 x = glm::cross(y, kUp);
    // A vertical dir has a zero cross product with up, so the Z axis stands in: for (0, 1, 0) x
    // becomes (1, 0, 0) and the rotation is the identity.
    if (glm::length(x) < 1e-3f) x = glm::cross(y, glm::vec3(0.0f, 0.0f, 1.0f));
    x = glm::normalize(x);
    // For a dir that is not vertical, this axis leans upwards. The cross factors given to Limb
    // thus scale the width with x and the height with y on parts that run forwards or backwards.
    const glm::vec3 z = glm::cross(x, y);
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(x, 0.0f);
    m[1] = glm::vec4(y, 0.0f);
    m[2] = glm::vec4(z, 0.0f);
    m[3] = glm::vec4(from, 1.0f);
    return m;
}

/// A surface of revolution along +Y through (radius, y) rings, bottom to top; the section is an
/// ellipse scaled by cross (x, z). Ends with a radius are closed.
Mesh Lathe(const std::vector<glm::vec2>& profile, int segments, const glm::vec2& cross) {
    Mesh m;
    const engine::Color32 color = engine::ToColor32(kWhite);
    auto vertex = [&](const glm::vec3& p) {
        m.positions.push_back(p);
        m.normals.push_back(kUp);
        m.colors.push_back(color);
        return static_cast<std::uint32_t>(m.positions.size() - 1);
    };
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            // The half step turns a flat side, not a corner, towards +Z: with 4 segments the first
            // corner is at 45 degrees. The angle runs from +Z towards +X.
            const float a =
                glm::two_pi<float>() * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
            vertex(
                {profile[r].x * cross.x * std::sin(a), profile[r].y, profile[r].x * cross.y * std::cos(a)});
        }
    }
    auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * segments + (s % segments)); };
    for (int r = 0; r + 1 < rows; ++r) {
        for (int s = 0; s < segments; ++s) {
            // Each quad is split in two, and the half whose edge lies on a zero-radius ring is
            // left out, as it would have no area. A tip therefore gets one triangle per segment.
            if (profile[r].x > 0.0f)
                m.indices.insert(m.indices.end(), {at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            if (profile[r + 1].x > 0.0f)
                m.indices.insert(m.indices.end(), {at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
    }
    // An end with a radius gets a fan round a new centre vertex. The bottom fan lists its corners
    // in the opposite order to the top one, so that both face outwards.
    if (profile.front().x > 0.0f) {
        const std::uint32_t c = vertex({0.0f, profile.front().y, 0.0f});
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(), {c, at(0, s + 1), at(0, s)});
    }
    if (profile.back().x > 0.0f) {
        const std::uint32_t c = vertex({0.0f, profile.back().y, 0.0f});
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(), {c, at(rows - 1, s), at(rows - 1, s + 1)});
    }
    m.MakeFlatShaded();
    return m;
}

/// A tapering limb from a to b, rounded at both ends.
Mesh Limb(const glm::vec3& a, const glm::vec3& b, float r0, float r1, int segments = 6,
          const glm::vec2& cross = {1.0f, 1.0f}) {
    const float length = glm::length(b - a);
    // The profile runs past both points, so limbs that share a joint overlap there. For r0 = 1, r1
    // = 0.5 and length 10 it starts at -0.45, is widest at 1.5, narrows to 0.7 at 6 and closes at
    // 10.25.
    const std::vector<glm::vec2> profile = {
        {0.0f, -r0 * 0.45f},       {r0 * 0.75f, -r0 * 0.25f},
        {r0, length * 0.15f},      {glm::mix(r0, r1, 0.6f), length * 0.6f},
        {r1, length * 0.92f},      {r1 * 0.6f, length + r1 * 0.3f},
        {0.0f, length + r1 * 0.5f}};
    Mesh m;
    m.Append(Lathe(profile, segments, cross), AlongBasis(a, b - a));
    return m;
}

/// A cone with its base centred at a and its tip at b.
Mesh Spike(const glm::vec3& a, const glm::vec3& b, float radius, int segments = 5) {
    const float length = glm::length(b - a);
    Mesh m;
    m.Append(Lathe({{radius, 0.0f}, {radius * 0.55f, length * 0.5f}, {0.0f, length}}, segments, {1.0f, 1.0f}),
             AlongBasis(a, b - a));
    return m;
}

/// An ellipsoid at centre, pitched (front up, degrees) then yawed.
Mesh Blob(const glm::vec3& centre, const glm::vec3& radii, float pitch = 0.0f, int segments = 8,
          int rings = 6, float yaw = 0.0f, float roll = 0.0f) {
    // The calls multiply on the right, so a vertex is rolled first, then pitched, then yawed, then
    // moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
    m = glm::rotate(m, Rad(yaw), kUp);
    // Turning about +X by a positive angle would lower the front, hence the minus.
    m = glm::rotate(m, Rad(-pitch), kRight);
    m = glm::rotate(m, Rad(roll), glm::vec3(0.0f, 0.0f, 1.0f));
    Mesh out;
    out.Append(MeshBuilder::Ellipsoid(radii, segments, rings, kWhite), m);
    return out;
}

/// A two-sided fan in the plane through the base line along z (x = 0): heights[i] over base
/// points; one strip per gap. Every second strip is marked for the pattern.
struct Fan {
    Mesh mesh;
    std::vector<bool> stripe;  ///< per triangle
};

// heights needs an entry for each base point, and base must run from front to back: the other way
// round, the winding below would face the sides inwards. A base of n points gives n - 1 strips of
// 6 triangles.
Fan SailFan(const std::vector<glm::vec3>& base, const std::vector<float>& heights, float thickness) {
    Fan fan;
    Mesh& m = fan.mesh;
    const engine::Color32 color = engine::ToColor32(kWhite);
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, bool stripe) {
        for (const glm::vec3& p : {a, b, c}) {
            m.positions.push_back(p);
            m.normals.push_back(kUp);
            m.colors.push_back(color);
            m.indices.push_back(static_cast<std::uint32_t>(m.indices.size()));
        }
        fan.stripe.push_back(stripe);
    };
    const glm::vec3 side(thickness * 0.5f, 0.0f, 0.0f);
    for (std::size_t i = 0; i + 1 < base.size(); ++i) {
        const glm::vec3 b0 = base[i], b1 = base[i + 1];
        const glm::vec3 t0 = b0 + kUp * heights[i], t1 = b1 + kUp * heights[i + 1];
        const bool stripe = (i % 2) == 1;
        // Right face (+x) and left face (-x), wound to face outwards; a thin top rim.
        tri(b0 + side, t1 + side, t0 + side, stripe);
        tri(b0 + side, b1 + side, t1 + side, stripe);
        tri(b0 - side, t0 - side, t1 - side, stripe);
        tri(b0 - side, t1 - side, b1 - side, stripe);
        tri(t0 - side, t0 + side, t1 + side, stripe);
        tri(t0 - side, t1 + side, t1 - side, stripe);
    }
    m.MakeFlatShaded();
    return fan;
}

// Floors where a plain cast would cut towards zero: -0.5 gives -1, not 0. With a cast, the cells
// on both sides of zero would merge into one of double size.
int FloorInt(float v) {
    return static_cast<int>(std::floor(v));
}

/// How a shape's triangles get their slots.
enum class Paint {
    Hide,       ///< the plan's hide: belly below, pattern where it falls, skin elsewhere
    Fixed,      ///< the given slot
    JawTop,     ///< mouth on the upper faces, hide below
    SnoutUnder  ///< mouth on the lower faces, hide above
};

// Gathers the parts while the body is laid out. It keeps a reference to the plan, so the plan must
// outlive it.
class Draft {
  public:
    explicit Draft(const BodyPlan& plan) : plan(plan) {}

    // Returns the index that later calls use as part or parent. The pivot is given in model space;
    // parent is -1 for a root.
    int AddPart(std::string name, int parent, const glm::vec3& pivot) {
        parts.push_back(Part{std::move(name), parent, pivot, Mesh{}, {}});
        return static_cast<int>(parts.size() - 1);
    }

    // The reference points into parts and may dangle after the next AddPart, so copy the pivot if
    // it is to be kept.
    const glm::vec3& Pivot(int part) const { return parts[part].pivot; }

    /// Adds a shape given in model space to a part.
    void Add(int part, const Mesh& shape, Paint paint, BodySlot slot = BodySlot::Skin,
             const std::vector<bool>* pattern = nullptr) {
        Part& p = parts[part];
        for (std::size_t t = 0; t < shape.TriangleCount(); ++t) {
            const glm::vec3 a = shape.positions[shape.indices[t * 3]];
            const glm::vec3 b = shape.positions[shape.indices[t * 3 + 1]];
            const glm::vec3 c = shape.positions[shape.indices[t * 3 + 2]];
            // The normal follows from the order of the corners, so a shape must be wound outwards
            // to get the right slots.
            glm::vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            // A triangle without area has no normal; up is used to avoid dividing by zero.
            n = len > 0.0f ? n / len : kUp;
            const glm::vec3 centre = (a + b + c) / 3.0f;
            BodySlot s = slot;
            switch (paint) {
                case Paint::Hide:
                    s = HideSlot(centre, n);
                    break;
                case Paint::Fixed:
                    // pattern, when given, must have an entry for every triangle of the shape.
                    if (pattern != nullptr && (*pattern)[t]) s = BodySlot::Pattern;
                    break;
                case Paint::JawTop:
                    // 0.45 takes in faces tilted up to about 63 degrees from straight up; the rest
                    // of the jaw falls back to the hide.
                    s = n.y > 0.45f ? BodySlot::Mouth : HideSlot(centre, n);
                    break;
                case Paint::SnoutUnder:
                    s = n.y < -0.8f ? BodySlot::Mouth : HideSlot(centre, n);
                    break;
            }
            // The counter runs on across parts, so inserting a shape changes the tint of the
            // triangles added after it.
            const engine::Color32 color = engine::ToColor32(glm::vec4(Shade(s, triangleCounter++), 1.0f));
            for (const glm::vec3& v : {a, b, c}) {
                // Stored relative to the pivot, so that turning the part turns it about its joint.
                p.mesh.positions.push_back(v - p.pivot);
                p.mesh.normals.push_back(n);
                p.mesh.colors.push_back(color);
                p.mesh.indices.push_back(static_cast<std::uint32_t>(p.mesh.indices.size()));
            }
            p.slots.push_back(static_cast<std::uint8_t>(s));
        }
    }

    engine::PartModel Finish(float modelScale) {
        // Centre the body over the origin (left-right and front-back), feet on y = 0.
        engine::Bounds bounds;
        for (const Part& p : parts) {
            for (const glm::vec3& v : p.mesh.positions)
                bounds.Encapsulate(v + p.pivot);
        }
        // Height is left alone, because AddLeg already builds the legs down to y = 0.
        const glm::vec3 shift(-bounds.Center().x, 0.0f, -bounds.Center().z);
        // Dividing by modelScale here means that drawing at that scale restores the planned size;
        // it must not be zero.
        const float k = 1.0f / modelScale;
        engine::PartModel model;
        model.name = plan.model;
        model.modelScale = modelScale;
        for (const Part& p : parts) {
            engine::ModelPart part;
            part.name = p.name;
            part.parent = p.parent;
            // A root takes the centring shift, and children inherit it because their offsets are
            // relative. With a parent pivot at y = 1.5, a child at 0.7 and k = 0.5, the stored y
            // is -0.4.
            part.position = (p.parent >= 0 ? p.pivot - parts[p.parent].pivot : p.pivot + shift) * k;
            part.mesh = p.mesh;
            for (glm::vec3& v : part.mesh.positions)
                v *= k;
            part.slots = p.slots;
            model.parts.push_back(std::move(part));
        }
        return model;
    }

  private:
    // While drafting, pivot is in model space, the mesh is relative to it, and slots has one entry
    // per triangle of the mesh.
    struct Part {
        std::string name;
        int parent;
        glm::vec3 pivot;
        Mesh mesh;
        std::vector<std::uint8_t> slots;
    };

    BodySlot HideSlot(const glm::vec3& c, const glm::vec3& n) const {
        // Tested before the pattern, so undersides take the belly slot under every pattern.
        if (n.y < -0.45f) return BodySlot::Belly;
        const float s = std::max(plan.patternScale, 0.01f);
        switch (plan.pattern) {
            case HidePattern::Plain:
                break;
            case HidePattern::Stripes: {
                // Bands repeat every s along z and lean with height. At s = 0.5 and y = 0, z = 0.6
                // gives 1.2, whose fraction 0.2 is in the stripe; z = 0.7 gives 1.4 and is not.
                const float band = c.z / s + 0.35f * c.y / s;
                if (n.y > -0.15f && band - std::floor(band) < 0.32f) return BodySlot::Pattern;
                break;
            }
            case HidePattern::Spots: {
                const glm::vec3 q = c / s;
                // Space is cut into cubes of side s with one spot in each. The hash depends on the
                // cube alone, so triangles in the same cube agree on where the spot is.
                const int cx = FloorInt(q.x), cy = FloorInt(q.y), cz = FloorInt(q.z);
                const std::uint32_t h = engine::MixBits32(engine::GridCellHash(cx, cy, cz));
                // A MixBitsUnit value of 0.5 puts the spot in the middle of its cube on that axis.
                // Adding 1 and 2 to h gives the other axes inputs of their own.
                const glm::vec3 spot(static_cast<float>(cx) + 0.25f + 0.5f * engine::MixBitsUnit(h),
                                     static_cast<float>(cy) + 0.25f + 0.5f * engine::MixBitsUnit(h + 1),
                                     static_cast<float>(cz) + 0.25f + 0.5f * engine::MixBitsUnit(h + 2));
                // Only the triangle's own cube is checked, so a spot ends at the cube's wall.
                if (n.y > -0.2f && glm::length(q - spot) < 0.36f) return BodySlot::Pattern;
                break;
            }
            case HidePattern::Saddle:
                if (n.y > 0.55f) return BodySlot::Pattern;
                break;
        }
        return BodySlot::Skin;
    }

    glm::vec3 Shade(BodySlot slot, std::uint32_t index) const {
        const BodyPalette& pal = plan.palette;
        glm::vec3 base = pal.skin;
        switch (slot) {
            case BodySlot::Skin:
                base = pal.skin;
                break;
            case BodySlot::Belly:
                base = pal.belly;
                break;
            case BodySlot::Pattern:
                base = pal.pattern;
                break;
            case BodySlot::Accent:
                base = pal.accent;
                break;
            case BodySlot::Horn:
                base = pal.horn;
                break;
            // Returns before the variation below, so eye facets share one exact colour.
            case BodySlot::Eye:
                return pal.eye;
            case BodySlot::Mouth:
                base = pal.mouth;
                break;
        }
        // A little variation per facet: the low-poly look.
        const float jitter = 0.94f + 0.12f * engine::MixBitsUnit(index * 2654435761U + 17U);
        return glm::clamp(base * jitter, glm::vec3(0.0f), glm::vec3(1.0f));
    }

    const BodyPlan& plan;
    std::vector<Part> parts;
    std::uint32_t triangleCounter = 0;
};

/// Points of a torso-relative position (fractions of the half sizes), after the torso's pitch.
glm::vec3 OnTorso(const BodyPlan& plan, const glm::vec3& centre, const glm::vec3& fraction) {
    // A fraction of 1 reaches the end of a half axis. Size (1, 1, 2) with fraction (0, 0.25, 0.82)
    // gives (0, 0.125, 0.82) before the pitch.
    const glm::vec3 half = plan.torsoSize * 0.5f;
    const glm::vec3 local = fraction * half;
    const glm::mat4 pitch = glm::rotate(glm::mat4(1.0f), Rad(-plan.torsoPitch), kRight);
    return centre + glm::vec3(pitch * glm::vec4(local, 0.0f));
}

struct LegSpec {
    const char* suffix;
    glm::vec3 joint;
    float radius;
    float side;  ///< -1 left, +1 right
};

void AddLeg(Draft& d, const BodyPlan& plan, int torso, const LegSpec& leg) {
    // The ground is y = 0, so the joint's height is also the drop the leg has to cover.
    const float height = leg.joint.y;
    const float thighLength = height * 0.5f;
    const float sprawl = Rad(plan.sprawl);
    const float knee = Rad(plan.kneeForward);
    // Sprawl moves the knee outwards, kneeForward moves it ahead. With no sprawl, a 30 degree knee
    // and a joint at height 1, the knee is 0.433 lower and 0.25 ahead.
    const glm::vec3 kneePos =
        leg.joint + glm::vec3(leg.side * std::sin(sprawl) * thighLength,
                              -std::cos(sprawl) * std::cos(knee) * thighLength, std::sin(knee) * thighLength);
    const float footHeight = std::max(leg.radius * 0.45f, 0.01f);
    // z is taken from the joint, not the knee, which brings the foot back under the body; on
    // bipeds it sits a little further back.
    const glm::vec3 ankle(kneePos.x + leg.side * leg.radius * 0.3f, footHeight,
                          leg.joint.z - (plan.biped ? 0.1f * thighLength : 0.0f));
    const int thigh = d.AddPart(std::string("thigh_") + leg.suffix, torso, leg.joint);
    // A heavy haunch on bipeds, a plain upper leg on the others.
    if (plan.biped)
        d.Add(thigh,
              Blob(glm::mix(leg.joint, kneePos, 0.4f),
                   glm::vec3(leg.radius * 1.1f, thighLength * 0.6f, leg.radius * 1.5f), 0.0f, 7, 5),
              Paint::Hide);
    d.Add(thigh, Limb(leg.joint, kneePos, leg.radius, leg.radius * 0.8f), Paint::Hide);
    const int shin = d.AddPart(std::string("shin_") + leg.suffix, thigh, kneePos);
    d.Add(shin, Limb(kneePos, ankle, leg.radius * 0.75f, leg.radius * 0.55f), Paint::Hide);
    // Foot and toes.
    const float footLength = plan.footLength;
    // The foot is added to the shin and has no joint of its own. Its centre is 0.55 of footHeight
    // above the ground, a little less than its half height of 0.6.
    const glm::vec3 footCentre = ankle + glm::vec3(0.0f, -footHeight * 0.45f, footLength * 0.35f);
    d.Add(shin,
          Blob(footCentre, glm::vec3(leg.radius * 0.8f, footHeight * 0.6f, footLength * 0.55f), 0.0f, 6, 4),
          Paint::Hide);
    const int toes = plan.biped ? 3 : 3;
    for (int t = 0; t < toes; ++t) {
        const float spread = (static_cast<float>(t) - 1.0f) * leg.radius * 0.55f;
        const glm::vec3 base = footCentre + glm::vec3(spread, 0.0f, footLength * 0.45f);
        d.Add(shin,
              Spike(base, base + glm::vec3(spread * 0.2f, -footHeight * 0.3f, footLength * 0.3f),
                    leg.radius * 0.16f, 4),
              Paint::Fixed, BodySlot::Horn);
    }
    if (plan.sickleClaws) {
        const int claw = d.AddPart(std::string("claw_") + leg.suffix, shin, ankle);
        const glm::vec3 base =
            footCentre + glm::vec3(-leg.side * leg.radius * 0.4f, footHeight * 0.4f, footLength * 0.15f);
        const glm::vec3 mid = base + glm::vec3(0.0f, footHeight * 1.6f, footLength * 0.25f);
        d.Add(claw, Limb(base, mid, leg.radius * 0.18f, leg.radius * 0.14f, 4), Paint::Fixed, BodySlot::Horn);
        d.Add(
            claw,
            Spike(mid, mid + glm::vec3(0.0f, -footHeight * 0.2f, footLength * 0.45f), leg.radius * 0.14f, 4),
            Paint::Fixed, BodySlot::Horn);
    }
}

void AddArm(Draft& d, const BodyPlan& plan, int torso, const glm::vec3& shoulder, const char* suffix,
            float side) {
    const float a = plan.armLength;
    // For an arm length of 1 the elbow is 0.35 below and 0.3 ahead of the shoulder, and the hand
    // 0.4 below and 0.8 ahead, so the forearm is nearly level.
    const glm::vec3 elbow = shoulder + glm::vec3(side * a * 0.1f, -a * 0.35f, a * 0.3f);
    const glm::vec3 hand = elbow + glm::vec3(side * a * 0.05f, -a * 0.05f, a * 0.5f);
    const int arm = d.AddPart(std::string("arm_") + suffix, torso, shoulder);
    d.Add(arm, Limb(shoulder, elbow, plan.armRadius, plan.armRadius * 0.8f, 5), Paint::Hide);
    const int fore = d.AddPart(std::string("forearm_") + suffix, arm, elbow);
    d.Add(fore, Limb(elbow, hand, plan.armRadius * 0.8f, plan.armRadius * 0.6f, 5), Paint::Hide);
    for (int c = 0; c < 2; ++c) {
        const glm::vec3 base = hand + glm::vec3((static_cast<float>(c) - 0.5f) * plan.armRadius, 0.0f, 0.0f);
        d.Add(fore, Spike(base, base + glm::vec3(0.0f, -a * 0.12f, a * 0.15f), plan.armRadius * 0.3f, 4),
              Paint::Fixed, BodySlot::Horn);
    }
}

void AddHead(Draft& d, const BodyPlan& plan, int parent, const glm::vec3& joint, float basePitch) {
    const glm::vec3 hs = plan.headSize;
    const glm::vec3 ss = plan.snoutSize;
    const float pitch = basePitch + plan.headPitch;
    const glm::vec3 dir = Ahead(pitch);
    // dir, up and kRight form the head's own axes. The offsets below are built from them, so
    // headPitch tilts the features along with the skull. The cross order matters: reversed, up
    // would point down.
    const glm::vec3 up = glm::normalize(glm::cross(dir, kRight));
    const int head = d.AddPart("head", parent, joint);
    const glm::vec3 cranium = joint + dir * (hs.z * 0.35f) + up * (hs.y * 0.08f);
    d.Add(head, Blob(cranium, hs * 0.5f, pitch, 8, 6), Paint::Hide);
    const glm::vec3 snoutFrom = cranium + dir * (hs.z * 0.2f) - up * (hs.y * 0.05f);
    const glm::vec3 snoutTip = cranium + dir * (hs.z * 0.45f + ss.z) - up * (hs.y * 0.1f);
    const float snoutR = ss.y * 0.5f;
    // The limb radius comes from the snout's height and the x factor turns it into the width: 0.3
    // wide and 0.2 high gives radius 0.1 times 1.5. ss.y must not be zero.
    d.Add(head, Limb(snoutFrom, snoutTip, snoutR, snoutR * 0.75f, 6, {ss.x / ss.y, 1.0f}), Paint::SnoutUnder);
    // Eyes high on the sides of the cranium, nostrils at the tip.
    for (float side : {-1.0f, 1.0f}) {
        const glm::vec3 eye =
            cranium + dir * (hs.z * 0.22f) + up * (hs.y * 0.2f) + kRight * (side * hs.x * 0.4f);
        d.Add(head, Blob(eye, glm::vec3(hs.y * 0.11f, hs.y * 0.13f, hs.y * 0.13f), 0.0f, 6, 4), Paint::Fixed,
              BodySlot::Eye);
        // A brow ridge over each eye.
        d.Add(head,
              Blob(eye + up * (hs.y * 0.12f) + dir * (hs.y * 0.02f),
                   glm::vec3(hs.y * 0.12f, hs.y * 0.06f, hs.y * 0.2f), pitch, 5, 3),
              Paint::Hide);
    }
    // The jaw hinges under the back of the cranium.
    const glm::vec3 hinge = cranium - dir * (hs.z * 0.15f) - up * (hs.y * 0.22f);
    // A child of the head with its pivot at the hinge, so turning this part opens the mouth.
    const int jaw = d.AddPart("jaw", head, hinge);
    const glm::vec3 jawTip = snoutTip - dir * (ss.z * 0.08f) - up * (ss.y * 0.45f);
    const float jawR = ss.y * 0.3f;
    d.Add(jaw, Limb(hinge, jawTip, jawR * 1.2f, jawR * 0.8f, 6, {ss.x * 0.9f / (ss.y * 0.6f), 1.0f}),
          Paint::JawTop);
    if (plan.teeth) {
        // At least 4, which also keeps count - 1 from being zero below. A snout 0.5 long and 0.2
        // wide gets 0.5 / 0.044, cut to 11.
        const int count = std::max(4, static_cast<int>(ss.z / (ss.x * 0.22f)));
        for (int i = 0; i < count; ++i) {
            const float u = 0.15f + 0.8f * static_cast<float>(i) / static_cast<float>(count - 1);
            for (float side : {-1.0f, 1.0f}) {
                // Upper teeth go on the head and lower ones on the jaw, so they part when the jaw
                // turns. The factor with u brings the rows together towards the tip.
                const glm::vec3 top = glm::mix(snoutFrom, snoutTip, u) +
                                      kRight * (side * ss.x * 0.38f * (1.0f - 0.3f * u)) -
                                      up * (snoutR * 0.7f);
                d.Add(head, Spike(top, top - up * (ss.y * 0.28f), ss.y * 0.07f, 3), Paint::Fixed,
                      BodySlot::Horn);
                const glm::vec3 bottom = glm::mix(hinge, jawTip, 0.3f + 0.65f * u) +
                                         kRight * (side * ss.x * 0.32f * (1.0f - 0.3f * u)) +
                                         up * (jawR * 0.6f);
                d.Add(jaw, Spike(bottom, bottom + up * (ss.y * 0.22f), ss.y * 0.06f, 3), Paint::Fixed,
                      BodySlot::Horn);
            }
        }
    }
    if (plan.beak) {
        // Only the upper half is in this part; the lower half joins the jaw and moves with it.
        const int beak = d.AddPart("beak", head, snoutTip);
        d.Add(beak,
              Spike(snoutTip - dir * (ss.z * 0.2f), snoutTip + dir * (ss.z * 0.35f) - up * (ss.y * 0.25f),
                    snoutR * 0.9f, 5),
              Paint::Fixed, BodySlot::Horn);
        d.Add(jaw, Spike(jawTip - dir * (ss.z * 0.2f), jawTip + dir * (ss.z * 0.25f), jawR * 0.9f, 5),
              Paint::Fixed, BodySlot::Horn);
    }
    if (plan.tongue) {
        const int tongue = d.AddPart("tongue", jaw, jawTip);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 from = jawTip + up * (jawR * 0.4f);
            d.Add(tongue,
                  Limb(from, from + dir * (ss.z * 0.45f) + kRight * (side * ss.x * 0.12f), ss.x * 0.05f,
                       ss.x * 0.03f, 4),
                  Paint::Fixed, BodySlot::Mouth);
        }
    }
    if (plan.browHorns) {
        const int horns = d.AddPart("horns", head, cranium);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 base =
                cranium + dir * (hs.z * 0.18f) + up * (hs.y * 0.38f) + kRight * (side * hs.x * 0.3f);
            d.Add(horns,
                  Spike(base,
                        base + up * (hs.y * 0.75f) + kRight * (side * hs.x * 0.45f) - dir * (hs.z * 0.05f),
                        hs.x * 0.12f, 6),
                  Paint::Fixed, BodySlot::Horn);
        }
    }
    if (plan.threeHorns) {
        const int horns = d.AddPart("horns", head, cranium);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 base =
                cranium + dir * (hs.z * 0.2f) + up * (hs.y * 0.35f) + kRight * (side * hs.x * 0.25f);
            d.Add(horns,
                  Spike(base,
                        base + dir * (hs.z * 0.95f) + up * (hs.y * 0.55f) + kRight * (side * hs.x * 0.08f),
                        hs.x * 0.1f, 6),
                  Paint::Fixed, BodySlot::Horn);
        }
        const glm::vec3 nose = glm::mix(snoutFrom, snoutTip, 0.7f) + up * (snoutR * 0.8f);
        d.Add(horns, Spike(nose, nose + up * (hs.y * 0.45f) + dir * (ss.z * 0.1f), hs.x * 0.09f, 5),
              Paint::Fixed, BodySlot::Horn);
    }
    if (plan.frill) {
        // A scalloped shield rising behind the cranium, leaning back.
        const int frill = d.AddPart("frill", head, cranium);
        const glm::vec3 centre = cranium - dir * (hs.z * 0.3f) + up * (hs.y * 0.25f);
        const float radius = hs.y * 1.25f;
        const glm::vec3 planeUp = glm::normalize(up * 0.75f - dir * 0.65f);
        const int teeth = 14;
        for (int i = 0; i < teeth; ++i) {
            // The wedges sweep from -18 to 198 degrees, a little past a half circle on both sides.
            const float a0 = glm::pi<float>() * (-0.1f + 1.2f * static_cast<float>(i) / teeth);
            const float a1 = glm::pi<float>() * (-0.1f + 1.2f * static_cast<float>(i + 1) / teeth);
            // Each wedge ends at the radius where the next one starts: wedge 0 goes from full to
            // 0.88, wedge 1 from 0.88 to full. This gives the scalloped edge without steps.
            const float r0 = (i % 2 == 0) ? radius : radius * 0.88f;
            const float r1 = (i % 2 == 0) ? radius * 0.88f : radius;
            const glm::vec3 e0 = centre + (kRight * std::cos(a0) + planeUp * std::sin(a0)) * r0;
            const glm::vec3 e1 = centre + (kRight * std::cos(a1) + planeUp * std::sin(a1)) * r1;
            const glm::vec3 thick = glm::normalize(glm::cross(kRight, planeUp)) * (hs.y * 0.05f);
            Mesh wedge;
            const engine::Color32 white = engine::ToColor32(kWhite);
            auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
                for (const glm::vec3& p : {a, b, c}) {
                    wedge.positions.push_back(p);
                    wedge.normals.push_back(kUp);
                    wedge.colors.push_back(white);
                    wedge.indices.push_back(static_cast<std::uint32_t>(wedge.indices.size()));
                }
            };
            tri(centre + thick, e0 + thick, e1 + thick);
            tri(centre - thick, e1 - thick, e0 - thick);
            tri(e0 - thick, e1 + thick, e0 + thick);
            tri(e0 - thick, e1 - thick, e1 + thick);
            std::vector<bool> pattern(wedge.TriangleCount(), i % 3 == 1);
            d.Add(frill, wedge, Paint::Fixed, BodySlot::Accent, &pattern);
        }
    }
    if (plan.crest) {
        // Feathers swept back over the head.
        const int crest = d.AddPart("crest", head, cranium);
        for (int i = 0; i < 4; ++i) {
            const float u = static_cast<float>(i) / 3.0f;
            const glm::vec3 base = cranium + up * (hs.y * 0.4f) - dir * (hs.z * (0.1f + 0.35f * u));
            const glm::vec3 tip = base + up * (hs.y * (0.9f - 0.3f * u)) - dir * (hs.z * (0.55f + 0.2f * u));
            // The 0.35 narrows the section sideways, leaving a thin upright blade.
            d.Add(crest, Limb(base, tip, hs.x * 0.12f, hs.x * 0.05f, 4, {0.35f, 1.0f}), Paint::Fixed,
                  i % 2 == 0 ? BodySlot::Accent : BodySlot::Pattern);
        }
    }
}

}  // namespace

engine::PartModel BuildBody(const BodyPlan& plan, float modelScale) {
    Draft d(plan);
    // The root's pivot. The torso turns about the hips, while its shape is centred torsoForward
    // ahead of them.
    const glm::vec3 hip(0.0f, plan.hipHeight, 0.0f);
    const glm::vec3 ts = plan.torsoSize;
    const int torso = d.AddPart("torso", -1, hip);
    const glm::vec3 centre = hip + glm::vec3(0.0f, 0.0f, plan.torsoForward);
    d.Add(torso, Blob(centre, ts * 0.5f, plan.torsoPitch, 10, 7), Paint::Hide);
    // Hips: a rounder mass over the back legs.
    d.Add(torso,
          Blob(hip + glm::vec3(0.0f, ts.y * 0.05f, 0.0f), glm::vec3(ts.x * 0.45f, ts.y * 0.42f, ts.z * 0.25f),
               plan.torsoPitch, 8, 5),
          Paint::Hide);

    // Neck and head.
    glm::vec3 neckPoint = OnTorso(plan, centre, {0.0f, 0.25f, 0.82f});
    int neckParent = torso;
    // With no segments the loop is skipped and the head hangs directly on the torso.
    for (int i = 0; i < plan.neckSegments; ++i) {
        // A single segment would divide by zero, so it takes neckRiseStart.
        const float u =
            plan.neckSegments > 1 ? static_cast<float>(i) / static_cast<float>(plan.neckSegments - 1) : 0.0f;
        const float rise = glm::mix(plan.neckRiseStart, plan.neckRiseEnd, u);
        const float length = plan.neckLength / static_cast<float>(plan.neckSegments);
        const glm::vec3 next = neckPoint + Ahead(rise) * length;
        // The radius falls to 70 per cent over the whole neck; with 3 segments the steps are 1,
        // 0.9, 0.8 and 0.7 of neckRadius.
        const float r0 = plan.neckRadius * (1.0f - 0.3f * static_cast<float>(i) / plan.neckSegments);
        const float r1 = plan.neckRadius * (1.0f - 0.3f * static_cast<float>(i + 1) / plan.neckSegments);
        const int neck = d.AddPart("neck" + std::to_string(i + 1), neckParent, neckPoint);
        // Starts 0.6 of a radius early to sink into the piece before it; the first segment is
        // widened where it leaves the torso.
        d.Add(neck, Limb(neckPoint - Ahead(rise) * (r0 * 0.6f), next, r0 * (i == 0 ? 1.25f : 1.0f), r1),
              Paint::Hide);
        neckPoint = next;
        neckParent = neck;
    }
    // The base pitch is 0, so the head is angled by headPitch alone, however steep the neck is.
    AddHead(d, plan, neckParent, neckPoint, 0.0f);

    // Tail.
    glm::vec3 tailPoint = OnTorso(plan, centre, {0.0f, 0.15f, -0.85f});
    int tailParent = torso;
    int lastTail = torso;
    for (int i = 0; i < plan.tailSegments; ++i) {
        const float u0 = static_cast<float>(i) / plan.tailSegments;
        const float u1 = static_cast<float>(i + 1) / plan.tailSegments;
        // Each segment points tailDroop lower than the last: a rise of 10 and a droop of 5 give
        // 10, 5, 0 and -5 degrees.
        const float pitch = plan.tailRise - plan.tailDroop * static_cast<float>(i);
        const float length = plan.tailLength / plan.tailSegments;
        const glm::vec3 next = tailPoint + Behind(pitch) * length;
        const float r0 = glm::mix(plan.tailRadius, plan.tailTipRadius, u0);
        const float r1 = glm::mix(plan.tailRadius, plan.tailTipRadius, u1);
        const int tail = d.AddPart("tail" + std::to_string(i + 1), tailParent, tailPoint);
        // tailFlatten acts on the height of the section, because that axis leans upwards on a tail
        // that is not vertical.
        d.Add(tail, Limb(tailPoint - Behind(pitch) * (r0 * 0.5f), next, r0, r1, 6, {1.0f, plan.tailFlatten}),
              Paint::Hide);
        if (plan.backArmour) {
            // A double ridge of scutes down the tail.
            for (float side : {-1.0f, 1.0f}) {
                for (int k = 0; k < 2; ++k) {
                    const glm::vec3 base = glm::mix(tailPoint, next, 0.25f + 0.5f * k) +
                                           kUp * (r0 * 0.75f * plan.tailFlatten) +
                                           kRight * (side * r0 * 0.35f);
                    d.Add(tail, Spike(base, base + kUp * (r0 * 0.6f), r0 * 0.25f, 4), Paint::Fixed,
                          BodySlot::Accent);
                }
            }
        }
        tailPoint = next;
        tailParent = tail;
        lastTail = tail;
    }
    const float tipRadius = plan.tailTipRadius;
    const glm::vec3 tailTip = tailPoint;
    if (plan.tailSpikes) {
        // Shares the pivot of the last tail part, so its offset is zero and it swings with that
        // part.
        const int spikes = d.AddPart("spikes", lastTail, d.Pivot(lastTail));
        for (int k = 0; k < 2; ++k) {
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec3 base =
                    tailTip + glm::vec3(0.0f, tipRadius * 0.5f,
                                        0.25f * plan.tailLength / plan.tailSegments * (k + 0.5f));
                const glm::vec3 tip = base + glm::vec3(side * 0.45f, 0.3f, -0.25f) * (plan.tailLength * 0.3f);
                d.Add(spikes, Spike(base, tip, tipRadius * 1.5f, 5), Paint::Fixed, BodySlot::Horn);
            }
        }
    }
    if (plan.tailClub) {
        const int club = d.AddPart("club", lastTail, d.Pivot(lastTail));
        const float r = plan.tailRadius * 1.1f;
        d.Add(club, Blob(tailTip, glm::vec3(r * 1.4f, r * 0.75f, r * 1.1f), 0.0f, 8, 5), Paint::Fixed,
              BodySlot::Accent);
        for (float side : {-1.0f, 1.0f})
            d.Add(club,
                  Blob(tailTip + glm::vec3(side * r * 0.9f, 0.0f, -r * 0.2f),
                       glm::vec3(r * 0.7f, r * 0.55f, r * 0.8f), 0.0f, 6, 4),
                  Paint::Fixed, BodySlot::Accent);
    }

    // Legs and arms.
    if (plan.biped) {
        AddLeg(d, plan, torso, {"l", hip + glm::vec3(-plan.legSpread, 0.0f, 0.0f), plan.legRadius, -1.0f});
        AddLeg(d, plan, torso, {"r", hip + glm::vec3(plan.legSpread, 0.0f, 0.0f), plan.legRadius, 1.0f});
        if (plan.armLength > 0.0f) {
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec3 shoulder = OnTorso(plan, centre, {side * 0.55f, -0.35f, 0.62f});
                AddArm(d, plan, torso, shoulder, side < 0.0f ? "l" : "r", side);
            }
        }
    } else {
        const glm::vec3 front = OnTorso(plan, centre, {0.0f, 0.0f, 0.62f});
        // Only z is taken from the torso. The height comes from shoulderHeight, because AddLeg
        // builds the leg down from its joint's y.
        const glm::vec3 shoulder(0.0f, plan.shoulderHeight, front.z);
        for (float side : {-1.0f, 1.0f}) {
            const char* s = side < 0.0f ? "l" : "r";
            AddLeg(d, plan, torso,
                   {side < 0.0f ? "bl" : "br", hip + glm::vec3(side * plan.legSpread, 0.0f, 0.0f),
                    plan.legRadius, side});
            AddLeg(d, plan, torso,
                   {side < 0.0f ? "fl" : "fr", shoulder + glm::vec3(side * plan.legSpread * 0.9f, 0.0f, 0.0f),
                    plan.frontLegRadius, side});
            (void)s;
        }
    }

    // Back features.
    if (plan.shell) {
        const int shell = d.AddPart("shell", torso, centre);
        const glm::vec3 r(ts.x * 0.62f, ts.y * 1.05f, ts.z * 0.62f);
        const glm::vec3 base = centre - glm::vec3(0.0f, ts.y * 0.12f, 0.0f);
        // A quarter circle of radius 1 from rim to top; Lathe's cross factors widen it to r.x and
        // r.z. For k = 2 the ring is at 0.707 of both radius and height.
        std::vector<glm::vec2> dome;
        for (int k = 0; k <= 4; ++k) {
            const float a = glm::half_pi<float>() * static_cast<float>(k) / 4.0f;
            dome.push_back({std::cos(a), std::sin(a) * r.y});
        }
        // The cosine of a rounded half pi need not be exactly 0. A true zero makes Lathe end in a
        // point, with no cap or sliver triangles.
        dome.back().x = 0.0f;
        Mesh m;
        m.Append(Lathe(dome, 8, {r.x, r.z}), glm::translate(glm::mat4(1.0f), base));
        // Scutes: alternate facets take the pattern colour.
        std::vector<bool> scutes(m.TriangleCount());
        for (std::size_t t = 0; t < scutes.size(); ++t)
            scutes[t] = ((t / 2) % 8 + (t / 16)) % 2 == 0;
        d.Add(shell, m, Paint::Fixed, BodySlot::Accent, &scutes);
        // The rim.
        d.Add(shell, Blob(base, glm::vec3(r.x * 1.05f, ts.y * 0.12f, r.z * 1.05f), 0.0f, 10, 3), Paint::Fixed,
              BodySlot::Pattern);
    }
    if (plan.plates) {
        const int plates = d.AddPart("plates", torso, hip);
        const int count = 11;
        for (int i = 0; i < count; ++i) {
            const float u = static_cast<float>(i) / (count - 1);
            const glm::vec3 at = OnTorso(plan, centre, {0.0f, 0.88f, glm::mix(0.9f, -1.15f, u)});
            // The sine goes from 0.454 at both ends to 1 in the middle, so h ranges from about 0.6
            // to 0.9 of the torso height.
            const float h = ts.y * (0.35f + 0.55f * std::sin(glm::pi<float>() * (0.15f + 0.7f * u)));
            const float side = (i % 2 == 0) ? -1.0f : 1.0f;
            d.Add(plates,
                  Blob(at + glm::vec3(side * ts.x * 0.08f, h * 0.25f, 0.0f),
                       glm::vec3(ts.x * 0.03f, h * 0.6f, h * 0.36f), 0.0f, 4, 2, 0.0f, side * 8.0f),
                  Paint::Fixed, BodySlot::Accent);
        }
    }
    if (plan.sail) {
        const int sail = d.AddPart("sail", torso, hip);
        std::vector<glm::vec3> base;
        std::vector<float> heights;
        // 13 points make 12 strips, listed front to back as SailFan's winding needs.
        const int n = 12;
        for (int i = 0; i <= n; ++i) {
            const float u = static_cast<float>(i) / n;
            base.push_back(OnTorso(plan, centre, {0.0f, 0.75f, glm::mix(0.8f, -0.95f, u)}));
            // The sine stays above zero, so the power is defined. The ends stand at about 0.31 of
            // sailHeight and the middle at its full value; the exponent below 1 fills out the
            // curve between.
            heights.push_back(plan.sailHeight *
                              std::pow(std::sin(glm::pi<float>() * (0.06f + 0.88f * u)), 0.7f));
        }
        Fan fan = SailFan(base, heights, ts.x * 0.05f);
        d.Add(sail, fan.mesh, Paint::Fixed, BodySlot::Accent, &fan.stripe);
    }
    if (plan.backArmour) {
        const int armour = d.AddPart("armour", torso, hip);
        for (int i = 0; i < 8; ++i) {
            const float z = glm::mix(0.8f, -0.9f, static_cast<float>(i) / 7.0f);
            for (float col : {-0.45f, -0.15f, 0.15f, 0.45f}) {
                // The height drops away from the spine, 0.825 of the half size for the inner
                // columns and 0.675 for the outer, to follow the round back.
                const glm::vec3 at = OnTorso(plan, centre, {col, 0.9f - std::fabs(col) * 0.5f, z});
                d.Add(armour, Blob(at, glm::vec3(ts.x * 0.08f, ts.y * 0.1f, ts.z * 0.045f), 0.0f, 4, 2),
                      Paint::Fixed, BodySlot::Accent);
            }
        }
    }
    if (plan.wideArmour) {
        const int armour = d.AddPart("armour", torso, hip);
        d.Add(armour,
              Blob(centre + glm::vec3(0.0f, ts.y * 0.12f, 0.0f),
                   glm::vec3(ts.x * 0.58f, ts.y * 0.45f, ts.z * 0.52f), plan.torsoPitch, 10, 6),
              Paint::Fixed, BodySlot::Accent);
        // Knobs in rows over the back and spikes along the flanks.
        for (int i = 0; i < 6; ++i) {
            const float z = glm::mix(0.75f, -0.75f, static_cast<float>(i) / 5.0f);
            for (float col : {-0.6f, -0.2f, 0.2f, 0.6f}) {
                const glm::vec3 at = OnTorso(plan, centre, {col * 1.05f, 1.02f - std::fabs(col) * 0.45f, z});
                d.Add(armour, Spike(at, at + kUp * (ts.y * 0.14f), ts.x * 0.05f, 4), Paint::Fixed,
                      BodySlot::Horn);
            }
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec3 at = OnTorso(plan, centre, {side * 1.12f, 0.1f, z});
                d.Add(armour,
                      Spike(at, at + glm::vec3(side * ts.x * 0.22f, ts.y * 0.05f, 0.0f), ts.x * 0.055f, 4),
                      Paint::Fixed, BodySlot::Horn);
            }
        }
    }
    // Must come last, since centring measures all the parts added before it.
    return d.Finish(modelScale);
}

}  // namespace bodies
