// dino_atlas: draws the UI icons (SVG sources) and packs them into the two UI atlases.
//   dino_atlas --icons resources/UI/Icons --out build/debug/generated
// Each sub-folder of --icons is one atlas: <icons>/UIAtlas/*.svg becomes
// <out>/Atlas/UIAtlas.png and UIAtlas.json. --preview also writes each page over a checkerboard.
#include "AtlasPacker.h"
#include "SvgIcon.h"

#include <fmt/format.h>
#include <stb_image_write.h>
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each name serves both as a sub-folder of --icons and as the base name of the files written.
const char* const kAtlasNames[] = {"UIAtlas", "BigUIAtlas"};

/// The program itself, or the first rsvg-convert on PATH; empty when there is none.
std::string FindRsvgConvert(const std::string& given) {
    // A given path is taken or refused as it stands; PATH is not searched as a fallback.
    if (!given.empty()) return access(given.c_str(), X_OK) == 0 ? given : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound includes dirs.size(), and after the last entry start becomes size + 1, which ends
    // the loop. For "/a:/b" the entries span 0 to 2 and 3 to 5. An empty entry, as in "/a::/b", is
    // skipped.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/rsvg-convert";
        if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace

// Finds the renderer, then reads, draws, packs and writes one atlas after the other. Problems
// inside the loop are counted instead of ending the run, so one run can report them for both
// atlases; a count above zero makes the exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"Draws the UI icons and packs them into the sprite atlases."};
    fs::path icons;
    fs::path out;
    fs::path preview;
    std::string rsvg;
    app.add_option("--icons", icons, "folder with one sub-folder of SVG icons per atlas")->required();
    app.add_option("--out", out, "folder of generated content (Atlas/ is written there)")->required();
    app.add_option("--preview", preview, "also write each page over a checkerboard into this folder");
    app.add_option("--rsvg-convert", rsvg, "the SVG renderer to run (default: rsvg-convert on PATH)");
    CLI11_PARSE(app, argc, argv);

    const std::string renderer = FindRsvgConvert(rsvg);
    if (renderer.empty()) {
        fmt::print(stderr,
                   "ATLAS: rsvg-convert{} is not installed: install the Debian package librsvg2-bin "
                   "(scripts/setup installs it)\n",
                   rsvg.empty() ? "" : " (" + rsvg + ")");
        return 1;
    }

    const fs::path target = out / "Atlas";
    // Lies inside target, so creating it creates the output folder as well.
    const fs::path scratch = target / ".drawing";
    std::error_code ec;
    fs::create_directories(scratch, ec);
    int failures = 0;
    for (const char* name : kAtlasNames) {
        std::vector<fs::path> files;
        // With the error code, a missing folder gives an empty loop instead of an exception and is
        // reported by the empty check below.
        for (const auto& entry : fs::directory_iterator(icons / name, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".svg") files.push_back(entry.path());
        }
        // Directory order is unspecified; sorting gives the packer the same input order each time.
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            fmt::print(stderr, "ATLAS: [{}] no SVG icons in {}\n", name, (icons / name).string());
            ++failures;
            continue;
        }
        std::vector<atlas::SvgIcon> sources;
        std::vector<atlas::Bitmap> bitmaps;
        for (const fs::path& file : files) {
            std::string error;
            auto icon = atlas::ReadSvgIcon(file, &error);
            // error is filled by whichever of the two steps failed; Rasterise runs only on an icon
            // that was read.
            auto bitmap = icon ? atlas::Rasterise(*icon, renderer, scratch, &error) : std::nullopt;
            // A bad icon is left out and counted; the atlas is still packed from the rest.
            if (!bitmap) {
                fmt::print(stderr, "ATLAS: [{}] {}\n", name, error);
                ++failures;
                continue;
            }
            // Pushed as a pair, so that sources[i] and bitmaps[i] stay the same icon, as PackAtlas
            // requires.
            sources.push_back(std::move(*icon));
            bitmaps.push_back(std::move(*bitmap));
        }
        // The page points into sources, which must not be changed from here on.
        const auto page = atlas::PackAtlas(sources, bitmaps);
        if (!page) {
            fmt::print(stderr, "ATLAS: [{}] {} icons do not fit a {} x {} page\n", name, sources.size(),
                       atlas::kMaxPageSize, atlas::kMaxPageSize);
            ++failures;
            continue;
        }
        std::string error;
        if (!atlas::WriteAtlas(*page, target, name, &error)) {
            fmt::print(stderr, "ATLAS: [{}] {}\n", name, error);
            ++failures;
            continue;
        }
        if (!preview.empty()) {
            fs::create_directories(preview, ec);
            const atlas::Bitmap shown = atlas::PreviewImage(*page);
            const fs::path file = preview / (std::string(name) + ".png");
            stbi_write_png(file.string().c_str(), shown.width, shown.height, 4, shown.rgba.data(),
                           shown.width * 4);
        }
        fmt::print("ATLAS: [{}] {} sprites on a {} x {} page\n", name, page->placed.size(), page->image.width,
                   page->image.height);
    }
    fs::remove_all(scratch, ec);
    return failures == 0 ? 0 : 1;
}
