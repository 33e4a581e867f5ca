#include "IslandTune.h"

#include "Reverb.h"
#include "SoundLayers.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace sounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBeat = 60.0 / kTuneBeatsPerMinute;
constexpr double kBar = 4.0 * kBeat;

struct Note {
    int bar;
    double beat;
    double beats;
    int midi;
};

struct Chord {
    int bar;
    double beats;
    int notes[4];  ///< 0 where the chord has fewer notes
    int bass;
};

// F major pentatonic (F G A C D) throughout; the chords move under it.
constexpr int F4 = 65, G4 = 67, A4 = 69, C5 = 72, D5 = 74, F5 = 77, G5 = 79;

// One bar a line: {bar, beat, length in beats, note}.
constexpr Note kMelody[] = {
    {0, 0, 1, C5},    {0, 1, 0.5, A4},  {0, 1.5, 0.5, C5},  {0, 2, 2, D5},                      //
    {1, 0, 1, C5},    {1, 1, 1, A4},    {1, 2, 2, G4},                                          //
    {2, 0, 1, A4},    {2, 1, 0.5, D5},  {2, 1.5, 0.5, C5},  {2, 2, 1, A4},     {2, 3, 1, G4},   //
    {3, 0, 3, F4},                                                                              //
    {4, 0, 1, D5},    {4, 1, 1, F5},    {4, 2, 0.5, D5},    {4, 2.5, 0.5, C5}, {4, 3, 1, D5},   //
    {5, 0, 2, F5},    {5, 2, 1, D5},    {5, 3, 1, C5},                                          //
    {6, 0, 1, C5},    {6, 1, 0.5, D5},  {6, 1.5, 0.5, C5},  {6, 2, 1, A4},     {6, 3, 1, G4},   //
    {7, 0, 2.5, G4},  {7, 3, 0.5, A4},  {7, 3.5, 0.5, C5},                                      //
    {8, 0, 1, F5},    {8, 1, 0.5, D5},  {8, 1.5, 0.5, C5},  {8, 2, 2, A4},                      //
    {9, 0, 1, C5},    {9, 1, 1, D5},    {9, 2, 2, F5},                                          //
    {10, 0, 1, G5},   {10, 1, 0.5, F5}, {10, 1.5, 0.5, D5}, {10, 2, 1, C5},    {10, 3, 1, A4},  //
    {11, 0, 3, C5},                                                                             //
    {12, 0, 1, D5},   {12, 1, 0.5, C5}, {12, 1.5, 0.5, A4}, {12, 2, 1, G4},    {12, 3, 1, F4},  //
    {13, 0, 2, G4},   {13, 2, 1, A4},   {13, 3, 1, C5},                                         //
    {14, 0, 2, D5},   {14, 2, 1, C5},   {14, 3, 1, A4},                                         //
    {15, 0, 1.5, G4},
};

// F | Dm | Bb | C | F | Am | Bb | Gm7 Csus. The last chord lets go early: the loop breathes
// before it starts again.
constexpr Chord kChords[] = {
    {0, 8, {57, 60, 65, 0}, 41},  {2, 8, {57, 62, 65, 0}, 38},   {4, 8, {58, 62, 65, 0}, 46},
    {6, 8, {55, 60, 64, 0}, 48},  {8, 8, {57, 60, 65, 0}, 41},   {10, 8, {57, 60, 64, 0}, 45},
    {12, 8, {58, 62, 65, 0}, 46}, {14, 4, {55, 58, 62, 65}, 43}, {15, 2, {55, 60, 65, 0}, 48},
};

double TimeOf(int bar, double beat) {
    return bar * kBar + beat * kBeat;
}

// A soft wooden mallet: a warm fundamental with a slow beat, a quick woody overtone and a
// touch of attack noise. Notes ring on, and are damped once their length is over.
SoundBuffer Mallet(NoiseSource& noise, double hz, double holdSeconds) {
    struct Partial {
        double ratio;
        double gain;
        double decayScale;
    };
    constexpr Partial kPartials[] = {
        {1.0, 1.0, 1.0}, {1.0018, 0.35, 1.0}, {2.0, 0.2, 0.4}, {3.98, 0.25, 0.1}, {9.1, 0.05, 0.03}};
    const double decay = 0.75 * std::pow(440.0 / hz, 0.3);
    const double seconds = holdSeconds + 0.6;
    SoundBuffer note(seconds);
    for (const Partial& p : kPartials) {
        const double f = hz * p.ratio;
        if (f > 0.42 * kSampleRate) continue;
        const double start = noise.Unit();
        for (std::size_t i = 0; i < note.Size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // Damped after the hold: the level falls five times faster.
            const double tau = decay * p.decayScale;
            const double level =
                t < holdSeconds ? std::exp(-t / tau)
                                : std::exp(-holdSeconds / tau) * std::exp(-(t - holdSeconds) / (0.2 * tau));
            note[i] += p.gain * level * std::sin(kTwoPi * (start + f * t));
        }
    }
    Svf knock;
    for (std::size_t i = 0; i < note.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        note[i] += 0.05 * knock.Bandpass(noise.White(), 2.0 * hz, 1.0) * AttackDecay(t, 0.0005, 0.004);
        note[i] *= AttackDecay(t, 0.0025, 1e9);
    }
    note.FadeOut(0.1);
    return note.Normalised();
}

// A pad voice: two detuned saws and a triangle an octave down, through a slowly breathing
// low-pass; a long swell in, held, a long release out.
SoundBuffer PadVoice(NoiseSource& noise, double hz, double startSeconds, double holdSeconds) {
    constexpr double kAttack = 0.9;
    constexpr double kRelease = 1.3;
    SoundBuffer voice(holdSeconds + kRelease);
    Oscillator a(Oscillator::Wave::Saw, noise.Unit());
    Oscillator b(Oscillator::Wave::Saw, noise.Unit());
    Oscillator low(Oscillator::Wave::Triangle, noise.Unit());
    Svf filter;
    const double detune = std::pow(2.0, 7.0 / 1200.0);
    for (std::size_t i = 0; i < voice.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double x = 0.5 * (a.Next(hz * detune) + b.Next(hz / detune)) + 0.4 * low.Next(0.5 * hz);
        // Four breaths of the filter per loop, in step with the music, not with the note.
        const double sweep = std::sin(kTwoPi * 4.0 * (startSeconds + t) / kTuneSeconds);
        const double y = filter.Lowpass(x, 800.0 + 250.0 * sweep, 0.7);
        double env = 1.0;
        if (t < kAttack) {
            env = std::sin(0.5 * std::numbers::pi * t / kAttack);
            env *= env;
        } else if (t > holdSeconds) {
            const double w = std::cos(0.5 * std::numbers::pi * std::min(1.0, (t - holdSeconds) / kRelease));
            env = w * w;
        }
        voice[i] = y * env;
    }
    return voice.Normalised();
}

// A round bass: sine with a little second harmonic, plucked and let go.
SoundBuffer BassNote(double hz, double holdSeconds) {
    SoundBuffer note(holdSeconds + 0.3);
    Oscillator fundamental(Oscillator::Wave::Sine);
    Oscillator second(Oscillator::Wave::Sine);
    for (std::size_t i = 0; i < note.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double x = fundamental.Next(hz) + 0.3 * second.Next(2.0 * hz);
        double env = AttackDecay(t, 0.012, 0.7);
        if (t > holdSeconds) env *= std::exp(-(t - holdSeconds) / 0.06);
        note[i] = Saturate(x * env, 1.3);
    }
    note.FadeOut(0.05);
    return note.Normalised();
}

SoundBuffer Shaker(NoiseSource& noise) {
    NoiseSettings s;
    s.kind = FilterKind::Highpass;
    s.fromHz = s.toHz = 4000.0;
    s.q = 0.7;
    s.attack = 0.003;
    s.decay = 0.025;
    s.seconds = 0.12;
    return NoiseBurst(noise, s);
}

SoundBuffer HandDrum(NoiseSource& noise, double pitch) {
    SoundBuffer drum(0.4);
    ThumpSettings skin;
    skin.fromHz = 210.0 * pitch;
    skin.toHz = 165.0 * pitch;
    skin.sweep = 0.02;
    skin.attack = 0.001;
    skin.decay = 0.09;
    skin.drive = 1.2;
    skin.seconds = 0.4;
    drum.Mix(Thump(skin), 0.0, 1.0);
    NoiseSettings slap;
    slap.kind = FilterKind::Bandpass;
    slap.fromHz = slap.toHz = 900.0 * pitch;
    slap.q = 1.0;
    slap.attack = 0.0005;
    slap.decay = 0.015;
    slap.seconds = 0.1;
    drum.Mix(NoiseBurst(noise, slap), 0.0, 0.3);
    return drum.Normalised();
}

// Circular echo of a loop: what is delayed past the end comes back at the start.
SoundBuffer EchoOfLoop(const SoundBuffer& loop, double delaySeconds, double feedback, int repeats) {
    SoundBuffer echo = SoundBuffer::OfSize(loop.Size());
    const std::size_t delay = SamplesOf(delaySeconds);
    double gain = 1.0;
    for (int r = 1; r <= repeats; ++r) {
        gain *= feedback;
        const std::size_t shift = (delay * static_cast<std::size_t>(r)) % loop.Size();
        for (std::size_t i = 0; i < loop.Size(); ++i)
            echo[(i + shift) % loop.Size()] += gain * loop[i];
    }
    return echo;
}

}  // namespace

SoundBuffer MakeIslandTune(NoiseSource& noise) {
    const std::size_t loopSize = SamplesOf(kTuneSeconds);
    // Each part is rendered a few seconds long and folded, so notes ring over the loop point.
    const double renderSeconds = kTuneSeconds + 4.0;
    // Played by hand: a few milliseconds late at most, never early, so nothing starts before 0.
    auto humanise = [&](double seconds) { return seconds + noise.Between(0.0, 0.008); };

    SoundBuffer melody(renderSeconds);
    for (const Note& n : kMelody) {
        const double velocity = noise.Between(0.85, 1.0) * (n.beat == 0.0 ? 1.0 : 0.9);
        melody.Mix(Mallet(noise, MidiToHz(n.midi), n.beats * kBeat), humanise(TimeOf(n.bar, n.beat)),
                   velocity);
    }

    SoundBuffer pad(renderSeconds);
    SoundBuffer bass(renderSeconds);
    for (const Chord& c : kChords) {
        const double start = TimeOf(c.bar, 0.0);
        const double hold = c.beats * kBeat;
        for (int midi : c.notes) {
            if (midi == 0) continue;
            pad.Mix(PadVoice(noise, MidiToHz(midi), start, hold), start, 0.3);
        }
        // Root on the first beat and again on the third of every bar, the last chord once.
        for (double beat = 0.0; beat < c.beats; beat += 2.0) {
            const double noteHold = (c.beats <= 2.0 ? 2.0 : 1.5) * kBeat;
            const int note = static_cast<int>(beat) % 4 == 2 ? c.bass + 7 : c.bass;
            bass.Mix(BassNote(MidiToHz(note), noteHold), humanise(start + beat * kBeat),
                     noise.Between(0.85, 1.0));
        }
    }

    SoundBuffer percussion(renderSeconds);
    for (int bar = 0; bar < kTuneBars; ++bar) {
        const bool last = bar == kTuneBars - 1;
        for (int eighth = 0; eighth < 8; ++eighth) {
            if (last && eighth >= 4) break;
            const double accent = eighth % 2 == 1 ? 1.0 : 0.55;
            percussion.Mix(Shaker(noise), humanise(TimeOf(bar, 0.5 * eighth)),
                           0.45 * accent * noise.Between(0.8, 1.0));
        }
        // The hand drum comes in after two bars and rests on the last.
        if (bar < 2) continue;
        struct Hit {
            double beat;
            double pitch;
            double level;
        };
        constexpr Hit kPattern[] = {{0.0, 1.0, 1.0}, {1.5, 1.3, 0.55}, {2.5, 1.3, 0.45}, {3.0, 1.0, 0.8}};
        for (const Hit& h : kPattern) {
            if (last && h.beat > 0.0) break;
            percussion.Mix(HandDrum(noise, h.pitch), humanise(TimeOf(bar, h.beat)),
                           h.level * noise.Between(0.85, 1.0));
        }
    }

    SoundBuffer melodyLoop = melody.FoldedLoop(loopSize);
    const SoundBuffer echo = EchoOfLoop(melodyLoop, 0.75 * kBeat, 0.3, 3);
    SoundBuffer dry = SoundBuffer::OfSize(loopSize);
    dry.Mix(melodyLoop, 0.0, 0.42);
    dry.Mix(echo, 0.0, 0.42);
    dry.Mix(pad.FoldedLoop(loopSize), 0.0, 0.6);
    dry.Mix(bass.FoldedLoop(loopSize), 0.0, 0.26);
    dry.Mix(percussion.FoldedLoop(loopSize), 0.0, 0.3);

    // Space around it: a warm room, set by its loudness against the dry mix.
    const SoundBuffer wet = Reverb::WetOfLoop(dry);
    SoundBuffer mix = dry;
    if (wet.Rms() > 0.0) mix.Mix(wet, 0.0, 0.3 * dry.Rms() / wet.Rms());
    // Nothing sharp on repeat: the top end rounded off, as a loop so the seam stays clean.
    Svf top;
    mix.ProcessLoop([&](double x) { return top.Lowpass(x, 9000.0, 0.6); });
    mix.RemoveMean();
    mix.NormalisePeak(DbToGain(kPeakDbfs));
    return mix;
}

}  // namespace sounds
