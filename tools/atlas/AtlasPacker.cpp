/*
 * Packs drawn icon bitmaps into one page image and writes that page as a PNG with a JSON list of
 * its sprites. PackAtlas tries one page size after another until stb_rect_pack fits everything,
 * then Blit copies each bitmap in with its margin. WriteAtlas and PreviewImage only read the
 * finished page. The page's entries point into the caller's icon vector, so that vector must stay
 * alive and unchanged until WriteAtlas has run.
 */
#include "AtlasPacker.h"

#include <stb_image_write.h>
#include <stb_rect_pack.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace atlas {
namespace fs = std::filesystem;

namespace {

/// Copies the bitmap to (x, y) of the page and repeats its outer pixels into the margin.
void Blit(Bitmap& page, const Bitmap& bitmap, int x, int y) {
    // Starts at -kMargin, so the bitmap must lie at least kMargin inside the page on every side;
    // clamping makes column -2 read column 0.
    for (int row = -kMargin; row < bitmap.height + kMargin; ++row) {
        const int sy = std::clamp(row, 0, bitmap.height - 1);
        for (int col = -kMargin; col < bitmap.width + kMargin; ++col) {
            const int sx = std::clamp(col, 0, bitmap.width - 1);
            const unsigned char* from = &bitmap.rgba[(static_cast<std::size_t>(sy) * bitmap.width + sx) * 4];
            unsigned char* to = &page.rgba[(static_cast<std::size_t>(y + row) * page.width + (x + col)) * 4];
            std::copy(from, from + 4, to);
        }
    }
}

}  // namespace

std::optional<AtlasPage> PackAtlas(const std::vector<SvgIcon>& icons, const std::vector<Bitmap>& bitmaps) {
    // Page sizes by growing area; the first that takes every icon wins.
    for (int side = 64; side <= kMaxPageSize; side *= 2) {
        // The order tried is 64 x 64, 128 x 64, 128 x 128, 256 x 128 and so on; 64 x 32 is skipped
        // by the height test.
        const std::pair<int, int> shapes[] = {{side, side / 2}, {side, side}};
        for (const auto& [w, h] : shapes) {
            if (h < 64) continue;
            // Built afresh for each page size, because packing writes positions into the
            // rectangles.
            std::vector<stbrp_rect> rects(icons.size());
            for (std::size_t i = 0; i < icons.size(); ++i) {
                rects[i].id = static_cast<int>(i);
                rects[i].w = bitmaps[i].width + 2 * kMargin;
                rects[i].h = bitmaps[i].height + 2 * kMargin;
            }
            // One node per pixel column lets the packer work without rounding widths. The nodes
            // must outlive context, which points into them.
            std::vector<stbrp_node> nodes(static_cast<std::size_t>(w));
            stbrp_context context;
            stbrp_init_target(&context, w, h, nodes.data(), static_cast<int>(nodes.size()));
            stbrp_setup_heuristic(&context, STBRP_HEURISTIC_Skyline_BL_sortHeight);
            if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) continue;

            AtlasPage page;
            page.image.width = w;
            page.image.height = h;
            page.image.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
            for (const stbrp_rect& r : rects) {
                const auto i = static_cast<std::size_t>(r.id);
                Blit(page.image, bitmaps[i], r.x + kMargin, r.y + kMargin);
                page.placed.push_back(PlacedIcon{&icons[i], r.x + kMargin, r.y + kMargin});
            }
            std::sort(page.placed.begin(), page.placed.end(),
                      [](const PlacedIcon& a, const PlacedIcon& b) { return a.icon->name < b.icon->name; });
            return page;
        }
    }
    return std::nullopt;
}

bool WriteAtlas(const AtlasPage& page, const fs::path& folder, const std::string& name, std::string* error) {
    std::error_code ec;
    // The error code is dropped here: a folder that cannot be made shows up as a failed PNG write
    // below.
    fs::create_directories(folder, ec);
    const fs::path png = folder / (name + ".png");
    const fs::path description = folder / (name + ".json");
    if (!stbi_write_png(png.string().c_str(), page.image.width, page.image.height, 4, page.image.rgba.data(),
                        page.image.width * 4)) {
        if (error) *error = "cannot write " + png.string();
        return false;
    }
    // ordered_json keeps the keys in the order they are added, where plain json would sort them.
    nlohmann::ordered_json root;
    root["image"] = name + ".png";
    root["width"] = page.image.width;
    root["height"] = page.image.height;
    nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
    for (const PlacedIcon& p : page.placed) {
        nlohmann::ordered_json s;
        s["name"] = p.icon->name;
        s["x"] = p.x;
        s["y"] = p.y;
        s["w"] = p.icon->width;
        s["h"] = p.icon->height;
        s["pivot"] = {p.icon->pivot[0], p.icon->pivot[1]};
        s["border"] = {p.icon->border[0], p.icon->border[1], p.icon->border[2], p.icon->border[3]};
        sprites.push_back(std::move(s));
    }
    root["sprites"] = std::move(sprites);
    std::ofstream out(description, std::ios::binary);
    out << root.dump(1) << '\n';
    // One test covers a failed open and a failed write, since either leaves the stream in a failed
    // state.
    if (!out) {
        if (error) *error = "cannot write " + description.string();
        return false;
    }
    return true;
}

Bitmap PreviewImage(const AtlasPage& page) {
    Bitmap out = page.image;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            unsigned char* p = &out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4];
            const int shade = ((x / 16 + y / 16) % 2) ? 92 : 60;
            const int back[3] = {shade - 20, shade, shade + 30};
            // Alpha is read before it is overwritten below. Red 255 at alpha 128 over 40 gives
            // (255 * 128 + 40 * 127) / 255 = 147.
            const int a = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>((p[c] * a + back[c] * (255 - a)) / 255);
            p[3] = 255;
        }
    }
    return out;
}

}  // namespace atlas
