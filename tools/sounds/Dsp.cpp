/*
 * Makes and shapes sound one sample at a time: noise, oscillators and a filter carry state from
 * call to call, while the envelopes and conversions are pure functions of their arguments. A
 * caller hashes a part's name into a seed, draws noise from it, then filters and multiplies by an
 * envelope. Each draw or filter call advances its object, so the order of calls is part of the
 * result.
 */
#include "Dsp.h"

#include "SoundBuffer.h"

#include "engine/core/BitMix.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The correction that takes the step out of a naive saw (t in cycles, dt the phase step).
double PolyBlep(double t, double dt) {
    // Just after the wrap the result runs from -1 to 0, just before it from 0 to 1. Subtracted
    // from the saw, it brings both sides of the jump to 0. With dt 0 neither branch is taken, so
    // nothing divides by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

std::uint64_t SeedOf(std::string_view name, std::uint64_t seed) {
    // FNV-1a over the name, then the seed mixed in (splitmix64 finaliser).
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        // Without the unsigned cast, bytes above 127 would hash differently where char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return engine::MixBits64(h ^ (seed + engine::kSplitMixStep));
}

// The increment must be odd for the generator to run through its full period. The shift drops the
// seed's top bit there, but adding the whole seed to the state keeps it in play.
NoiseSource::NoiseSource(std::uint64_t seed) : increment((seed << 1u) | 1u) {
    NextBits();
    state += seed;
    NextBits();
}

std::uint32_t NoiseSource::NextBits() {
    const std::uint64_t old = state;
    state = old * 6364136223846793005ull + increment;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into a shift by 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double NoiseSource::Unit() {
    return static_cast<double>(NextBits()) / 4294967296.0;
}

NoiseSource NoiseSource::Fork() {
    // Drawn in its own statement so that the order of the two draws is fixed.
    const std::uint64_t high = NextBits();
    return NoiseSource((high << 32u) | NextBits());
}

double Oscillator::Next(double frequency) {
    const double dt = std::clamp(frequency / kSampleRate, 0.0, 0.5);
    double value = 0.0;
    switch (wave) {
        case Wave::Sine:
            value = std::sin(kTwoPi * phase);
            break;
        case Wave::Triangle:
            value = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            break;
        case Wave::Saw:
            value = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
    }
    phase += dt;
    // One subtraction is enough, as dt is at most 0.5.
    if (phase >= 1.0) phase -= 1.0;
    return value;
}

Svf::Outputs Svf::Step(double x, double cutoffHz, double q) {
    // The upper limit keeps the tangent below finite; it grows without bound towards half the
    // sample rate.
    const double fc = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
    const double g = std::tan(std::numbers::pi * fc / kSampleRate);
    const double k = 1.0 / std::max(q, 0.05);
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    return Outputs{v2, v1, x - k * v1 - v2};
}

double Svf::Lowpass(double x, double cutoffHz, double q) {
    return Step(x, cutoffHz, q).low;
}

double Svf::Highpass(double x, double cutoffHz, double q) {
    return Step(x, cutoffHz, q).high;
}

double Svf::Bandpass(double x, double centreHz, double q) {
    // The raw band output peaks at q, so dividing by the same floored q gives gain 1 at the
    // centre.
    return Step(x, centreHz, q).band / std::max(q, 0.05);
}

double Envelope::At(double t) const {
    if (points.empty()) return 0.0;
    if (t <= points.front().time) return points.front().value;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        // Points must be in rising time. Two points at the same time make a step: the first value
        // holds at that instant, the second right after it.
        if (t > b.time) continue;
        const double span = b.time - a.time;
        if (span <= 0.0) return b.value;
        const double w = 0.5 - 0.5 * std::cos(std::numbers::pi * (t - a.time) / span);
        return a.value + (b.value - a.value) * w;
    }
    return points.back().value;
}

double AttackDecay(double t, double attack, double decay) {
    if (t < 0.0) return 0.0;
    if (t < attack) {
        const double w = std::sin(0.5 * std::numbers::pi * t / attack);
        return w * w;
    }
    return std::exp(-(t - attack) / decay);
}

double Bell(double t, double start, double peak, double end) {
    // With t strictly inside, a peak equal to start or end never leads to a division by zero.
    if (t <= start || t >= end) return 0.0;
    const double x = t < peak ? (t - start) / (peak - start) : (end - t) / (end - peak);
    const double w = std::sin(0.5 * std::numbers::pi * x);
    return w * w;
}

double Saturate(double x, double drive) {
    // Drive must not be 0. Large inputs level off at 1 / tanh(drive), about 1.16 for a drive of
    // 1.3.
    return std::tanh(drive * x) / std::tanh(drive);
}

double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

}  // namespace sounds
