// SoundEffects: the recipes of the game's sound effects, one function per audio item. Each takes
// the noise source of its own item and returns the finished sound (peak at kPeakDbfs; one-shots
// fade at both ends, the loop joins its own start).
#pragma once

#include "Dsp.h"
#include "SoundBuffer.h"

namespace sounds {

/// A short soft tick for buttons.
SoundBuffer MakeClick(NoiseSource& noise);
/// A heavy bite: a lunge, the snap of the jaws and a thump.
SoundBuffer MakeAttack(NoiseSource& noise);
/// Footsteps of a big animal, four to the loop; the loop joins without a seam.
SoundBuffer MakeMove(NoiseSource& noise);
/// A long low growl that rises, holds and falls.
SoundBuffer MakeRoar(NoiseSource& noise);
/// A hunter noticing the player: a short, low warning growl.
SoundBuffer MakeGrowl(NoiseSource& noise);
/// A tail swipe: a whoosh, then the impact.
SoundBuffer MakeSkill1(NoiseSource& noise);
/// A stomp that shakes the ground: a deep boom, rumble and falling debris.
SoundBuffer MakeSkill2(NoiseSource& noise);
/// A falling groan, the body hitting the ground, a last breath.
SoundBuffer MakeDie(NoiseSource& noise);
/// Crunching and chewing: several short noisy bites.
SoundBuffer MakeEat(NoiseSource& noise);

/// Seconds of one cycle of the footstep loop.
inline constexpr double kMoveLoopSeconds = 3.0;

}  // namespace sounds
