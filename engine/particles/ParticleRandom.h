#pragma once
// The particles' own random numbers: a small generator seeded per emitter, so effects look the
// same on every run and never draw from the game's random stream.

#include <cstdint>

namespace e2d {

class ParticleRandom {
  public:
    explicit ParticleRandom(uint64_t seed = 0) { reseed(seed); }
    void reseed(uint64_t seed) { state_ = seed; }
    uint64_t next();
    // Uniform in [0, 1).
    float unit();
    // Uniform in [-1, 1).
    float symmetric() { return unit() * 2.0f - 1.0f; }

  private:
    uint64_t state_ = 0;
};

}  // namespace e2d
