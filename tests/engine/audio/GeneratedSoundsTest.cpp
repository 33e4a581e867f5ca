// The sounds and music the build synthesises (tools/sounds, docs/SOUNDS.md): every item of the
// shipped audio container finds its file through the resource roots, each file is a sound worth
// playing, the loops join without a seam, the generator repeats itself byte for byte, and the
// real audio backend plays them or, with no device, falls silent with one clear line.
#include "GeneratorRun.h"
#include "SkipOrFail.h"
#include "WorldFixture.h"
#include "engine/audio/AudioContainer.h"
#include "engine/audio/MixerAudio.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::AudioContainer;
using engine::kNoAudio;
using engine::LogCapture;
using engine::LogLevel;
using testing_support::ReadText;
using testing_support::TempDir;

// The rate each generated file must have. The analysis below also takes it as given: 10 ms is
// kRate / 100 = 220 samples, and the filter in LowShare is tuned to it rather than to the rate a
// file states.
constexpr int kRate = 22050;
// Maps the most negative 16-bit sample to exactly -1.0, so the largest positive one, 32767, lands
// just below 1.0.
constexpr double kFullScale = 32768.0;

using testing_support::GeneratedDir;

// A parsed file. The samples stand in file order with no split by channel, so their index is a
// point in time only for mono data, which a test below demands.
struct WavData {
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;

    // Counts single samples, so it gives a duration for mono data: 44100 samples at 22050 Hz are
    // 2.0 seconds. The max keeps a rate of 0 from dividing by zero.
    double Seconds() const { return static_cast<double>(samples.size()) / std::max(rate, 1); }
    double At(std::size_t i) const { return samples[i] / kFullScale; }
};

// Builds a little-endian number from its highest byte down: the bytes 0x22 0x56 give 0x5622 =
// 22050. The cast to unsigned char matters, since a byte of 0x80 or more could otherwise be
// sign-extended and spoil the upper bits. The caller checks that the bytes lie inside the text,
// and at most four fit the result.
std::uint32_t Le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int k = bytes - 1; k >= 0; --k)
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(k)]);
    return v;
}

// Reads the RIFF chunks as any player would: "fmt " and "data" wherever they are, sizes checked.
std::optional<WavData> ParseWav(const std::string& b, std::string* why) {
    // Stores the reason and returns nullopt, which converts to the function's return type, so each
    // check can leave in one statement.
    auto fail = [&](const char* reason) {
        *why = reason;
        return std::nullopt;
    };
    // The length test has to come first: it keeps the two compares and the size read at offset 4
    // inside the text, and the subtraction of 8 on the next check from wrapping.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return fail("not a RIFF/WAVE file");
    // The RIFF size counts what follows its own eight bytes: a 44-byte header with 88200 data
    // bytes makes a file of 88244 bytes and a field of 88236.
    if (Le(b, 4, 4) != b.size() - 8) return fail("RIFF size does not match the file");
    WavData wav;
    bool haveFormat = false;
    bool haveData = false;
    // Walks from chunk to chunk after the 12-byte header. Fewer than eight bytes left over cannot
    // hold a chunk header and end the loop without an error.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id = b.substr(at, 4);
        const std::size_t size = Le(b, at + 4, 4);
        const std::size_t body = at + 8;
        // Must precede the reads of the body, because Le does no bounds check of its own.
        if (body + size > b.size()) return fail("a chunk runs past the end of the file");
        if (id == "fmt ") {
            // The last field read here, the bit depth, sits at offsets 14 and 15, so 16 bytes are
            // the least that will do.
            if (size < 16) return fail("format chunk too short");
            wav.format = static_cast<int>(Le(b, body, 2));
            wav.channels = static_cast<int>(Le(b, body + 2, 2));
            wav.rate = static_cast<int>(Le(b, body + 4, 4));
            wav.bits = static_cast<int>(Le(b, body + 14, 2));
            const std::uint32_t frameBytes = Le(b, body + 12, 2);
            // Derived fields have to agree with the basic ones. Mono at 16 bits gives 1 * 16 / 8 =
            // 2 bytes a frame, and at 22050 Hz the byte rate checked next is 44100.
            if (frameBytes != static_cast<std::uint32_t>(wav.channels * wav.bits / 8))
                return fail("block alignment does not match the format");
            if (Le(b, body + 8, 4) != static_cast<std::uint32_t>(wav.rate) * frameBytes)
                return fail("byte rate does not match the format");
            haveFormat = true;
        } else if (id == "data") {
            if (size % 2 != 0) return fail("odd number of data bytes");
            // Decodes byte pairs as 16-bit samples whatever depth the format chunk states. A
            // different depth is not refused here but by the test that expects 16 bits.
            for (std::size_t i = 0; i < size; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(Le(b, body + i, 2)));
            haveData = true;
        }
        // RIFF pads a chunk of odd length with one byte that its size leaves out: a size of 5
        // moves on by 6. Without this the next chunk header would be read one byte early.
        at = body + size + (size & 1u);
    }
    // Chunks may come in either order, so presence is judged at the end. An empty data chunk
    // counts as present, and the measuring functions below therefore have to cope with no samples.
    if (!haveFormat || !haveData) return fail("format or data chunk missing");
    return wav;
}

// Largest distance from zero on a linear scale, in either direction; 0 when there are no samples.
double PeakOf(const WavData& wav) {
    double peak = 0.0;
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
        peak = std::max(peak, std::fabs(wav.At(i)));
    return peak;
}

// Root of the mean square, the measure of overall loudness that a single spike barely moves. The
// divisor is at least 1, so an empty file gives 0 and not NaN.
double RmsOf(const WavData& wav) {
    double sum = 0.0;
    for (std::size_t i = 0; i < wav.samples.size(); ++i)
        sum += wav.At(i) * wav.At(i);
    return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, wav.samples.size())));
}

// Converts an amplitude ratio to decibels: 0.708 is about -3. The floor of 1e-12 turns silence
// into -240 instead of minus infinity.
double Db(double gain) {
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

// Share of the energy below about 250 Hz (two one-pole low-passes in a row).
double LowShare(const WavData& wav) {
    // Smoothing factor of a one-pole filter for a 250 Hz cutoff, about 0.069 at 22050 Hz. The
    // second pass steepens the slope, so less of the higher sound leaks into the low share.
    const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * 250.0 / kRate);
    double y1 = 0.0;
    double y2 = 0.0;
    double low = 0.0;
    double all = 0.0;
    for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        const double x = wav.At(i);
        y1 += a * (x - y1);
        y2 += a * (y1 - y2);
        low += y2 * y2;
        all += x * x;
    }
    // Silence has no energy to share out, so it counts as 0 and the division by zero is avoided.
    return all > 0.0 ? low / all : 0.0;
}

// Starts of separate bursts: the 10 ms loudness climbs past a third of its maximum after having
// fallen below a tenth of it. In samples.
std::vector<std::size_t> BurstStarts(const WavData& wav) {
    // 220 samples. The windows do not overlap, and a remainder shorter than one window at the end
    // is left out.
    constexpr std::size_t kWindow = kRate / 100;
    std::vector<double> level;
    for (std::size_t s = 0; s + kWindow <= wav.samples.size(); s += kWindow) {
        double sum = 0.0;
        for (std::size_t i = s; i < s + kWindow; ++i)
            sum += wav.At(i) * wav.At(i);
        level.push_back(std::sqrt(sum / kWindow));
    }
    // Both thresholds hang on the loudest window, so the count does not depend on how loud the
    // file is overall.
    const double top = level.empty() ? 0.0 : *std::max_element(level.begin(), level.end());
    std::vector<std::size_t> starts;
    // Starting as quiet lets a sound that is loud from its first window count as a burst at sample
    // 0.
    bool quiet = true;
    for (std::size_t w = 0; w < level.size(); ++w) {
        // Two thresholds keep a wobble inside one burst from counting twice. With levels 0.5, 0.2,
        // 0.6, 0.05, 0.9 the limits are 0.3 and 0.09: the 0.2 does not end the first burst, the
        // 0.05 does, and the starts are windows 0 and 4, samples 0 and 880. In pure silence
        // nothing exceeds 0, so no start is found.
        if (quiet && level[w] > top / 3.0) {
            starts.push_back(w * kWindow);
            quiet = false;
        } else if (!quiet && level[w] < top / 10.0) {
            quiet = true;
        }
    }
    return starts;
}

// One row of expectations for a sound. The item name is the key: it finds the container entry,
// names the test case and forms the file name in the generator test.
struct SoundCase {
    const char* item;
    double minSeconds;
    double maxSeconds;
    // Has to match the container's loop flag, and it selects which end-of-file rules the sound is
    // held to.
    bool loop;
    /// Bounds on the share of energy below about 250 Hz; negative: not checked.
    double minLowShare;
    double maxLowShare;
    /// Separate bursts the sound must have (bites, footsteps); 0: not checked.
    int minBursts;
};

// What a player should hear, in numbers.
const SoundCase kSounds[] = {
    {"click", 0.03, 0.25, false, -1, 0.1, 0},  // a short tick, no low end
    {"attack", 0.3, 1.2, false, 0.5, -1, 0},   // a heavy bite with a thump
    {"move", 1.5, 6.0, true, 0.6, -1, 3},      // big footsteps, several to the loop
    {"roar", 1.5, 2.5, false, -1, -1, 0},      // a long growl
    {"skill1", 0.5, 2.0, false, 0.4, -1, 0},   // whoosh, then an impact
    {"skill2", 1.0, 3.0, false, 0.7, -1, 0},   // a deep boom
    {"die", 1.2, 3.5, false, 0.4, -1, 0},      // a groan, then the fall
    {"eat", 0.6, 2.0, false, -1, 0.6, 3},      // several crunchy bites
    {"BGM", 30.0, 60.0, true, -1, -1, 0},      // the music
};

// Becomes part of the test name, so item names must be unique and made of characters GoogleTest
// accepts there.
std::string CaseName(const ::testing::TestParamInfo<SoundCase>& info) {
    return info.param.item;
}

// Shipped content plus the generated folder as a further root, the setup shared by the tests that
// look items up by their container path.
engine::Resources GameResources() {
    engine::Resources resources(testing_support::ShippedResources());
    resources.AddRoot(GeneratedDir());
    return resources;
}

std::optional<AudioContainer> ShippedContainer(const engine::Resources& resources) {
    return AudioContainer::Load(resources);
}

TEST(GeneratedSoundsTest, EveryContainerItemIsAGeneratedWavFoundThroughTheResourceRoots) {
    const engine::Resources resources = GameResources();
    const auto container = ShippedContainer(resources);
    ASSERT_TRUE(container.has_value());
    ASSERT_FALSE(container->Items().empty());
    for (const engine::AudioItem& item : container->Items()) {
        SCOPED_TRACE(item.name);
        // Looks up the table in one direction; the loop at the end of the test covers the other,
        // so neither list can gain an item unnoticed.
        const bool known = std::any_of(std::begin(kSounds), std::end(kSounds),
                                       [&](const SoundCase& c) { return item.name == c.item; });
        EXPECT_TRUE(known) << "the generator makes no sound for this item";
        const auto file = resources.Resolve(item.file);
        // Fatal, because the checks after it dereference the result.
        ASSERT_TRUE(file.has_value()) << item.file << " is found under no resource root";
        EXPECT_EQ(file->extension(), ".wav");
        // Three steps up from root/Audio/Sound/click.wav lead back to the root, which proves which
        // root the file was found in. It relies on sounds and music lying equally deep.
        EXPECT_EQ(file->parent_path().parent_path().parent_path(), GeneratedDir())
            << *file << " does not come from the generated content";
        EXPECT_EQ(container->IsMusic(container->FindItem(item.name)), item.name == std::string("BGM"));
    }
    // And the other way round: nothing generated that the game cannot name.
    for (const SoundCase& c : kSounds)
        EXPECT_GE(container->FindItem(c.item), 0) << c.item << " is not an item of the audio container";
}

// Finds and parses the file afresh for each test of each item. A fatal failure in SetUp makes
// GoogleTest skip the test body, so the bodies can rely on a parsed file, though not on a
// non-empty one.
class GeneratedSoundFile : public ::testing::TestWithParam<SoundCase> {
  protected:
    void SetUp() override {
        const engine::Resources resources = GameResources();
        const auto container = ShippedContainer(resources);
        ASSERT_TRUE(container.has_value());
        const int item = container->FindItem(GetParam().item);
        ASSERT_GE(item, 0);
        EXPECT_EQ(container->Items()[static_cast<std::size_t>(item)].loop, GetParam().loop)
            << "the container and the generator disagree on looping";
        const auto file = resources.Resolve(container->Items()[static_cast<std::size_t>(item)].file);
        ASSERT_TRUE(file.has_value());
        std::string why;
        auto parsed = ParseWav(ReadText(*file), &why);
        ASSERT_TRUE(parsed.has_value()) << *file << ": " << why;
        wav = std::move(*parsed);
    }

    WavData wav;
};

TEST_P(GeneratedSoundFile, IsMono16BitPcmOfASensibleLength) {
    // Format code 1 is uncompressed PCM.
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, kRate);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_GE(wav.Seconds(), GetParam().minSeconds);
    EXPECT_LE(wav.Seconds(), GetParam().maxSeconds);
}

TEST_P(GeneratedSoundFile, PeaksNearMinus3DbfsIsNotSilentAndNeverClips) {
    // Half a decibel either way admits linear peaks from about 0.67 to 0.75.
    EXPECT_NEAR(Db(PeakOf(wav)), -3.0, 0.5);
    EXPECT_GT(Db(RmsOf(wav)), -30.0) << "too quiet on the whole: a spike in silence?";
    const auto railed = std::count_if(wav.samples.begin(), wav.samples.end(),
                                      [](std::int16_t s) { return s == 32767 || s == -32768; });
    EXPECT_EQ(railed, 0);
}

TEST_P(GeneratedSoundFile, EndsWithoutAClickAndLoopsJoinWithoutAJump) {
    const std::size_t n = wav.samples.size();
    // Both 10 ms stretches compared below must fit into the file, or the indexes counted back from
    // the end would run below zero.
    ASSERT_GT(n, 2u * kRate / 100);
    const double first = wav.At(0);
    const double last = wav.At(n - 1);
    if (!GetParam().loop) {
        // A one-shot fades in from and out to silence.
        EXPECT_LE(std::fabs(first), 0.002);
        EXPECT_LE(std::fabs(last), 0.002);
        return;
    }
    // A loop point at a quiet moment...
    EXPECT_LE(std::fabs(first), 0.02);
    EXPECT_LE(std::fabs(last), 0.02);
    // ...where the step from the last sample to the first is no bigger than the steps around it.
    double localStep = 0.0;
    // Finds the largest step between neighbours within 10 ms of either end; pairing i with n - i
    // covers both ends in one loop.
    for (std::size_t i = 1; i < static_cast<std::size_t>(kRate / 100); ++i) {
        localStep = std::max(localStep, std::fabs(wav.At(i) - wav.At(i - 1)));
        localStep = std::max(localStep, std::fabs(wav.At(n - i) - wav.At(n - i - 1)));
    }
    // A largest nearby step of 0.01 allows a jump of 0.02 at the join. The floor of 16 sample
    // units keeps a very smooth or silent edge from demanding an almost exact match.
    EXPECT_LE(std::fabs(first - last), std::max(2.0 * localStep, 16.0 / kFullScale));
}

TEST_P(GeneratedSoundFile, SoundsLikeItsName) {
    const SoundCase& c = GetParam();
    const double low = LowShare(wav);
    // A negative bound switches a check off, so a row can limit the low end from below, from above
    // or not at all.
    if (c.minLowShare >= 0.0) {
        EXPECT_GE(low, c.minLowShare) << "not heavy enough";
    }
    if (c.maxLowShare >= 0.0) {
        EXPECT_LE(low, c.maxLowShare) << "too boomy";
    }
    if (c.minBursts > 0) {
        EXPECT_GE(static_cast<int>(BurstStarts(wav).size()), c.minBursts);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, GeneratedSoundFile, ::testing::ValuesIn(kSounds), CaseName);

TEST(GeneratedSoundsTest, FootstepLoopKeepsAnEvenGaitAcrossTheLoopPoint) {
    std::string why;
    const auto wav = ParseWav(ReadText(GeneratedDir() / "Audio/Sound/move.wav"), &why);
    ASSERT_TRUE(wav.has_value()) << why;
    const std::vector<std::size_t> steps = BurstStarts(*wav);
    // One start alone would give just the gap around the loop point, which is even by definition.
    ASSERT_GE(steps.size(), 2u);
    // The gaps between steps, the one over the loop point included, are alike.
    std::vector<double> gaps;
    for (std::size_t k = 1; k < steps.size(); ++k)
        gaps.push_back(static_cast<double>(steps[k] - steps[k - 1]));
    // The gap across the join is the rest after the last step plus the lead before the first. With
    // 44100 samples and steps at 2200, 13200, 24200 and 35200 it is 8900 + 2200 = 11100, against
    // 11000 for the others.
    gaps.push_back(static_cast<double>(wav->samples.size() - steps.back() + steps.front()));
    double mean = 0.0;
    for (double g : gaps)
        mean += g / static_cast<double>(gaps.size());
    for (double g : gaps)
        EXPECT_NEAR(g, mean, 0.15 * mean) << "a stumble in the gait";
}

// Runs the generator program that made the build's sounds again, with its recorded seed or another.
class SoundGeneratorRun : public ::testing::Test {
  protected:
    void SetUp() override {
        generator.Load("SoundGenerator");
        // Load may skip or fail the test, and SetUp would still go on; without this return the
        // seed would be read from a record that was never loaded.
        if (IsSkipped() || HasFatalFailure()) return;
        seed = std::stoull(generator.Recorded());
    }

    // Quotes the output path so that one with spaces stays a single argument. A failed run is
    // reported with the program's output, and the result lets the caller stop before comparing
    // files.
    bool Generate(std::uint64_t withSeed, const fs::path& out) const {
        const auto result =
            generator.Run("--seed " + std::to_string(withSeed) + " --out \"" + out.string() + "\"");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return result.exitCode == 0;
    }

    testing_support::GeneratorRun generator;
    std::uint64_t seed = 0;
};

TEST_F(SoundGeneratorRun, ASecondRunGivesTheSameBytesAndAnotherSeedOtherNoise) {
    TempDir again;
    ASSERT_TRUE(Generate(seed, again.Path()));
    for (const SoundCase& c : kSounds) {
        const std::string file =
            std::string(c.item == std::string("BGM") ? "Audio/Music/" : "Audio/Sound/") + c.item + ".wav";
        const std::string built = ReadText(GeneratedDir() / file);
        // Two empty texts would compare equal, so the built file must have content before the
        // comparison means anything.
        ASSERT_FALSE(built.empty()) << file;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the binary contents of both
        // files.
        EXPECT_TRUE(built == ReadText(again.Path() / file)) << file << " differs between two runs";
    }
    TempDir other;
    ASSERT_TRUE(Generate(seed + 1, other.Path()));
    // Checks three files for a dependence on the seed; the others are not held to it here.
    for (const char* file : {"Audio/Sound/eat.wav", "Audio/Sound/roar.wav", "Audio/Music/BGM.wav"})
        EXPECT_FALSE(ReadText(GeneratedDir() / file) == ReadText(other.Path() / file))
            << file << " ignores the seed";
}

// The real backend on a chosen SDL audio driver; the variable is put back afterwards.
class MixerAudioDriver : public ::testing::Test {
  protected:
    // Call it before building a MixerAudio, since SDL looks at the variable when audio is started,
    // and once per test, since a second call would save the first one's driver as the old value.
    void UseDriver(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    void TearDown() override {
        // An unset variable is put back as unset, which is different from setting it to an empty
        // text.
        if (previous)
            setenv("SDL_AUDIODRIVER", previous->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    std::optional<std::string> previous;
    // Captures from before the test body, so messages logged while the player is being constructed
    // are counted too.
    LogCapture log;
};

TEST_F(MixerAudioDriver, PlaysEveryGeneratedItemFromTheGeneratedRoot) {
    UseDriver("dummy");
    const engine::Resources resources = GameResources();
    engine::MixerAudio audio(resources);
    if (audio.IsSilent()) DINO_SKIP_OR_FAIL("no audio device, not even SDL's dummy driver");
    // Drops what construction logged, so the count below is about loading the container alone.
    log.Clear();
    ASSERT_TRUE(audio.LoadContainer(resources));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << "a file was not found or could not be read";
    for (const engine::AudioItem& item : audio.Container().Items()) {
        SCOPED_TRACE(item.name);
        EXPECT_NE(audio.Play(item.name), kNoAudio);
        EXPECT_TRUE(audio.IsPlaying(item.name));
    }
    audio.StopAll();
}

TEST_F(MixerAudioDriver, WithoutADeviceTheGameGoesOnInSilenceAfterOneClearLine) {
    // A driver name SDL does not know makes opening the device fail, even on a machine that has
    // one.
    UseDriver("no-such-audio-driver");
    const engine::Resources resources = GameResources();
    engine::MixerAudio audio(resources);
    EXPECT_TRUE(audio.IsSilent());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(log.CountContaining("AUDIO: no audio device"), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Loading still succeeds on a silent player, so a game can run the same start-up code with or
    // without a device.
    ASSERT_TRUE(audio.LoadContainer(resources));
    EXPECT_EQ(audio.Play("roar"), kNoAudio);
    EXPECT_EQ(audio.Play("BGM"), kNoAudio);
    EXPECT_FALSE(audio.IsPlaying("BGM"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "silence is announced once, not per sound";
}

}  // namespace
