#pragma once
// The process-wide rand() stream the game draws from, seeded once at start-up. Tests may script the
// next values so that shuffles and random picks are reproducible.

#include <cstddef>
#include <vector>

namespace e2d {

constexpr int kRandMax = 2147483647;  // 2^31 - 1; the game's formulas divide by 2^31

// 0..kRandMax: the next scripted value if any, else the next value of the seeded stream.
int rand();
void srand(unsigned seed);

class RandomScript {
  public:
    // Values to return first, in order; negative values are clamped to 0 (with a log line).
    // Seeding does not drop them.
    static void set(std::vector<int> values);
    static void clear();
    static std::size_t remaining();
};

}  // namespace e2d
