/*
 * Turns a dry sample into its reverberation by summing six parallel feedback delays, then passing
 * the sum through four allpass stages in series. Every line is a ring buffer read before it is
 * overwritten, so its length is its delay.
 */
#include "Reverb.h"

namespace sounds {
namespace {

// Delay lengths in samples at 22050 Hz, mutually prime so the echoes do not pile up.
constexpr std::size_t kCombDelays[] = {557, 593, 641, 677, 709, 757};
constexpr std::size_t kAllpassDelays[] = {277, 211, 173, 113};
constexpr double kAllpassFeedback = 0.5;

}  // namespace

Reverb::Reverb(ReverbSettings settings) : settings(settings) {
    for (std::size_t d : kCombDelays)
        combs.push_back(Comb{std::vector<double>(d, 0.0)});
    for (std::size_t d : kAllpassDelays)
        allpasses.push_back(Allpass{std::vector<double>(d, 0.0)});
}

double Reverb::Process(double x) {
    double sum = 0.0;
    const double in = 0.1 * x;
    for (Comb& c : combs) {
        const double out = c.line[c.at];
        // A one-pole low-pass inside the feedback path, so each pass round the line loses more
        // treble. Its gain at 0 Hz is 1, which leaves roomSize as the loop gain: it must stay
        // below 1 for tails to die.
        c.store = out * (1.0 - settings.damping) + c.store * settings.damping;
        c.line[c.at] = in + c.store * settings.roomSize;
        c.at = (c.at + 1) % c.line.size();
        sum += out;
    }
    for (Allpass& a : allpasses) {
        const double delayed = a.line[a.at];
        const double out = delayed - sum;
        a.line[a.at] = sum + delayed * kAllpassFeedback;
        a.at = (a.at + 1) % a.line.size();
        sum = out;
    }
    return sum;
}

SoundBuffer Reverb::WetOfLoop(const SoundBuffer& loop, ReverbSettings settings) {
    Reverb reverb(settings);
    SoundBuffer wet = loop;
    wet.ProcessLoop([&](double x) { return reverb.Process(x); });
    return wet;
}

}  // namespace sounds
