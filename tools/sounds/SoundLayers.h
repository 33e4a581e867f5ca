// SoundLayers: the layers the sound effects are made of — a pitch-dropping thump, filtered noise
// bursts, crackles of tiny grains and a growling throat voice. Each returns a layer scaled to
// peak 1 that ends in silence, so a recipe sets its level by the gain it mixes it with.
#pragma once

#include "Dsp.h"
#include "SoundBuffer.h"

namespace sounds {

/// A body hitting something: a sine whose pitch falls, soft-clipped for harmonics that small
/// speakers can still play.
struct ThumpSettings {
    double fromHz = 90.0;
    double toHz = 40.0;
    /// Time constant of the pitch fall, seconds.
    double sweep = 0.04;
    double attack = 0.002;
    double decay = 0.15;
    /// Soft-clip amount; 1 keeps the sine nearly clean.
    double drive = 2.0;
    double seconds = 0.6;
};
SoundBuffer Thump(const ThumpSettings& settings);

enum class FilterKind { Lowpass, Bandpass, Highpass };

/// White noise through a filter whose cutoff glides from one frequency to another.
struct NoiseSettings {
    FilterKind kind = FilterKind::Bandpass;
    double fromHz = 1000.0;
    double toHz = 1000.0;
    /// Time constant of the glide, seconds.
    double sweep = 0.05;
    double q = 1.0;
    double attack = 0.001;
    double decay = 0.05;
    double seconds = 0.4;
};
SoundBuffer NoiseBurst(NoiseSource& noise, const NoiseSettings& settings);

/// Many tiny noise grains at random times: crunching, gravel, falling debris.
struct CrackleSettings {
    double span = 0.08;
    int grains = 10;
    double centreHz = 2500.0;
    /// Relative spread of each grain's centre frequency.
    double spread = 0.25;
    double q = 1.4;
    double grainDecay = 0.005;
    /// Later grains are quieter by this factor at the end of the span.
    double taper = 0.5;
};
SoundBuffer Crackle(NoiseSource& noise, const CrackleSettings& settings);

/// A large animal's throat: detuned saws and a sub-octave with vibrato, jitter and roughness,
/// plus breath noise, through moving formants.
struct GrowlSettings {
    Envelope pitch;     ///< fundamental, Hz
    Envelope loudness;  ///< 0 to 1; should be 0 at both ends
    Envelope opening;   ///< mouth, 0 closed to 1 wide: moves the formants up
    Envelope breath;    ///< share of breath noise
    double vibratoHz = 5.0;
    Envelope vibratoDepth;  ///< relative pitch swing
    double seconds = 2.0;
};
SoundBuffer Growl(NoiseSource& noise, const GrowlSettings& settings);

}  // namespace sounds
