#include "engine/particles/ParticleRandom.h"

namespace e2d {

uint64_t ParticleRandom::next() {
    // splitmix64: every seed, zero included, gives a full-period, well-mixed stream.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float ParticleRandom::unit() {
    // 24 bits: exactly representable, strictly below 1.
    return static_cast<float>(next() >> 40) / 16777216.0f;
}

}  // namespace e2d
