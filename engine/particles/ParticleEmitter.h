#pragma once
// A particle effect node. It runs on the stepped clock through an every-frame schedule of its own:
// while it is on the stage and not paused it emits, moves and ages its particles; off the stage
// everything waits. Each frame first ages and moves the live particles (those that reach their
// life go), then emits the particles of this frame, which start at age 0, then checks the end.
//
// Timing. A finite emitter emits for `duration` seconds and then stops on its own; its particles
// live on to the end of their lives. With remove-when-done it takes itself out of its parent (with
// clean-up) at the end of the first frame in which it has stopped emitting and no particle is left:
// at the latest duration + life + lifeVariance after its start (rounded up to whole frames). A
// continuous emitter (duration -1) never stops on its own and is never removed by itself.
//
// Space. Free: a particle stays where it was emitted in the scene when the emitter (or anything
// above it) moves. Relative: particles live in the emitter's own space and move with it.
// Particles are emitted at the node's origin, spread by the position variance.
//
// Random numbers come from the emitter's own generator, seeded from the effect file and the number
// of emitters made before it since the process started; resetSystem() starts the same sequence
// again.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/particles/ParticleConfig.h"
#include "engine/particles/ParticleRandom.h"
#include "engine/scene/Node.h"
#include "engine/textures/Texture.h"

namespace e2d {

class ParticleEmitter : public Node {
  public:
    enum class EmitterSpace { Free, Relative };

    struct Particle {
        Vec2 position;  // scene space when Free, node space when Relative
        Vec2 velocity;
        double age = 0;
        double life = 1;
        float startSize = 0, endSize = 0;
        ParticleConfig::Colour startColor, endColor;
        // Present size and colour (interpolated by age).
        float size = 0;
        ParticleConfig::Colour color;
    };

    // Null (with a log line) when the file is missing or malformed.
    static ParticleEmitter* create(const std::string& plistPath);
    static ParticleEmitter* createWithConfig(const ParticleConfig& config);
    bool initWithConfig(const ParticleConfig& config);

    const ParticleConfig& config() const { return config_; }
    const std::string& file() const { return config_.file; }

    void setRemoveWhenDone(bool on) { removeWhenDone_ = on; }
    bool isRemoveWhenDone() const { return removeWhenDone_; }
    void setEmitterSpace(EmitterSpace space);
    EmitterSpace emitterSpace() const { return space_; }
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* texture() const { return texture_.get(); }

    // Emitting. (This hides Node::isActive, which says whether the node runs; that one is
    // Node::isActive() when it matters.)
    bool isActive() const { return emitting_; }
    // Stops emitting; the live particles finish their lives.
    void stopSystem();
    // Drops every particle and starts emitting from the beginning, with the first random sequence.
    void resetSystem();
    // Stopped emitting and no particle left.
    bool isFinished() const { return !emitting_ && particles_.empty(); }
    double elapsed() const { return elapsed_; }

    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t particleCount() const { return particles_.size(); }
    // A particle's centre in this node's space.
    Vec2 nodePosition(const Particle& p) const;

    uint64_t seed() const { return seed_; }
    void setSeed(uint64_t seed);

    // One frame of the simulation; the schedule calls it.
    void update(float dt);
    void onEnter() override;
    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

    static constexpr const char* kScheduleKey = "ParticleEmitter.update";

  protected:
    ParticleEmitter() = default;

  private:
    bool mayEmit() const;
    void emitOne(const Affine& toScene);
    void startSchedule();

    ParticleConfig config_;
    Ref<Texture> texture_;
    std::vector<Particle> particles_;
    ParticleRandom random_;
    uint64_t seed_ = 0;
    EmitterSpace space_ = EmitterSpace::Free;
    bool emitting_ = true;
    bool removeWhenDone_ = false;
    double elapsed_ = 0;
    double pending_ = 0;  // particles owed to the emission rate, fractions included
};

}  // namespace e2d
