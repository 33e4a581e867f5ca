// WavFile: the bytes of a RIFF/WAVE file, 16-bit PCM, one channel.
#pragma once

#include "SoundBuffer.h"

#include <string>

namespace sounds {

/// Samples in [-1, 1] rounded to 16 bits (beyond that they are clamped), at kSampleRate.
std::string EncodeWav(const SoundBuffer& sound);

}  // namespace sounds
