// dino_sounds: synthesises the game's sound effects and music into a folder of generated content.
//   dino_sounds --seed 5 --out build/debug/generated
// writes Audio/Sound/<item>.wav for the eight effects and Audio/Music/BGM.wav (docs/SOUNDS.md).
#include "Dsp.h"
#include "IslandTune.h"
#include "SoundBuffer.h"
#include "SoundEffects.h"
#include "WavFile.h"

#include "engine/platform/FileSystem.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Ties one output file to the function that renders it. The name also goes into the seed, so
// renaming an item changes its noise, while changing the path only moves the file.
struct Recipe {
    const char* name;
    /// Resource path without extension, as the audio container names it.
    const char* path;
    sounds::SoundBuffer (*make)(sounds::NoiseSource&);
};

// Files are rendered and written in this order; a new row is enough to add one.
constexpr Recipe kRecipes[] = {
    {"click", "Audio/Sound/click", sounds::MakeClick},
    {"attack", "Audio/Sound/attack", sounds::MakeAttack},
    {"move", "Audio/Sound/move", sounds::MakeMove},
    {"roar", "Audio/Sound/roar", sounds::MakeRoar},
    {"skill1", "Audio/Sound/skill1", sounds::MakeSkill1},
    {"skill2", "Audio/Sound/skill2", sounds::MakeSkill2},
    {"die", "Audio/Sound/die", sounds::MakeDie},
    {"eat", "Audio/Sound/eat", sounds::MakeEat},
    {"growl", "Audio/Sound/growl", sounds::MakeGrowl},
    {"BGM", "Audio/Music/BGM", sounds::MakeIslandTune},
};

// Creates the parent folders, then writes the file. The error code from creating folders is not
// looked at: the outcome reported is that of the write itself, with its message on stderr.
bool WriteOutput(const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (!engine::WriteFileAtomic(file, bytes, &error)) {
        fmt::print(stderr, "SOUNDS: [{}] cannot be written: {}\n", file.string(), error);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound effects and music as WAV files."};
    std::uint64_t seed = 5;
    fs::path out;
    bool verbose = false;
    app.add_option("--seed", seed, "seed of the noise")->capture_default_str();
    app.add_option("--out", out, "folder of generated content")->required();
    app.add_flag("--verbose", verbose, "one line per file: length, peak and loudness");
    // Returns from main by itself on --help or a bad or missing option, so nothing is rendered in
    // those cases.
    CLI11_PARSE(app, argc, argv);

    double totalSeconds = 0.0;
    std::size_t totalBytes = 0;
    for (const Recipe& recipe : kRecipes) {
        // Every item draws from its own stream: one recipe's change leaves the others' bytes alone.
        sounds::NoiseSource noise(sounds::SeedOf(recipe.name, seed));
        const sounds::SoundBuffer sound = recipe.make(noise);
        const std::string bytes = sounds::EncodeWav(sound);
        // Stops at the first file that fails; those written before it stay in place, and the
        // nonzero exit code tells a calling build step.
        if (!WriteOutput(out / (std::string(recipe.path) + ".wav"), bytes)) return 1;
        totalSeconds += sound.Seconds();
        totalBytes += bytes.size();
        // The levels are measured on the samples before they are rounded to 16 bits.
        if (verbose)
            fmt::print("SOUNDS: {:<7} {:6.2f} s  peak {:5.1f} dBFS  rms {:5.1f} dBFS\n", recipe.name,
                       sound.Seconds(), sounds::GainToDb(sound.Peak()), sounds::GainToDb(sound.Rms()));
    }
    // The megabytes count whole files, headers included, at 1024 * 1024 bytes each.
    fmt::print("SOUNDS: seed {}: {} files, {:.1f} s of audio, {:.1f} MB\n", seed, std::size(kRecipes),
               totalSeconds, static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    return 0;
}
