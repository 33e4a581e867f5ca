// The generator's building blocks: seeded noise, band-limited oscillators, a state-variable
// filter that stays stable while its cutoff moves, and envelopes. Nothing here reads a clock:
// the same seed gives the same samples.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace sounds {

/// A seed of its own for each named part, so a change in one sound leaves the others' noise alone.
std::uint64_t SeedOf(std::string_view name, std::uint64_t seed);

/// Noise from a permuted congruential generator (PCG32): small, fast and the same everywhere.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint64_t seed);

    std::uint32_t NextBits();
    /// Uniform in [0, 1).
    double Unit();
    /// Uniform in [-1, 1).
    double White() { return 2.0 * Unit() - 1.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    /// A source of its own for one layer, drawn from this one.
    NoiseSource Fork();

  private:
    std::uint64_t state = 0;
    std::uint64_t increment = 0;
};

class Oscillator {
  public:
    enum class Wave { Sine, Triangle, Saw };

    /// phase in cycles, 0 to 1.
    explicit Oscillator(Wave wave, double phase = 0.0) : wave(wave), phase(phase) {}
    /// One sample at a frequency in Hz; the saw is band-limited (polyBLEP).
    double Next(double frequency);

  private:
    Wave wave;
    double phase;
};

/// A state-variable filter (trapezoidal integration): cutoff and Q may change every sample.
class Svf {
  public:
    double Lowpass(double x, double cutoffHz, double q = 0.7071);
    double Highpass(double x, double cutoffHz, double q = 0.7071);
    /// Unity gain at the centre frequency.
    double Bandpass(double x, double centreHz, double q);

  private:
    struct Outputs {
        double low;
        double band;
        double high;
    };
    Outputs Step(double x, double cutoffHz, double q);

    double ic1 = 0.0;
    double ic2 = 0.0;
};

/// A curve through points: a smooth (cosine) segment between each pair, flat before the first
/// point and after the last. Empty: 0 everywhere.
class Envelope {
  public:
    struct Point {
        double time;
        double value;
    };

    Envelope() = default;
    Envelope(std::initializer_list<Point> points) : points(points) {}
    double At(double t) const;

  private:
    std::vector<Point> points;
};

/// Rises from 0 to 1 over attack seconds (sine squared), then falls as e^(-t / decay).
double AttackDecay(double t, double attack, double decay);
/// A sine-squared bump: 0 at start, 1 at peak, 0 at end and after.
double Bell(double t, double start, double peak, double end);
/// A soft clip that keeps 1 at 1: tanh(drive x) / tanh(drive).
double Saturate(double x, double drive);
/// Equal temperament, note 69 = 440 Hz.
double MidiToHz(double note);

}  // namespace sounds
