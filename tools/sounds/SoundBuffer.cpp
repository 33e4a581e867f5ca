/*
 * Holds mono samples as doubles and offers the steps that turn a rendered sound into a finished
 * one: mixing, levelling, offset removal, fading and folding into a loop. Times in seconds become
 * sample counts through one rounding function, so equal durations give equal sizes. The two
 * finishing functions chain these steps, for one-shots and for loops, and set the peak last.
 */
#include "SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sounds {

std::size_t SamplesOf(double seconds) {
    // Negative times count as 0, so they can't wrap round to a huge unsigned size.
    return static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * kSampleRate));
}

double DbToGain(double db) {
    return std::pow(10.0, db / 20.0);
}

double GainToDb(double gain) {
    // The floor makes silence read as -240 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

SoundBuffer::SoundBuffer(double seconds) : samples(SamplesOf(seconds), 0.0) {}

SoundBuffer SoundBuffer::OfSize(std::size_t count) {
    SoundBuffer buffer;
    buffer.samples.assign(count, 0.0);
    return buffer;
}

double SoundBuffer::Seconds() const {
    return static_cast<double>(samples.size()) / kSampleRate;
}

void SoundBuffer::Mix(const SoundBuffer& other, double atSeconds, double gain) {
    const std::size_t start = SamplesOf(atSeconds);
    // The buffer never grows: a sound starting past the end is dropped, and one that overruns is
    // cut. This check also keeps the subtraction below from wrapping.
    if (start >= samples.size()) return;
    const std::size_t count = std::min(other.Size(), samples.size() - start);
    for (std::size_t i = 0; i < count; ++i)
        samples[start + i] += gain * other.samples[i];
}

void SoundBuffer::Scale(double gain) {
    for (double& s : samples)
        s *= gain;
}

double SoundBuffer::Peak() const {
    double peak = 0.0;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

double SoundBuffer::Rms() const {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (double s : samples)
        sum += s * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

void SoundBuffer::NormalisePeak(double peak) {
    const double current = Peak();
    // Silence stays silent instead of being divided by zero.
    if (current > 0.0) Scale(peak / current);
}

SoundBuffer SoundBuffer::Normalised() const {
    SoundBuffer copy = *this;
    copy.NormalisePeak(1.0);
    return copy;
}

void SoundBuffer::BlockDc(double cutoffHz) {
    const double r = std::exp(-2.0 * std::numbers::pi * cutoffHz / kSampleRate);
    double previousIn = 0.0;
    double previousOut = 0.0;
    for (double& s : samples) {
        // Passes changes and lets a constant level decay by r per sample. The input is saved
        // before s is overwritten, as the next step needs it unfiltered.
        const double y = s - previousIn + r * previousOut;
        previousIn = s;
        previousOut = y;
        s = y;
    }
}

void SoundBuffer::RemoveMean() {
    if (samples.empty()) return;
    double sum = 0.0;
    for (double s : samples)
        sum += s;
    const double mean = sum / static_cast<double>(samples.size());
    for (double& s : samples)
        s -= mean;
}

void SoundBuffer::FadeIn(double seconds) {
    const std::size_t n = std::min(SamplesOf(seconds), samples.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double w = std::sin(0.5 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        samples[i] *= w * w;
    }
}

void SoundBuffer::FadeOut(double seconds) {
    const std::size_t n = std::min(SamplesOf(seconds), samples.size());
    const std::size_t start = samples.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        // Reaches exactly zero on the last sample.
        const double left =
            static_cast<double>(n - 1 - i) / static_cast<double>(std::max<std::size_t>(1, n - 1));
        const double w = std::sin(0.5 * std::numbers::pi * left);
        samples[start + i] *= w * w;
    }
}

SoundBuffer SoundBuffer::FoldedLoop(std::size_t length) const {
    SoundBuffer loop = OfSize(length);
    if (length == 0) return loop;
    // Adds rather than copies, so tails overlap the start: with length 4, samples 1, 5 and 9 all
    // land on 1.
    for (std::size_t i = 0; i < samples.size(); ++i)
        loop.samples[i % length] += samples[i];
    return loop;
}

void FinishOneShot(SoundBuffer& sound, double fadeOutSeconds) {
    // The offset goes first, as filtering after the fades would disturb their zero ends. Levelling
    // comes last because the earlier steps change the peak.
    sound.BlockDc();
    sound.FadeIn(0.001);
    sound.FadeOut(fadeOutSeconds);
    sound.NormalisePeak(DbToGain(kPeakDbfs));
}

SoundBuffer FinishLoop(const SoundBuffer& rendered, double loopSeconds) {
    SoundBuffer loop = rendered.FoldedLoop(SamplesOf(loopSeconds));
    // Subtracting one constant leaves the seam intact, whereas BlockDc starts from zero state and
    // would treat the first samples differently from the last.
    loop.RemoveMean();
    loop.NormalisePeak(DbToGain(kPeakDbfs));
    return loop;
}

}  // namespace sounds
