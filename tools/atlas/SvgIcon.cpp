/*
 * Turns an SVG file into a checked icon record and then into pixels. ReadSvgIcon searches the text
 * of the first svg tag with regular expressions, rather than parsing the XML, and validates the
 * sizes and border it finds there. Rasterise runs the external renderer on the same file, loads
 * the PNG it leaves in the scratch folder and deletes it. Both report failure through an empty
 * optional and, when error is not null, a message.
 */
#include "SvgIcon.h"

#include <stb_image.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

extern char** environ;

namespace atlas {
namespace fs = std::filesystem;

namespace {

/// The value of attribute `name` inside the tag text, if present.
std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
    // Leading whitespace is required so that "width" does not match inside "stroke-width". Group 2
    // holds a double-quoted value, group 3 a single-quoted one.
    const std::regex pattern("\\s" + name + "\\s*=\\s*(\"([^\"]*)\"|'([^']*)')");
    std::smatch match;
    if (!std::regex_search(tag, match, pattern)) return std::nullopt;
    return match[2].matched ? match[2].str() : match[3].str();
}

/// A whole pixel count such as "64" or "64px".
std::optional<int> PixelSize(const std::string& text) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    // What stoi left unread decides: "12.5" reads 12 and leaves ".5", so it is refused rather than
    // rounded.
    const std::string rest = text.substr(used);
    if ((rest != "" && rest != "px") || value <= 0 || value > 4096) return std::nullopt;
    return value;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

}  // namespace

std::optional<SvgIcon> ReadSvgIcon(const fs::path& file, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<SvgIcon> {
        if (error) *error = file.string() + ": " + why;
        return std::nullopt;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail("cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string svg = text.str();
    const std::size_t start = svg.find("<svg");
    // When no tag is found, end becomes npos too, so the single test below covers both cases.
    const std::size_t end = start == std::string::npos ? start : svg.find('>', start);
    if (end == std::string::npos) return fail("has no <svg> element");
    const std::string tag = svg.substr(start, end - start);

    SvgIcon icon;
    icon.name = file.stem().string();
    icon.file = file;
    const auto width = Attribute(tag, "width");
    const auto height = Attribute(tag, "height");
    const auto w = width ? PixelSize(*width) : std::nullopt;
    const auto h = height ? PixelSize(*height) : std::nullopt;
    if (!w || !h) return fail("the <svg> element must declare width and height in whole pixels");
    icon.width = *w;
    icon.height = *h;
    if (const auto pivot = Attribute(tag, "data-pivot")) {
        const auto words = Words(*pivot);
        if (words.size() != 2) return fail("data-pivot needs two numbers");
        for (int i = 0; i < 2; ++i)
            icon.pivot[i] = std::strtof(words[i].c_str(), nullptr);
    }
    if (const auto border = Attribute(tag, "data-border")) {
        const auto words = Words(*border);
        if (words.size() != 4) return fail("data-border needs four sizes: left bottom right top");
        for (int i = 0; i < 4; ++i) {
            // PixelSize refuses zero, but a border side may be 0, so that word is handled first.
            const auto size = words[i] == "0" ? std::optional<int>(0) : PixelSize(words[i]);
            if (!size) return fail("data-border needs whole pixel sizes");
            icon.border[i] = *size;
        }
        // Opposite sides may meet but not overlap: 16 + 16 fits a width of 32, 20 + 16 does not.
        if (icon.border[0] + icon.border[2] > icon.width || icon.border[1] + icon.border[3] > icon.height)
            return fail("data-border is larger than the icon");
    }
    return icon;
}

std::optional<Bitmap> Rasterise(const SvgIcon& icon, const std::string& rsvgConvert, const fs::path& scratch,
                                std::string* error) {
    const fs::path png = scratch / (icon.name + ".png");
    const std::string width = std::to_string(icon.width);
    const std::string height = std::to_string(icon.height);
    const std::string input = icon.file.string();
    const std::string output = png.string();
    std::vector<std::string> args = {rsvgConvert, "--format", "png",      "--width", width,
                                     "--height",  height,     "--output", output,    input};
    // argv points into the strings of args, so args must not change before the spawn call. The
    // list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so rsvgConvert must be a path to the program. Failure is a
    // non-zero error number, not -1.
    if (posix_spawn(&pid, rsvgConvert.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        if (error) *error = "cannot run " + rsvgConvert;
        return std::nullopt;
    }
    int status = 0;
    // Waiting reaps the child and makes sure it has finished with the PNG before that is loaded.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error) *error = input + ": rsvg-convert failed";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels, whatever the PNG holds.
    unsigned char* data = stbi_load(output.c_str(), &w, &h, &channels, 4);
    std::error_code ec;
    fs::remove(png, ec);
    if (data == nullptr) {
        if (error) *error = input + ": the drawn picture cannot be read";
        return std::nullopt;
    }
    Bitmap bitmap{w, h, std::vector<unsigned char>(data, data + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(data);
    // The description written later uses the declared size while the packer uses the bitmap's, so
    // the two must agree.
    if (w != icon.width || h != icon.height) {
        if (error)
            *error = input + ": drawn at " + std::to_string(w) + " x " + std::to_string(h) + " instead of " +
                     width + " x " + height;
        return std::nullopt;
    }
    return bitmap;
}

}  // namespace atlas
