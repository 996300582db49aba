#pragma once
// Renders a recipe into samples (mono, kRate a second), before levelling. A looping recipe comes
// out seamless: what sounds past the end is folded back onto the start, and a layer that lasts
// the whole loop is cross-faded into its own beginning.

#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

constexpr int kRate = 44100;
// The cross-fade of a whole-loop layer into its own start.
constexpr double kLoopFade = 0.12;

std::vector<float> render(const Recipe& recipe);

}  // namespace soundgen
