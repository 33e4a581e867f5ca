// PartModel: a body made of rigid parts — a tree of named parts, each with a pivot (its local
// transform under its parent) and a low-poly, flat-shaded mesh with vertex colours. Every
// triangle also carries a colour slot, so a body can be recoloured by slot (skins) without
// touching the parts that keep their colour (eyes, teeth, claws). Read from and written to the
// model file format of docs/BODIES.md; the engine knows nothing of what the parts mean.
#pragma once

#include "engine/geometry/Mesh.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

struct ModelPart {
    std::string name{};
    /// Index of the parent part; -1 for a root. Parents always come before their children.
    int parent = -1;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Flat shaded: three vertices of their own per triangle, indices 0, 1, 2, ...
    Mesh mesh{};
    /// One colour slot per triangle.
    std::vector<std::uint8_t> slots{};

    glm::mat4 LocalMatrix() const;
};

class PartModel {
  public:
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kFormatName = "DinoBody";
    /// Resource folder of the generated models ("Models/<name>").
    static constexpr const char* kResourceFolder = "Models/";

    std::string name{};
    /// The uniform scale the body's model object is given; the parts are authored in units of
    /// world size divided by it.
    float modelScale = 1.0f;
    std::vector<ModelPart> parts{};

    /// Index of a part by name, or -1.
    int FindPart(std::string_view partName) const;
    /// Model-space matrix of every part in its pivot pose (out gets one per part).
    void BindMatrices(std::vector<glm::mat4>& out) const;
    /// Box around every part's mesh in its pivot pose, in model units.
    Bounds ComputeBounds() const;
    /// Parent links in range and ahead of their children, names unique and non-empty, meshes
    /// valid and one slot per triangle; why gets the first problem.
    bool IsValid(std::string* why = nullptr) const;

    /// The model file text (deterministic: the same model gives the same bytes).
    std::string ToJson() const;
    /// Reads a model file; source names it in log lines. Null (and an error line) on a broken
    /// file.
    static std::optional<PartModel> FromJson(std::string_view text, std::string_view source);
    /// Loads "Models/<modelName>" from the resources; null and a warning when missing or broken.
    static std::optional<PartModel> Load(const Resources& resources, std::string_view modelName);
};

}  // namespace engine
