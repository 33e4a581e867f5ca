// GlParticles: the GL side of the particle systems. Each frame it turns every live particle into
// a camera-facing billboard, sorts the blended ones far to near and draws them with one
// instanced draw per blend mode, after the water (depth-tested, no depth writes). The buffers
// grow to the largest frame seen and are then reused. No GL types in this header.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class ParticleSystem;

/// What the particle pass needs from the frame's view.
struct ParticleView {
    glm::mat4 viewProj{1.0f};
    glm::vec3 cameraPos{0.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};
    glm::vec3 fogColor{0.5f};
    glm::vec2 fogRange{50.0f, 100.0f};
    float dayFactor = 1.0f;  ///< 1 by day, 0 at night: dims the blended (unlit) particles
};

class GlParticles {
  public:
    GlParticles();
    ~GlParticles();
    GlParticles(const GlParticles&) = delete;
    GlParticles& operator=(const GlParticles&) = delete;

    /// Compiles the program and makes the buffers; false with a reason when GL refuses.
    bool Init(std::string* error);
    /// Draws the live particles of the systems; returns the draw calls made.
    int Draw(const std::vector<const ParticleSystem*>& systems, const ParticleView& view);
    /// Billboards drawn by the last Draw.
    int LastCount() const { return lastCount; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    int lastCount = 0;
};

}  // namespace engine
