/*
 * Renders single layers sample by sample: a falling sine, filtered noise, a scatter of noise
 * grains and a voiced growl. Each function computes pitch or cutoff and level from the time t,
 * then passes its buffer through Finished. Crackle is built from NoiseBurst, so its grains are
 * already at peak 1 when their random levels are applied. Oscillators and filters are local to a
 * call; only the NoiseSource carries over from one layer to the next.
 */
#include "SoundLayers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Every layer ends with a short fade so nothing is cut off mid-wave.
constexpr double kLayerFade = 0.03;

// Fades first and normalises second, so the peak of 1 is measured on what remains after the fade.
// The min keeps the fade no longer than the layer.
SoundBuffer Finished(SoundBuffer layer) {
    layer.FadeOut(std::min(kLayerFade, layer.Seconds()));
    return layer.Normalised();
}

}  // namespace

SoundBuffer Thump(const ThumpSettings& s) {
    SoundBuffer out(s.seconds);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = s.toHz + (s.fromHz - s.toHz) * std::exp(-t / s.sweep);
        const double env = AttackDecay(t, s.attack, s.decay);
        // The envelope is applied before the clipping, so the loud start gains harmonics while the
        // quiet tail stays close to a pure sine.
        out[i] = Saturate(std::sin(kTwoPi * phase) * env, s.drive);
        phase += f / kSampleRate;
        // The phase counts cycles and is kept below 1; one subtraction is enough because a step is
        // under one cycle for pitches below the sample rate.
        if (phase >= 1.0) phase -= 1.0;
    }
    return Finished(std::move(out));
}

SoundBuffer NoiseBurst(NoiseSource& noise, const NoiseSettings& s) {
    SoundBuffer out(s.seconds);
    Svf filter;
    // Both frequencies must be above zero. For 1200 to 200 Hz the ratio is 6: the cutoff starts at
    // 200 * 6 = 1200 Hz and is about 387 Hz after one sweep.
    const double ratio = s.fromHz / s.toHz;
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // A glide on a logarithmic scale: it sounds even from low to high.
        const double cutoff = s.toHz * std::pow(ratio, std::exp(-t / s.sweep));
        const double x = noise.White();
        double y = 0.0;
        switch (s.kind) {
            case FilterKind::Lowpass:
                y = filter.Lowpass(x, cutoff, s.q);
                break;
            case FilterKind::Bandpass:
                y = filter.Bandpass(x, cutoff, s.q);
                break;
            case FilterKind::Highpass:
                y = filter.Highpass(x, cutoff, s.q);
                break;
        }
        out[i] = y * AttackDecay(t, s.attack, s.decay);
    }
    return Finished(std::move(out));
}

SoundBuffer Crackle(NoiseSource& noise, const CrackleSettings& s) {
    // Eight decay times per grain, 0.04 s for a decay of 0.005. Adding this to the span leaves
    // room for a grain that starts at the very end.
    const double grainSeconds = std::max(0.01, 8.0 * s.grainDecay);
    SoundBuffer out(s.span + grainSeconds);
    for (int g = 0; g < s.grains; ++g) {
        const double at = noise.Between(0.0, s.span);
        // Halfway through the span a taper of 0.5 leaves 0.75 of the drawn level. The max avoids a
        // division by zero when the span is 0.
        const double level = noise.Between(0.45, 1.0) * (1.0 - s.taper * at / std::max(s.span, 1e-6));
        NoiseSettings grain;
        grain.kind = FilterKind::Bandpass;
        grain.fromHz = grain.toHz = s.centreHz * noise.Between(1.0 - s.spread, 1.0 + s.spread);
        grain.q = s.q;
        grain.attack = 0.0004;
        grain.decay = s.grainDecay * noise.Between(0.6, 1.4);
        grain.seconds = grainSeconds;
        out.Mix(NoiseBurst(noise, grain), at, level);
    }
    return Finished(std::move(out));
}

SoundBuffer Growl(NoiseSource& noise, const GrowlSettings& s) {
    SoundBuffer out(s.seconds);
    // Random start phases keep the saws from lining up. The braces fix the order of the three
    // draws, left to right, so a seed gives the same phases.
    Oscillator saws[3] = {Oscillator(Oscillator::Wave::Saw, noise.Unit()),
                          Oscillator(Oscillator::Wave::Saw, noise.Unit()),
                          Oscillator(Oscillator::Wave::Saw, noise.Unit())};
    constexpr double kDetune[3] = {1.0, 1.012, 0.988};
    Oscillator sub(Oscillator::Wave::Sine);
    Svf jitterFilter;
    Svf flutterFilter;
    Svf formants[3];
    Svf body;
    const double vibratoStart = noise.Unit();
    for (std::size_t i = 0; i < out.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Slow wander of the pitch and a faster flutter of the loudness: no two cycles alike.
        const double jitter = std::clamp(40.0 * jitterFilter.Lowpass(noise.White(), 8.0), -1.0, 1.0);
        const double flutter = std::clamp(30.0 * flutterFilter.Lowpass(noise.White(), 30.0), -1.0, 1.0);
        const double vibrato = std::sin(kTwoPi * (vibratoStart + s.vibratoHz * t));
        const double f0 = s.pitch.At(t) * (1.0 + s.vibratoDepth.At(t) * vibrato + 0.02 * jitter);

        double saw = 0.0;
        for (int k = 0; k < 3; ++k)
            saw += saws[k].Next(f0 * kDetune[k]) / 3.0;
        const double subTone = sub.Next(0.5 * f0);
        // The sub-octave also beats against the saws: the rasp of a growl.
        const double rough = (0.7 + 0.3 * subTone) * (1.0 + 0.3 * flutter);
        const double breath = s.breath.At(t);
        const double source = (1.0 - breath) * saw * rough + breath * noise.White();

        // The throat's resonances carry the voice; the low body only a little, or the growl
        // turns into a hum that small speakers cannot play.
        const double open = std::clamp(s.opening.At(t), 0.0, 1.0);
        // Half open gives 480, 1125 and 2375 Hz.
        const double f1 = 260.0 + 440.0 * open;
        const double f2 = 850.0 + 550.0 * open;
        const double f3 = 2200.0 + 350.0 * open;
        const double y =
            1.2 * formants[0].Bandpass(source, f1, 2.5) + 0.9 * formants[1].Bandpass(source, f2, 4.0) +
            0.35 * formants[2].Bandpass(source, f3, 6.0) + 0.3 * body.Lowpass(source, 300.0, 0.7);
        // Loudness comes after the clipping here, unlike in Thump, so a quiet passage keeps the
        // same rough tone.
        out[i] = Saturate(y, 1.8) * s.loudness.At(t);
    }
    return Finished(std::move(out));
}

}  // namespace sounds
