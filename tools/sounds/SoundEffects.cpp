/*
 * Builds sound effects by mixing layers at set times and gains. The helpers fill in settings for
 * Thump, NoiseBurst and Crackle, whose layers come back at peak 1, so gains only set the balance:
 * FinishOneShot or FinishLoop rescales the sum at the end. Random choices are drawn from the one
 * NoiseSource the caller passes, so an added, removed or moved draw changes whatever is drawn
 * after it. Mix drops what runs past a buffer's end, so a layer's start plus its length has to fit
 * the recipe's buffer.
 */
#include "SoundEffects.h"

#include "SoundLayers.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sounds {
namespace {

// A sine ping: the hard, tonal part of a tick or a tooth.
SoundBuffer Ping(double fromHz, double toHz, double decay, double seconds) {
    ThumpSettings ping;
    ping.fromHz = fromHz;
    ping.toHz = toHz;
    ping.sweep = 0.01;
    ping.attack = 0.0008;
    ping.decay = decay;
    ping.drive = 1.0;
    ping.seconds = seconds;
    return Thump(ping);
}

// With toHz below fromHz the low-pass closes as the burst dies, so it starts bright and grows
// duller: from 450 towards 140 Hz, the cutoff is near 215 Hz after one sweep of 0.05 s.
SoundBuffer LowNoise(NoiseSource& noise, double fromHz, double toHz, double decay, double seconds) {
    NoiseSettings s;
    s.kind = FilterKind::Lowpass;
    s.fromHz = fromHz;
    s.toHz = toHz;
    s.sweep = 0.05;
    s.q = 0.7;
    s.attack = 0.002;
    s.decay = decay;
    s.seconds = seconds;
    return NoiseBurst(noise, s);
}

// Noise around one fixed frequency: with fromHz equal to toHz the glide in NoiseBurst has a ratio
// of 1, so the centre stays put whatever sweep is.
SoundBuffer Band(NoiseSource& noise, double centreHz, double q, double attack, double decay, double seconds) {
    NoiseSettings s;
    s.kind = FilterKind::Bandpass;
    s.fromHz = s.toHz = centreHz;
    s.q = q;
    s.attack = attack;
    s.decay = decay;
    s.seconds = seconds;
    return NoiseBurst(noise, s);
}

// One foot of a heavy animal coming down: the body's thud, the ground, a little grit.
SoundBuffer Footstep(NoiseSource& noise, double weight) {
    // Long enough for the longest layer, the 0.65 s thud. The weight scales every layer but the
    // grit.
    SoundBuffer step(0.7);
    ThumpSettings thud;
    thud.fromHz = 90.0 * noise.Between(0.94, 1.06);
    thud.toHz = 48.0 * noise.Between(0.95, 1.05);
    thud.sweep = 0.045;
    thud.attack = 0.004;
    thud.decay = 0.14;
    thud.drive = 3.0;
    thud.seconds = 0.65;
    step.Mix(Thump(thud), 0.0, 0.5 * weight);
    // The weight as a phone speaker plays it: a knock an octave up and the ground's mid thud.
    ThumpSettings knock = thud;
    // Taken from the thud's already varied pitches, so both shift together from step to step: a
    // plain fall from 90 to 48 Hz gives 180 to 105.6 Hz.
    knock.fromHz = 2.0 * thud.fromHz;
    knock.toHz = 2.2 * thud.toHz;
    knock.decay = 0.06;
    knock.drive = 2.0;
    knock.seconds = 0.35;
    step.Mix(Thump(knock), 0.0, 0.55 * weight);
    step.Mix(Band(noise, 320.0, 1.0, 0.003, 0.05, 0.35), 0.0, 0.45 * weight);
    step.Mix(LowNoise(noise, 450.0, 140.0, 0.06, 0.4), 0.0, 0.4 * weight);
    CrackleSettings grit;
    grit.span = 0.12;
    grit.grains = 7;
    grit.centreHz = 1700.0;
    grit.grainDecay = 0.006;
    step.Mix(Crackle(noise, grit), 0.012, 0.1);
    return step;
}

// A whole bite of the jaws: jaw thump, crunch, a wet squelch.
SoundBuffer Bite(NoiseSource& noise, bool crack) {
    SoundBuffer bite(0.3);
    ThumpSettings jaw;
    jaw.fromHz = 160.0;
    jaw.toHz = 95.0;
    jaw.sweep = 0.01;
    jaw.decay = 0.03;
    jaw.drive = 1.5;
    jaw.seconds = 0.15;
    bite.Mix(Thump(jaw), 0.0, 0.25);
    CrackleSettings crunch;
    crunch.span = noise.Between(0.05, 0.08);
    // The cast drops the fraction: a draw of 14.9 gives 14 grains.
    crunch.grains = static_cast<int>(noise.Between(9.0, 15.0));
    crunch.centreHz = noise.Between(2400.0, 3200.0);
    crunch.spread = 0.35;
    crunch.q = 1.3;
    crunch.grainDecay = 0.004;
    bite.Mix(Crackle(noise, crunch), 0.004, 0.8);
    NoiseSettings squelch;
    squelch.kind = FilterKind::Bandpass;
    squelch.fromHz = 950.0;
    squelch.toHz = 380.0;
    squelch.sweep = 0.04;
    squelch.q = 2.0;
    squelch.attack = 0.004;
    squelch.decay = 0.045;
    squelch.seconds = 0.25;
    bite.Mix(NoiseBurst(noise, squelch), 0.01, 0.35);
    if (crack) bite.Mix(Band(noise, 1800.0, 3.0, 0.0003, 0.008, 0.06), 0.02, 0.7);
    return bite;
}

}  // namespace

SoundBuffer MakeClick(NoiseSource& noise) {
    SoundBuffer click(0.09);
    click.Mix(Ping(1750.0, 1550.0, 0.012, 0.08), 0.0, 0.6);
    click.Mix(Ping(840.0, 800.0, 0.018, 0.08), 0.0, 0.35);
    click.Mix(Band(noise, 3200.0, 1.2, 0.0003, 0.003, 0.03), 0.0, 0.4);
    // Soft: the corners of the tick rounded off.
    Svf soften;
    // The filter carries its state from sample to sample, so this runs once, in order, over the
    // whole mix. It comes before FinishOneShot because filtering changes the peak that is set
    // there.
    for (std::size_t i = 0; i < click.Size(); ++i)
        click[i] = soften.Lowpass(click[i], 5000.0);
    FinishOneShot(click, 0.02);
    return click;
}

SoundBuffer MakeAttack(NoiseSource& noise) {
    SoundBuffer attack(0.7);
    // The moment the jaws meet; the impact layers are placed relative to it and move with it. The
    // thump ends last, at 0.09 + 0.55 = 0.64 s, just where the closing 0.06 s fade of the 0.7 s
    // buffer begins.
    constexpr double kSnap = 0.09;
    // The lunge: air pushed ahead of the head.
    NoiseSettings lunge;
    lunge.kind = FilterKind::Bandpass;
    lunge.fromHz = 380.0;
    lunge.toHz = 1500.0;
    lunge.sweep = 0.06;
    lunge.q = 0.8;
    lunge.attack = kSnap;
    lunge.decay = 0.03;
    lunge.seconds = 0.2;
    attack.Mix(NoiseBurst(noise, lunge), 0.0, 0.25);
    // A grunt from the chest as the jaws close.
    GrowlSettings grunt;
    grunt.pitch = {{0.0, 80.0}, {0.3, 66.0}};
    grunt.loudness = {{0.0, 0.0}, {0.04, 1.0}, {0.15, 0.6}, {0.3, 0.0}};
    grunt.opening = {{0.0, 0.5}, {0.3, 0.2}};
    grunt.breath = {{0.0, 0.3}};
    grunt.vibratoDepth = {{0.0, 0.01}};
    grunt.seconds = 0.3;
    // Starts at 0.06 s and reaches full loudness 0.04 s later, just after the jaws meet at 0.09 s.
    attack.Mix(Growl(noise, grunt), kSnap - 0.03, 0.6);
    // The snap: teeth meeting twice, a hard tonal click among them.
    attack.Mix(Band(noise, 2600.0, 2.5, 0.0005, 0.012, 0.08), kSnap, 0.9);
    attack.Mix(Band(noise, 2200.0, 2.5, 0.0005, 0.012, 0.08), kSnap + 0.028, 0.6);
    attack.Mix(Ping(1900.0, 1800.0, 0.01, 0.06), kSnap, 0.3);
    // The weight behind it.
    ThumpSettings thump;
    thump.fromHz = 150.0;
    thump.toHz = 58.0;
    thump.sweep = 0.03;
    thump.decay = 0.12;
    thump.drive = 3.0;
    thump.seconds = 0.55;
    attack.Mix(Thump(thump), kSnap, 0.55);
    // Flesh and bone giving way.
    CrackleSettings crunch;
    crunch.span = 0.12;
    crunch.grains = 9;
    crunch.centreHz = 1200.0;
    crunch.spread = 0.3;
    crunch.q = 1.0;
    crunch.grainDecay = 0.008;
    attack.Mix(Crackle(noise, crunch), kSnap + 0.01, 0.5);
    FinishOneShot(attack, 0.06);
    return attack;
}

SoundBuffer MakeMove(NoiseSource& noise) {
    constexpr int kSteps = 4;
    constexpr double kStride = kMoveLoopSeconds / kSteps;
    // Rendered one second longer: the last step's tail folds back onto the start.
    SoundBuffer rendered(kMoveLoopSeconds + 1.0);
    // Strides are 3.0 / 4 = 0.75 s apart. The last step starts at 2.305 s at the latest and is 0.7
    // s long, so up to 5 ms of it can pass the loop point.
    for (int k = 0; k < kSteps; ++k) {
        // Right and left feet land a little differently; the first lands at once.
        const double weight = (k % 2 == 0 ? 1.0 : 0.86) * noise.Between(0.93, 1.0);
        // The 0.04 s lead is larger than the biggest early shift, 0.015 s, so the first step
        // starts no sooner than 0.025 s and no start time is negative.
        const double at = 0.04 + k * kStride + noise.Between(-0.015, 0.015);
        rendered.Mix(Footstep(noise, weight), at);
    }
    // The fades of a one-shot would leave a dip at every repeat, so this sound is finished as a
    // loop.
    return FinishLoop(rendered, kMoveLoopSeconds);
}

SoundBuffer MakeRoar(NoiseSource& noise) {
    GrowlSettings roar;
    roar.pitch = {{0.0, 52.0}, {0.5, 86.0}, {1.0, 95.0}, {1.5, 76.0}, {2.1, 46.0}};
    roar.loudness = {{0.0, 0.0}, {0.2, 0.75}, {0.6, 1.0}, {1.35, 0.92}, {1.9, 0.25}, {2.1, 0.0}};
    roar.opening = {{0.0, 0.2}, {0.6, 0.9}, {1.1, 1.0}, {1.7, 0.5}, {2.1, 0.2}};
    roar.breath = {{0.0, 0.25}, {0.8, 0.3}, {2.1, 0.45}};
    roar.vibratoHz = 5.5;
    roar.vibratoDepth = {{0.0, 0.01}, {1.0, 0.03}, {2.1, 0.04}};
    roar.seconds = 2.1;
    SoundBuffer sound = Growl(noise, roar);
    // The chest: a sub-bass swell under the voice.
    SoundBuffer chest(2.1);
    Oscillator sub(Oscillator::Wave::Sine);
    for (std::size_t i = 0; i < chest.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Uses the voice's own pitch and loudness curves, so both swell together, but without its
        // vibrato and jitter. Loudness tops out at 1, so the layer needs no Normalised() for 0.15
        // to be about its peak in the mix.
        chest[i] = sub.Next(roar.pitch.At(t)) * roar.loudness.At(t);
    }
    sound.Mix(chest, 0.0, 0.15);
    FinishOneShot(sound, 0.08);
    return sound;
}

SoundBuffer MakeGrowl(NoiseSource& noise) {
    // A hunter's warning: short, low and rough, rising a little as it goes; under a second so a
    // pack that notices the player at once does not drown everything else.
    GrowlSettings growl;
    growl.pitch = {{0.0, 70.0}, {0.25, 96.0}, {0.6, 104.0}, {0.8, 80.0}};
    growl.loudness = {{0.0, 0.0}, {0.08, 0.8}, {0.45, 1.0}, {0.7, 0.5}, {0.8, 0.0}};
    growl.opening = {{0.0, 0.3}, {0.3, 0.8}, {0.8, 0.4}};
    growl.breath = {{0.0, 0.4}, {0.8, 0.5}};
    growl.vibratoHz = 9.0;
    growl.vibratoDepth = {{0.0, 0.03}, {0.8, 0.05}};
    growl.seconds = 0.8;
    SoundBuffer sound = Growl(noise, growl);
    FinishOneShot(sound, 0.05);
    return sound;
}

SoundBuffer MakeSkill1(NoiseSource& noise) {
    SoundBuffer swipe(1.1);
    constexpr double kHit = 0.44;
    // The tail cutting the air: noise whose band rises and falls as it passes.
    SoundBuffer whoosh(kHit + 0.08);
    Svf band;
    Svf air;
    for (std::size_t i = 0; i < whoosh.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // One curve drives both the loudness and the band's centre: at 0.5 the centre is 220 + 450
        // = 670 Hz, at 1 it is 1120 Hz. The whoosh overlaps the impact by 0.08 s, so no gap opens
        // before the blow.
        const double pass = Bell(t, 0.0, 0.32, kHit + 0.06);
        const double x = noise.White();
        whoosh[i] = pass * (band.Bandpass(x, 220.0 + 900.0 * pass, 1.4) + 0.5 * air.Lowpass(x, 500.0));
    }
    // Filtered noise has no peak known beforehand; normalising it makes 0.8 comparable with the
    // gains of the layers below.
    swipe.Mix(whoosh.Normalised(), 0.0, 0.8);
    ThumpSettings thump;
    thump.fromHz = 130.0;
    thump.toHz = 52.0;
    thump.sweep = 0.025;
    thump.decay = 0.12;
    thump.drive = 3.0;
    thump.seconds = 0.55;
    swipe.Mix(Thump(thump), kHit, 0.5);
    swipe.Mix(Band(noise, 1500.0, 1.2, 0.0005, 0.02, 0.12), kHit, 0.7);
    swipe.Mix(Band(noise, 380.0, 1.0, 0.001, 0.05, 0.3), kHit, 0.45);
    swipe.Mix(LowNoise(noise, 600.0, 200.0, 0.09, 0.45), kHit, 0.45);
    CrackleSettings debris;
    debris.span = 0.25;
    debris.grains = 10;
    debris.centreHz = 2200.0;
    debris.grainDecay = 0.008;
    swipe.Mix(Crackle(noise, debris), kHit + 0.01, 0.15);
    FinishOneShot(swipe, 0.08);
    return swipe;
}

SoundBuffer MakeSkill2(NoiseSource& noise) {
    SoundBuffer stomp(2.4);
    constexpr double kHit = 0.02;
    ThumpSettings boom;
    boom.fromHz = 75.0;
    boom.toHz = 36.0;
    boom.sweep = 0.08;
    boom.attack = 0.003;
    boom.decay = 0.5;
    boom.drive = 3.5;
    boom.seconds = 2.2;
    stomp.Mix(Thump(boom), kHit, 0.6);
    // The same blow an octave up: what a phone speaker can actually play of it.
    ThumpSettings knock = boom;
    // Twice the boom's 75 and 36 Hz, with sweep and attack kept from the copy, so the two fall in
    // step.
    knock.fromHz = 150.0;
    knock.toHz = 72.0;
    knock.decay = 0.2;
    knock.drive = 2.5;
    knock.seconds = 0.9;
    stomp.Mix(Thump(knock), kHit, 0.7);
    stomp.Mix(Band(noise, 300.0, 0.9, 0.002, 0.12, 0.8), kHit, 0.55);
    stomp.Mix(LowNoise(noise, 1200.0, 200.0, 0.09, 0.6), kHit, 0.6);
    // The ground rumbling on, unevenly.
    SoundBuffer rumble(2.3);
    Svf low;
    Svf wobble;
    for (std::size_t i = 0; i < rumble.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Little of white noise is left below 7 Hz, hence the factor 20. A filter output of 0.02
        // gives 0.6 + 0.4 = 1.0; -0.05 would give -0.4 and is held at 0.1, so the factor stays
        // positive.
        const double shake = std::clamp(0.6 + 20.0 * wobble.Lowpass(noise.White(), 7.0), 0.1, 1.4);
        rumble[i] = low.Lowpass(noise.White(), 160.0, 0.7) * shake * AttackDecay(t, 0.2, 0.7);
    }
    stomp.Mix(rumble.Normalised(), kHit, 0.6);
    // Stones and earth settling, fewer and quieter as it calms.
    for (int k = 0; k < 4; ++k) {
        CrackleSettings debris;
        debris.span = 0.3;
        // Over the four passes the grains go 9, 7, 5, 3 and the gains 0.14, 0.115, 0.09, 0.065.
        // The count would turn negative at k = 5, so more passes need a different formula.
        debris.grains = 9 - 2 * k;
        debris.centreHz = noise.Between(2000.0, 3000.0);
        debris.grainDecay = 0.007;
        stomp.Mix(Crackle(noise, debris), 0.15 + 0.3 * k + noise.Between(0.0, 0.1), 0.14 - 0.025 * k);
    }
    // The rumble runs longest, to 0.02 + 2.3 = 2.32 s, and has no fade of its own; this one,
    // starting at 2.25 s, closes it.
    FinishOneShot(stomp, 0.15);
    return stomp;
}

SoundBuffer MakeDie(NoiseSource& noise) {
    SoundBuffer death(2.6);
    GrowlSettings groan;
    groan.pitch = {{0.0, 92.0}, {0.3, 84.0}, {1.0, 56.0}, {1.6, 36.0}};
    groan.loudness = {{0.0, 0.0}, {0.1, 0.85}, {0.45, 1.0}, {1.1, 0.6}, {1.55, 0.12}, {1.65, 0.0}};
    groan.opening = {{0.0, 0.8}, {0.5, 0.6}, {1.6, 0.1}};
    groan.breath = {{0.0, 0.25}, {1.0, 0.45}, {1.6, 0.8}};
    groan.vibratoHz = 4.0;
    groan.vibratoDepth = {{0.0, 0.02}, {1.6, 0.045}};
    groan.seconds = 1.7;
    death.Mix(Growl(noise, groan), 0.0, 1.0);
    // The body lands while the groan is still dying away: its loudness is 0.12 at 1.55 s and
    // reaches 0 at 1.65 s.
    constexpr double kFall = 1.55;
    ThumpSettings body;
    body.fromHz = 70.0;
    body.toHz = 38.0;
    body.sweep = 0.05;
    body.decay = 0.3;
    body.drive = 3.0;
    body.seconds = 0.95;
    death.Mix(Thump(body), kFall, 0.6);
    death.Mix(Band(noise, 300.0, 1.0, 0.002, 0.08, 0.5), kFall, 0.45);
    death.Mix(LowNoise(noise, 500.0, 150.0, 0.12, 0.6), kFall, 0.6);
    CrackleSettings debris;
    debris.span = 0.2;
    debris.grains = 10;
    debris.centreHz = 2000.0;
    debris.grainDecay = 0.007;
    death.Mix(Crackle(noise, debris), kFall + 0.01, 0.12);
    // The head follows the body down.
    ThumpSettings head = body;
    head.fromHz = 75.0;
    head.toHz = 40.0;
    head.decay = 0.12;
    head.seconds = 0.5;
    death.Mix(Thump(head), kFall + 0.23, 0.4);
    // A last breath going out.
    SoundBuffer breath(0.6);
    Svf soft;
    for (std::size_t i = 0; i < breath.Size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        breath[i] = soft.Lowpass(noise.White(), 900.0) * Bell(t, 0.0, 0.2, 0.6);
    }
    // Starts 0.17 s after the head lands at 1.78 s and ends at 2.55 s, inside the 2.6 s buffer.
    death.Mix(breath.Normalised(), 1.95, 0.1);
    FinishOneShot(death, 0.08);
    return death;
}

SoundBuffer MakeEat(NoiseSource& noise) {
    SoundBuffer eat(1.3);
    constexpr double kBites[] = {0.02, 0.27, 0.5, 0.78, 1.0};
    for (std::size_t k = 0; k < std::size(kBites); ++k) {
        // The first bite keeps its time. The last can start at 1.03 s; its longest layer ends 0.26
        // s later, at 1.29 s, so only the silent end of its 0.3 s buffer falls past 1.3 s.
        const double at = kBites[k] + (k == 0 ? 0.0 : noise.Between(-0.03, 0.03));
        eat.Mix(Bite(noise, k == 2), at, noise.Between(0.75, 1.0));
    }
    FinishOneShot(eat, 0.05);
    return eat;
}

}  // namespace sounds
