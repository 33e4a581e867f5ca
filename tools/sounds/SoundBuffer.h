// SoundBuffer: mono samples at the generator's rate, kept as doubles until they are written out.
// A sound is built from layers mixed at times; one-shots end in fades, loops are folded so that
// what rings past the loop point continues at its start.
#pragma once

#include <cstddef>
#include <vector>

namespace sounds {

/// Every generated file: mono, 22050 samples per second.
inline constexpr int kSampleRate = 22050;
/// Every file is scaled so its highest sample sits here.
inline constexpr double kPeakDbfs = -3.0;

std::size_t SamplesOf(double seconds);
double DbToGain(double db);
double GainToDb(double gain);

class SoundBuffer {
  public:
    SoundBuffer() = default;
    /// Silence of the given length.
    explicit SoundBuffer(double seconds);
    static SoundBuffer OfSize(std::size_t samples);

    std::size_t Size() const { return samples.size(); }
    double Seconds() const;
    double& operator[](std::size_t i) { return samples[i]; }
    double operator[](std::size_t i) const { return samples[i]; }
    const std::vector<double>& Samples() const { return samples; }

    /// Adds other times gain from a time on; what falls past the end is dropped.
    void Mix(const SoundBuffer& other, double atSeconds, double gain = 1.0);
    void Scale(double gain);
    double Peak() const;
    double Rms() const;
    /// Scales so the highest sample reaches peak (linear); silence stays silence.
    void NormalisePeak(double peak);
    /// A copy scaled to peak 1: mixed with a gain, that gain is the layer's peak in the mix.
    SoundBuffer Normalised() const;

    /// A gentle high-pass that takes out any constant offset (one-shots).
    void BlockDc(double cutoffHz = 20.0);
    /// Takes out the mean: exact for a loop, which repeats.
    void RemoveMean();
    /// Raised-cosine ramps, so the sound neither starts nor stops with a click.
    void FadeIn(double seconds);
    void FadeOut(double seconds);

    /// The first length samples, with everything past them added back onto the start: a tail
    /// that rings over the loop point continues where the loop begins again.
    SoundBuffer FoldedLoop(std::size_t length) const;
    /// Runs a filter over the buffer as a loop that has always been playing: the filter warms up
    /// on one pass and the second pass is kept, so its state at the end carries into the start.
    template <typename Filter>
    void ProcessLoop(Filter&& filter) {
        std::vector<double> out(samples.size());
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t i = 0; i < samples.size(); ++i) {
                const double y = filter(samples[i]);
                if (pass == 1) out[i] = y;
            }
        }
        samples = std::move(out);
    }

  private:
    std::vector<double> samples;
};

/// The last steps of a one-shot: no offset, fade-in and fade-out, peak at kPeakDbfs.
void FinishOneShot(SoundBuffer& sound, double fadeOutSeconds);
/// The last steps of a loop rendered with its tail past length: folded, no offset, peak at kPeakDbfs.
SoundBuffer FinishLoop(const SoundBuffer& rendered, double loopSeconds);

}  // namespace sounds
