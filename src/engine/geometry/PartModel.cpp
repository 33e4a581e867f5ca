/*
 * Turns a tree of rigid parts into JSON text and back, and derives matrices and bounds from that
 * tree. Load fetches the text and hands it to FromJson, which builds each part through ReadNumbers
 * and ReadPartMesh and returns the model only once IsValid accepts it. ToJson writes positions,
 * rotations and corners as whole multiples of the two units below, and the readers multiply by the
 * same units, so both sides have to change together. BindMatrices, and ComputeBounds through it,
 * rely on the parent order that IsValid checks.
 */
#include "engine/geometry/PartModel.h"

#include "engine/core/JsonDocument.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace engine {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Positions are whole multiples of this (model units): the text stays short and a model always
// writes the same bytes. Rotations are whole millionths.
constexpr double kPositionUnit = 1e-5;
// ToJson also rounds modelScale to this step, though it writes the scale itself and not a count of
// steps.
constexpr double kRotationUnit = 1e-6;
// One character holds a slot: ten digits and 26 letters give the values 0 to 35.
constexpr int kMaxSlot = 35;

// Rounds to the nearest step, halves away from zero: 0.123456 in units of 1e-5 is 12345.6 and
// becomes 12346. A stored position is thus off by about half a unit at most.
long long Quantise(double value, double unit) {
    return std::llround(value / unit);
}

// Slot 9 gives '9', 10 gives 'a' and 35 gives 'z'. Larger slots run past the letters, so the range
// check in IsValid matters before writing.
char SlotChar(std::uint8_t slot) {
    return slot < 10 ? static_cast<char>('0' + slot) : static_cast<char>('a' + (slot - 10));
}

// Inverse of SlotChar. Capitals are refused with -1, so each slot has a single spelling.
int SlotValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return 10 + (c - 'a');
    return -1;
}

// Takes capitals as well, although ToJson writes lower case only.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return 10 + (c - 'a');
    if (c >= 'A' && c <= 'F') return 10 + (c - 'A');
    return -1;
}

ordered_json Vec3Json(const glm::vec3& v) {
    return ordered_json::array(
        {Quantise(v.x, kPositionUnit), Quantise(v.y, kPositionUnit), Quantise(v.z, kPositionUnit)});
}

/// Reads a fixed-length array of numbers scaled by unit; false when it is not one.
bool ReadNumbers(const json& value, std::size_t count, double unit, float* out) {
    if (!value.is_array() || value.size() != count) return false;
    // A bad element stops the loop with the earlier ones already in out, so callers must drop the
    // result on false.
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number()) return false;
        out[i] = static_cast<float>(value[i].get<double>() * unit);
    }
    return true;
}

/// Rebuilds a flat-shaded mesh from its triangle corners, per-triangle colours and slots.
bool ReadPartMesh(const json& entry, ModelPart& part, std::string& why) {
    // A null pointer stands for a missing key. The contains test has to come first, because
    // operator[] on a const json object may not be used with an absent key.
    const json* triangles = entry.contains("triangles") ? &entry["triangles"] : nullptr;
    const json* colors = entry.contains("colors") ? &entry["colors"] : nullptr;
    const json* slots = entry.contains("slots") ? &entry["slots"] : nullptr;
    if (triangles == nullptr && colors == nullptr && slots == nullptr) return true;  // a bare pivot
    // Nine numbers are three corners of three axes. An empty list passes with a count of 0 and
    // then needs empty "colors" and "slots" strings beside it.
    if (triangles == nullptr || !triangles->is_array() || triangles->size() % 9 != 0) {
        why = "\"triangles\" is not a list of 9 numbers per triangle";
        return false;
    }
    const std::size_t count = triangles->size() / 9;
    // Checking the lengths up front lets the loop index both strings directly: triangle 2 reads
    // colour characters 12 to 17 and slot character 2.
    if (colors == nullptr || !colors->is_string() ||
        colors->get_ref<const std::string&>().size() != count * 6) {
        why = "\"colors\" does not hold six hex digits per triangle";
        return false;
    }
    if (slots == nullptr || !slots->is_string() || slots->get_ref<const std::string&>().size() != count) {
        why = "\"slots\" does not hold one slot per triangle";
        return false;
    }
    const std::string& colorText = colors->get_ref<const std::string&>();
    const std::string& slotText = slots->get_ref<const std::string&>();
    // The part is filled in place, so a failure further down leaves it half built; the caller
    // discards it because why is set.
    Mesh& mesh = part.mesh;
    mesh.positions.reserve(count * 3);
    mesh.colors.reserve(count * 3);
    part.slots.reserve(count);
    for (std::size_t t = 0; t < count; ++t) {
        int channel[3];
        for (int c = 0; c < 3; ++c) {
            const int hi = HexDigit(colorText[t * 6 + c * 2]);
            const int lo = HexDigit(colorText[t * 6 + c * 2 + 1]);
            if (hi < 0 || lo < 0) {
                why = "\"colors\" holds a character that is not a hex digit";
                return false;
            }
            // Two digits make one channel: "c8" is 12 * 16 + 8 = 200.
            channel[c] = hi * 16 + lo;
        }
        // SlotValue gives at most 35, so the later cast to a byte loses nothing.
        const int slot = SlotValue(slotText[t]);
        if (slot < 0) {
            why = "\"slots\" holds a character that is not a slot";
            return false;
        }
        const Color32 color(static_cast<std::uint8_t>(channel[0]), static_cast<std::uint8_t>(channel[1]),
                            static_cast<std::uint8_t>(channel[2]), 255);
        for (int k = 0; k < 3; ++k) {
            glm::vec3 p;
            const json& corner = *triangles;
            // Start of this corner's three numbers: triangle 2, corner 1 begins at 18 + 3 = 21 and
            // reads 21, 22 and 23.
            const std::size_t at = t * 9 + static_cast<std::size_t>(k) * 3;
            for (int axis = 0; axis < 3; ++axis) {
                // Stricter than ReadNumbers, which lets fractions through: corners must be whole
                // steps.
                if (!corner[at + axis].is_number_integer()) {
                    why = "\"triangles\" holds a value that is not a whole number";
                    return false;
                }
                // Scales in double and narrows last, so the only float rounding is the final one.
                p[axis] = static_cast<float>(corner[at + axis].get<double>() * kPositionUnit);
            }
            mesh.positions.push_back(p);
            mesh.colors.push_back(color);
        }
        part.slots.push_back(static_cast<std::uint8_t>(slot));
    }
    // No corner is shared between triangles, so the index list simply counts up.
    mesh.indices.resize(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
        mesh.indices[i] = static_cast<std::uint32_t>(i);
    // Face normals come from the corners, as the mesh is already split per triangle.
    mesh.MakeFlatShaded();
    return true;
}

}  // namespace

// The rotation acts first, about the part's own origin, and the translation then places that
// origin in the parent's space. Swapping the factors would swing the position around the parent.
glm::mat4 ModelPart::LocalMatrix() const {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
}

// Linear scan that returns the first match; in a model that passes IsValid there is at most one.
int PartModel::FindPart(std::string_view partName) const {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].name == partName) return static_cast<int>(i);
    }
    return -1;
}

void PartModel::BindMatrices(std::vector<glm::mat4>& out) const {
    out.resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& part = parts[i];
        // The parent's matrix is already final because its index is lower. For a chain 0, 1, 2 the
        // last entry is L0 * L1 * L2. A parent placed later would be read before it is computed.
        out[i] = part.parent >= 0 ? out[part.parent] * part.LocalMatrix() : part.LocalMatrix();
    }
}

// Transforms every vertex instead of each part's box, which keeps the result tight around rotated
// parts. Parts without a mesh add nothing, and a model with no vertices returns the Bounds as
// constructed.
Bounds PartModel::ComputeBounds() const {
    std::vector<glm::mat4> world;
    BindMatrices(world);
    Bounds bounds;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (const glm::vec3& p : parts[i].mesh.positions)
            bounds.Encapsulate(glm::vec3(world[i] * glm::vec4(p, 1.0f)));
    }
    return bounds;
}

bool PartModel::IsValid(std::string* why) const {
    // Lets each check report and return in one statement; why may be null and is left untouched
    // when the model is valid.
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    // The views point into the names held by parts, which stay unchanged while the set lives.
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& part = parts[i];
        if (part.name.empty()) return fail("part " + std::to_string(i) + " has no name");
        if (!names.insert(part.name).second) return fail("two parts are named \"" + part.name + "\"");
        // Part 3 may have a parent of -1, 0, 1 or 2, and part 0 only -1. This also rules out
        // cycles.
        if (part.parent < -1 || part.parent >= static_cast<int>(i))
            return fail("part \"" + part.name + "\" has a parent that does not come before it");
        if (!part.mesh.IsValid()) return fail("part \"" + part.name + "\" has a broken mesh");
        if (part.slots.size() != part.mesh.TriangleCount())
            return fail("part \"" + part.name + "\" does not have one slot per triangle");
        for (std::uint8_t slot : part.slots) {
            // A higher slot has no character in the file format.
            if (slot > kMaxSlot) return fail("part \"" + part.name + "\" has a slot above 35");
        }
    }
    return true;
}

// Uses ordered_json so that keys come out in the order they are set here, which keeps the bytes
// stable and each part on its own line.
std::string PartModel::ToJson() const {
    ordered_json head;
    head["format"] = kFormatName;
    head["version"] = kFormatVersion;
    head["model"] = name;
    head["modelScale"] = Quantise(modelScale, kRotationUnit) * kRotationUnit;
    std::string text = head.dump();
    // The array opened below is closed by the "]}" appended at the end, which also restores this
    // brace.
    text.pop_back();  // the closing brace: the parts follow, one a line
    text += ",\"parts\":[\n";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ModelPart& part = parts[i];
        ordered_json entry;
        entry["name"] = part.name;
        entry["parent"] = part.parent;
        entry["position"] = Vec3Json(part.position);
        // Normalised before rounding so the four whole numbers describe a unit rotation. They are
        // stored as x, y, z, w.
        const glm::quat q = glm::normalize(part.rotation);
        entry["rotation"] = ordered_json::array({Quantise(q.x, kRotationUnit), Quantise(q.y, kRotationUnit),
                                                 Quantise(q.z, kRotationUnit), Quantise(q.w, kRotationUnit)});
        const Mesh& mesh = part.mesh;
        // A part without triangles leaves out all three keys, which ReadPartMesh accepts as a part
        // with no mesh; writing only some of them would be refused.
        if (mesh.TriangleCount() > 0) {
            ordered_json corners = ordered_json::array();
            std::string colors;
            std::string slots;
            static constexpr char kHex[] = "0123456789abcdef";
            for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
                for (int k = 0; k < 3; ++k) {
                    // Goes through the indices, so vertices shared between triangles are written
                    // once for each use.
                    const glm::vec3& p = mesh.positions[mesh.indices[t * 3 + static_cast<std::size_t>(k)]];
                    for (int axis = 0; axis < 3; ++axis)
                        corners.push_back(Quantise(p[axis], kPositionUnit));
                }
                // The first corner's colour stands for the whole triangle. Alpha is not written,
                // and the reader sets it to 255.
                const Color32 c = mesh.colors[mesh.indices[t * 3]];
                for (int channel = 0; channel < 3; ++channel) {
                    // High four bits first, then the low four: 200 becomes "c8".
                    colors += kHex[c[channel] >> 4];
                    colors += kHex[c[channel] & 15];
                }
                // A triangle beyond the end of the slot list is written as slot 0.
                slots += SlotChar(t < part.slots.size() ? part.slots[t] : 0);
            }
            entry["triangles"] = std::move(corners);
            entry["colors"] = std::move(colors);
            entry["slots"] = std::move(slots);
        }
        text += entry.dump();
        text += i + 1 < parts.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    return text;
}

// Stops at the first problem with one log line naming source, and never returns a partly read
// model.
std::optional<PartModel> PartModel::FromJson(std::string_view text, std::string_view source) {
    JsonFailure failure;
    const std::optional<json> parsed = ParseJson(text, &failure);
    if (!parsed || !parsed->is_object()) {
        Log::ErrorF("BODY: [{}] not a JSON object{}", source, parsed ? "" : ": " + failure.Text());
        return std::nullopt;
    }
    const json& doc = *parsed;
    if (doc.value("format", std::string()) != kFormatName) {
        Log::ErrorF("BODY: [{}] \"format\" is not \"{}\"", source, kFormatName);
        return std::nullopt;
    }
    if (!doc.contains("version") || !doc["version"].is_number_integer() ||
        doc["version"].get<int>() != kFormatVersion) {
        Log::ErrorF("BODY: [{}] unknown \"version\" (this program reads version {})", source, kFormatVersion);
        return std::nullopt;
    }
    PartModel model;
    model.name = doc.value("model", std::string());
    // A missing or non-numeric scale keeps the default of 1.
    if (doc.contains("modelScale") && doc["modelScale"].is_number())
        model.modelScale = doc["modelScale"].get<float>();
    // The negated comparison also catches NaN, for which every ordering test is false; isfinite
    // turns away infinity.
    if (!(model.modelScale > 0.0f) || !std::isfinite(model.modelScale)) {
        Log::ErrorF("BODY: [{}] \"modelScale\" must be a positive number", source);
        return std::nullopt;
    }
    if (!doc.contains("parts") || !doc["parts"].is_array()) {
        Log::ErrorF("BODY: [{}] no \"parts\" list", source);
        return std::nullopt;
    }
    const json& parts = doc["parts"];
    model.parts.reserve(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const json& entry = parts[i];
        ModelPart part;
        std::string why;
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            why = "no \"name\"";
        } else {
            part.name = entry["name"].get<std::string>();
            // A missing or non-integer parent makes the part a root.
            part.parent = entry.contains("parent") && entry["parent"].is_number_integer()
                              ? entry["parent"].get<int>()
                              : -1;
            // These defaults, the origin and the identity rotation in x, y, z, w order, stay in
            // force when the keys are absent.
            float position[3] = {0.0f, 0.0f, 0.0f};
            float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            // why is the failure signal for the whole chain, so the result of ReadPartMesh need
            // not be looked at.
            if (entry.contains("position") && !ReadNumbers(entry["position"], 3, kPositionUnit, position))
                why = "\"position\" is not three numbers";
            else if (entry.contains("rotation") &&
                     !ReadNumbers(entry["rotation"], 4, kRotationUnit, rotation))
                why = "\"rotation\" is not four numbers";
            else
                ReadPartMesh(entry, part, why);
            part.position = {position[0], position[1], position[2]};
            // The glm constructor takes w first, while the file keeps it last.
            const glm::quat q(rotation[3], rotation[0], rotation[1], rotation[2]);
            // Rounded components are slightly off unit length, so they are normalised again; an
            // all-zero rotation has no direction and becomes the identity.
            part.rotation = glm::length(q) > 0.0f ? glm::normalize(q) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        }
        // One broken part rejects the whole file, as dropping it would shift the indices that
        // later parts use as parents.
        if (!why.empty()) {
            Log::ErrorF("BODY: [{}] part {}: {}", source, i, why);
            return std::nullopt;
        }
        model.parts.push_back(std::move(part));
    }
    std::string why;
    // Catches what no single entry can show, such as duplicate names or a parent that comes later.
    if (!model.IsValid(&why)) {
        Log::ErrorF("BODY: [{}] {}", source, why);
        return std::nullopt;
    }
    return model;
}

// Returns null without logging here when the text cannot be loaded; the asset's file path becomes
// the source named in FromJson's messages.
std::optional<PartModel> PartModel::Load(const Resources& resources, std::string_view modelName) {
    const std::string path = std::string(kResourceFolder) + std::string(modelName);
    auto asset = resources.LoadText(path);
    if (!asset) return std::nullopt;
    return FromJson(asset->text, asset->file.string());
}

}  // namespace engine
