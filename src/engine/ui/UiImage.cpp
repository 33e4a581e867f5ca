/*
 * Turns a sprite, or a plain colour without one, into batch geometry for the element's rectangle.
 * Simple and sliced images go straight to the batch; a filled one first gets its covered outline
 * from FillPolygon, then texture coordinates worked out from where each corner lies in the full
 * rectangle, so the picture is cut and not squeezed. Loading resolves the sprite by name through a
 * callback and can size the element to it, once while reading and once more on the first enable.
 */
#include "engine/ui/UiImage.h"

#include "engine/resources/PrefabFields.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAtlas.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

/// Where a ray from the rectangle's centre at angle leaves it.
glm::vec2 OnBorder(const UiRect& r, float angle) {
    // The ray reaches a vertical side after tx and a horizontal side after ty; the nearer one is
    // where it leaves. A ray parallel to a pair of sides gets a huge distance, so that pair is
    // never chosen and nothing is divided by zero.
    const glm::vec2 c = (r.min + r.max) * 0.5f, half = r.Size() * 0.5f;
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

}  // namespace

// The caller provides the array. The longest result is the centre, the start, four corners and the
// end: seven points.
int UiImage::FillPolygon(glm::vec2* out) const {
    const UiRect r = Rect();
    // NaN reads as empty.
    const float amount = fillAmount > 0.0f ? std::min(fillAmount, 1.0f) : 0.0f;
    if (amount <= 0.0f) return 0;
    // A radial fill that is whole needs no fan, so it takes this path and comes out as the uncut
    // rectangle.
    if (fillMethod != UiFillMethod::Radial360 || amount >= 1.0f) {
        UiRect part = r;
        if (fillMethod == UiFillMethod::Horizontal) {
            const float w = r.Size().x * amount;
            if (fillOrigin == 1)
                part.min.x = r.max.x - w;
            else
                part.max.x = r.min.x + w;
        } else if (fillMethod == UiFillMethod::Vertical) {
            const float h = r.Size().y * amount;
            if (fillOrigin == 1)
                part.min.y = r.max.y - h;
            else
                part.max.y = r.min.y + h;
        }
        // Counter-clockwise from the bottom left.
        out[0] = part.min;
        out[1] = {part.max.x, part.min.y};
        out[2] = part.max;
        out[3] = {part.min.x, part.max.y};
        return 4;
    }
    // A fan: the centre, then the border from the start angle round the sweep, through the
    // corners it passes.
    const float pi = glm::pi<float>();
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // Origins 0, 1, 2, 3 become -90, 0, 90 and 180 degrees; values outside that range are clamped
    // to the nearest.
    const float start = (static_cast<float>(std::clamp(fillOrigin, 0, 3)) - 1.0f) * pi * 0.5f;
    const float sweep = 2.0f * pi * amount;
    const glm::vec2 half = r.Size() * 0.5f;
    // Angle of the top right corner seen from the centre, 45 degrees for a square; the other three
    // follow by symmetry.
    const float corner = std::atan2(half.y, half.x);
    // (how far along the sweep, angle) of the corners it passes.
    std::pair<float, float> passed[4];
    int count = 0;
    for (const float a : {corner, pi - corner, pi + corner, 2.0f * pi - corner}) {
        // Adding two full turns keeps the value positive, since fmod would keep a minus sign. For
        // a square filled clockwise from the bottom, the bottom left corner is at 225 degrees:
        // -(225 + 90) + 720 = 405, so 45 degrees along the sweep.
        const float along = std::fmod((a - start) * dir + 4.0f * pi, 2.0f * pi);
        // The limits are strict because the start and the end are added separately; a corner lying
        // exactly on one would be doubled. A quarter of that square passes only the bottom left
        // corner, giving four points in all.
        if (along > 0.0f && along < sweep) passed[count++] = {along, a};
    }
    // The corners were tried in a fixed order, but the fan needs them in the order the sweep meets
    // them.
    std::sort(passed, passed + count);
    int n = 0;
    out[n++] = (r.min + r.max) * 0.5f;
    out[n++] = OnBorder(r, start);
    for (int i = 0; i < count; ++i)
        out[n++] = OnBorder(r, passed[i].second);
    out[n++] = OnBorder(r, start + dir * sweep);
    return n;
}

void UiImage::Build(UiBatch& batch) const {
    const Sprite* shown = ShownSprite();
    const glm::vec4 c = DrawColor();
    if (type != UiImageType::Filled) {
        if (shown != nullptr) {
            batch.AddSprite(*shown, Rect(), c, type == UiImageType::Sliced);
        } else {
            batch.AddRect(Rect(), c);
        }
        return;
    }
    glm::vec2 corners[8];
    const int n = FillPolygon(corners);
    if (n == 0) return;
    const UiRect r = Rect();
    // Keeps the division below defined for a rectangle with no width or height.
    const glm::vec2 size = glm::max(r.Size(), glm::vec2(1e-6f));
    const glm::vec4 uv = shown != nullptr ? shown->uv : glm::vec4(0.0f);
    const SpriteAtlas* atlas = shown != nullptr ? shown->atlas : nullptr;
    glm::vec2 uvs[8];
    for (int i = 0; i < n; ++i) {
        const glm::vec2 t = (corners[i] - r.min) / size;
        // v counts down the image: the bottom edge has v1.
        uvs[i] = {uv.x + (uv.z - uv.x) * t.x, uv.w + (uv.y - uv.w) * t.y};
    }
    if (fillMethod == UiFillMethod::Radial360 && fillAmount < 1.0f) {
        // Past half a turn the outline has an inward notch at the centre, so the fan is sent as n
        // - 2 separate triangles that share the centre.
        for (int i = 1; i + 1 < n; ++i) {
            const glm::vec2 tri[3] = {corners[0], corners[i], corners[i + 1]};
            const glm::vec2 triUv[3] = {uvs[0], uvs[i], uvs[i + 1]};
            batch.AddPolygon(tri, triUv, 3, c, atlas);
        }
        return;
    }
    batch.AddPolygon(corners, uvs, n, c, atlas);
}

void UiImage::SetNativeSize() {
    // An override counts here, so the size follows what is drawn and not necessarily the sprite
    // field.
    const Sprite* shown = ShownSprite();
    if (shown == nullptr) return;
    size = shown->Size();
    if (auto* rt = Owner().GetComponent<RectTransform>()) {
        // With both anchors at one point there is no stretched span left for sizeDelta to be added
        // to.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = size;
    }
}

const Sprite* ReadSpriteField(PrefabFields& fields, std::string_view key, const UiSpriteResolver& resolver,
                              std::string* name) {
    // The name is recorded before any check, so it is kept even when no sprite is found for it.
    const std::string text = fields.String(key);
    if (name != nullptr) *name = text;
    if (text.empty()) return nullptr;
    // Split at the first slash: "A/b/c" asks atlas "A" for "b/c". The views below point into text,
    // which lives until the return.
    const auto slash = text.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) {
        fields.Warn(key, "expected \"Atlas/name\", got \"" + text + "\"; no sprite");
        return nullptr;
    }
    const std::string_view atlas = std::string_view(text).substr(0, slash);
    const std::string_view sprite = std::string_view(text).substr(slash + 1);
    const Sprite* found = resolver ? resolver(atlas, sprite) : nullptr;
    if (found == nullptr)
        fields.Warn(
            key, "no sprite \"" + std::string(sprite) + "\" in atlas \"" + std::string(atlas) + "\"; none");
    return found;
}

void UiImage::ReadPrefabFields(PrefabFields& fields, const UiSpriteResolver& resolver) {
    // Without the key the present sprite stays; with an empty one it is cleared without a warning.
    if (fields.Has("sprite")) sprite = ReadSpriteField(fields, "sprite", resolver, &spriteName);
    color = fields.Color("color", color);
    type = fields.Enum(
        "type", type,
        {{"Simple", UiImageType::Simple}, {"Sliced", UiImageType::Sliced}, {"Filled", UiImageType::Filled}});
    fillMethod = fields.Enum("fillMethod", fillMethod,
                             {{"Horizontal", UiFillMethod::Horizontal},
                              {"Vertical", UiFillMethod::Vertical},
                              {"Radial360", UiFillMethod::Radial360}});
    fillOrigin = fields.Int("fillOrigin", fillOrigin);
    fillClockwise = fields.Bool("fillClockwise", fillClockwise);
    fillAmount = fields.Float("fillAmount", fillAmount);
    raycastTarget = fields.Bool("raycastTarget", raycastTarget);
    // Comes after the sprite has been read, because the size is taken from it.
    if (fields.Bool("nativeSize", false)) {
        SetNativeSize();
        nativeSizeOnEnable = true;
    }
}

void UiImage::OnEnable() {
    if (!nativeSizeOnEnable) return;
    // Cleared first, so later enables leave a size set in the meantime alone.
    nativeSizeOnEnable = false;
    SetNativeSize();
}

}  // namespace engine
