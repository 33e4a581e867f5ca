// Reverb: a small mono room for the music — parallel damped comb filters into allpass filters.
// The delays are fixed, so the same input always gives the same output.
#pragma once

#include "SoundBuffer.h"

#include <cstddef>
#include <vector>

namespace sounds {

struct ReverbSettings {
    /// Comb feedback: longer tails near 1.
    double roomSize = 0.82;
    /// High frequencies die away faster near 1.
    double damping = 0.35;
};

class Reverb {
  public:
    explicit Reverb(ReverbSettings settings = ReverbSettings{});

    /// One sample in, the wet (reverberated) sample out.
    double Process(double x);

    /// The wet signal of a loop as if it had always been playing: the tail of its end rings into
    /// its start.
    static SoundBuffer WetOfLoop(const SoundBuffer& loop, ReverbSettings settings = ReverbSettings{});

  private:
    struct Comb {
        std::vector<double> line;
        std::size_t at = 0;
        double store = 0.0;
    };
    struct Allpass {
        std::vector<double> line;
        std::size_t at = 0;
    };

    ReverbSettings settings;
    std::vector<Comb> combs;
    std::vector<Allpass> allpasses;
};

}  // namespace sounds
