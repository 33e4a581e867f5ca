// BodyBuilder: turns a body plan into a part model — the torso at the hips as the root, neck and
// tail chains, head with a jaw, legs and arms of two parts each, and one part per feature — with
// every triangle coloured and given its colour slot. Deterministic: the same plan gives the same
// model, bit for bit.
#pragma once

#include "BodyPlan.h"
#include "engine/geometry/PartModel.h"

namespace bodies {

/// The model of a plan, its parts authored at world size divided by modelScale (the scale the
/// body's model object is given in the game).
engine::PartModel BuildBody(const BodyPlan& plan, float modelScale);

}  // namespace bodies
