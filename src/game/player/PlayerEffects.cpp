/*
 * Works out where on a body an effect belongs and hands it to the particle pool with an anchor
 * object as parent. PlayOnBody maps the effect's name to a spot, places that spot's anchor and
 * calls Play. Spots are computed in the body's local frame, from the model's parts when it wears a
 * built one and from nominal points otherwise. The anchors are children of the body, so effects
 * parented to them travel with it.
 */
#include "game/player/PlayerEffects.h"

#include "engine/geometry/Mesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "game/core/GamePSParam.h"
#include "game/core/GamePSPool.h"
#include "game/player/BodyModel.h"
#include "game/player/SelfAnimal.h"

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <string>

namespace game {

namespace {

// Where the spots are on a body of kReferenceHeight standing on y = 0 and facing +Z, in metres
// (the generated tyrannosaur's), for a body that wears no generated model.
const glm::vec3 kNominalMouth{0.0f, 1.7f, 2.0f};
const glm::vec3 kNominalFeet{0.0f, 0.0f, 0.1f};

// A model that is present but not yet built counts as none, so callers get either a usable model
// or null.
const BodyModel* WornBody(engine::GameObject& body) {
    const BodyModel* model = body.GetComponent<BodyModel>();
    return model != nullptr && model->IsBuilt() ? model : nullptr;
}

/// The box round the parts whose names pass the test, as they stand now, in the body's frame.
template <typename Pick>
engine::Bounds PartsBox(engine::GameObject& body, const BodyModel& model, Pick pick) {
    engine::Bounds box;
    // Part vertices go from part space to world space and then into the body's frame, so the box
    // follows the current pose but not the body's own place or turn.
    const glm::mat4 toBody = glm::inverse(body.GetTransform().LocalToWorldMatrix());
    for (const engine::ModelPart& part : model.Model()->parts) {
        if (!pick(std::string_view(part.name))) continue;
        const engine::GameObject* object = model.PartObject(part.name);
        const engine::Mesh* mesh = model.PartMesh(part.name);
        // Parts without an object or mesh add nothing. If no part contributes, the box stays empty
        // and the caller has to test for that.
        if (object == nullptr || mesh == nullptr) continue;
        const glm::mat4 m = toBody * object->GetTransform().LocalToWorldMatrix();
        for (const glm::vec3& p : mesh->positions)
            box.Encapsulate(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
    return box;
}

// Declared ahead because the two functions call each other. The recursion ends since
// LocalWaterSpot asks for Feet, which does not lead back to it.
glm::vec3 LocalSpot(engine::GameObject& body, EffectSpot spot);

/// The feet raised to the water's surface over them, when they stand in water.
glm::vec3 LocalWaterSpot(engine::GameObject& body) {
    const glm::vec3 feet = LocalSpot(body, EffectSpot::Feet);
    const engine::Transform& t = body.GetTransform();
    // The ray starts one body height above the feet and ends at them. With feet at y = 1 and
    // height 2.5 it runs from 3.5 down to 1, so a surface at 2 is found. Dry ground, or water
    // deeper than the body is tall, gives the feet.
    const glm::vec3 from = t.TransformPoint(feet) + glm::vec3(0.0f, PlayerEffects::BodyHeight(body), 0.0f);
    engine::RaycastHit hit;
    if (!engine::World::Get().Physics().Raycast(from, {0.0f, -1.0f, 0.0f}, PlayerEffects::BodyHeight(body),
                                                1u << SelfAnimal::kWaterLayer, &hit))
        return feet;
    // Keeps the feet's x and z and takes just the height from the hit, then returns to the body's
    // frame.
    return t.InverseTransformPoint({from.x, hit.point.y, from.z});
}

/// The spot in the body's own frame (model units).
glm::vec3 LocalSpot(engine::GameObject& body, EffectSpot spot) {
    if (spot == EffectSpot::Water) return LocalWaterSpot(body);
    if (const BodyModel* model = WornBody(body)) {
        if (spot == EffectSpot::Mouth) {
            // Where the jaws meet: the front of the head and jaw, half-way up them.
            const engine::Bounds jaws = PartsBox(body, *model, [](std::string_view name) {
                return name == "head" || name == "jaw" || name == "beak";
            });
            // Falls through to the whole-model box below when no part has one of these names.
            if (!jaws.IsEmpty()) return {jaws.Center().x, jaws.Center().y, jaws.max.z};
        } else {
            const engine::Bounds feet =
                PartsBox(body, *model, [](std::string_view name) { return name.starts_with("shin_"); });
            // Centred between the shins, at their lowest point.
            if (!feet.IsEmpty()) return {feet.Center().x, feet.min.y, feet.Center().z};
        }
        // A model without the named parts still gets a spot: the mouth at the front and 80% of the
        // top height, so a top of 2.5 gives 2.0.
        const engine::Bounds all = model->Model()->ComputeBounds();
        if (!all.IsEmpty())
            return spot == EffectSpot::Mouth ? glm::vec3(all.Center().x, all.max.y * 0.8f, all.max.z)
                                             : glm::vec3(all.Center().x, all.min.y, all.Center().z);
    }
    // The nominal points are in metres, while the result is scaled again by the body. At scale 2
    // the mouth height 1.7 becomes 0.85 locally and 1.7 in the world. The floor keeps a zero scale
    // from dividing by zero.
    const glm::vec3 scale = glm::max(body.GetTransform().LossyScale(), glm::vec3(1e-4f));
    return (spot == EffectSpot::Mouth ? kNominalMouth : kNominalFeet) / scale;
}

}  // namespace

void PlayerEffects::Play(std::string_view name, float recycleTime, engine::GameObject* parent) {
    // Raised before the pool is checked, so listeners hear of the effect even when no pool exists
    // to show it.
    Instance().Played.Invoke(name, recycleTime);
    if (GamePSPool::Instance() != nullptr)
        GamePSPool::Instance()->PlayPS(GamePSParam(std::string(name), recycleTime, parent));
}

void PlayerEffects::PlayOnBody(std::string_view name, float recycleTime, engine::GameObject& body) {
    Play(name, recycleTime, &PlaceAnchor(body, SpotOf(name)));
}

bool PlayerEffects::TryRecycle(std::string_view name) {
    return GamePSPool::Instance() != nullptr && GamePSPool::Instance()->TryRecycle(name);
}

EffectSpot PlayerEffects::SpotOf(std::string_view name) {
    if (name == "TX_Hit_Self" || name == "TX_yell_Smoke") return EffectSpot::Mouth;
    if (name == "TX_Water" || name == "TX_Skill02_Water") return EffectSpot::Water;
    // Names not listed above, such as "TX_Run_Smoke", land at the feet. A new effect for another
    // spot has to be added here.
    return EffectSpot::Feet;
}

void PlayerEffects::FollowWater(engine::GameObject& body) {
    // Moves an anchor left by an earlier water effect and does not create one, so a body that has
    // had no splash is left alone.
    if (engine::GameObject* anchor = body.FindChild(kWaterAnchorName))
        anchor->GetTransform().SetLocalPosition(LocalWaterSpot(body));
}

float PlayerEffects::BodyHeight(engine::GameObject& body) {
    if (const BodyModel* model = WornBody(body)) {
        const engine::Bounds all = model->Model()->ComputeBounds();
        // Model height times the world scale: a model 2 units tall at scale 1.5 gives 3.
        if (!all.IsEmpty()) return (all.max.y - all.min.y) * body.GetTransform().LossyScale().y;
    }
    return kReferenceHeight;
}

glm::vec3 PlayerEffects::SpotPosition(engine::GameObject& body, EffectSpot spot) {
    return body.GetTransform().TransformPoint(LocalSpot(body, spot));
}

engine::GameObject& PlayerEffects::PlaceAnchor(engine::GameObject& body, EffectSpot spot) {
    const char* name = spot == EffectSpot::Mouth   ? kMouthAnchorName
                       : spot == EffectSpot::Water ? kWaterAnchorName
                                                   : kFeetAnchorName;
    engine::GameObject* anchor = body.FindChild(name);
    // Each spot's anchor is found again by name and reused. Effects sharing a spot share the
    // anchor, so placing it anew also shifts those still attached.
    if (anchor == nullptr) anchor = body.GetScene()->CreateGameObject(name, &body);
    engine::Transform& t = anchor->GetTransform();
    t.SetLocalPosition(LocalSpot(body, spot));
    t.SetLocalEulerAngles(glm::vec3(0.0f));
    // The body's own scale undone, then the size of this body against the reference.
    const float size = std::clamp(BodyHeight(body) / kReferenceHeight, kMinScale, kMaxScale);
    const glm::vec3 scale = glm::max(body.GetTransform().LossyScale(), glm::vec3(1e-4f));
    // Dividing by the body's scale cancels what the child inherits: size 1.5 on a body of scale 3
    // is stored as 0.5 and appears as 1.5.
    t.SetLocalScale(glm::vec3(size) / scale);
    return *anchor;
}

}  // namespace game
