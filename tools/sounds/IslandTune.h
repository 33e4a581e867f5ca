// IslandTune: the background music — a calm pentatonic melody on a soft mallet over a warm pad,
// a round bass and light hand percussion, sixteen bars that loop without a seam.
#pragma once

#include "Dsp.h"
#include "SoundBuffer.h"

namespace sounds {

inline constexpr double kTuneBeatsPerMinute = 96.0;
inline constexpr int kTuneBars = 16;
/// 16 bars of 4 beats at 96 beats a minute: 40 seconds.
inline constexpr double kTuneSeconds = kTuneBars * 4 * 60.0 / kTuneBeatsPerMinute;

SoundBuffer MakeIslandTune(NoiseSource& noise);

}  // namespace sounds
