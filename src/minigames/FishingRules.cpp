/*
 * Does the fishing game's arithmetic without stored state; positions, counts and random draws all
 * come in as arguments.
 */
#include "minigames/FishingRules.h"

#include <algorithm>
#include <cmath>

e2d::Vec2 FishingRules::hookTip(e2d::Vec2 anchor, float length, float rotationDegrees) {
    // The factor is pi / 180. With y pointing up, subtracting the sine turns clockwise, so 90
    // degrees and length 100 give (x, y - 100).
    const double a = rotationDegrees * 0.017453292;
    return e2d::Vec2(anchor.x + length * static_cast<float>(std::cos(a)),
                     anchor.y - length * static_cast<float>(std::sin(a)));
}

bool FishingRules::squaresMeet(e2d::Vec2 a, float sideA, e2d::Vec2 b, float sideB) {
    const float reach = (sideA + sideB) * 0.5f;
    return std::fabs(a.x - b.x) <= reach && std::fabs(a.y - b.y) <= reach;
}

float FishingRules::pullBackSeconds(float ropeLength, float pullWeight) {
    // A rope of 800 at weight 2 takes 2 * 5 * 700 / 700 = 10 s; one shorter than 100 takes 0.
    return std::max(0.0f, pullWeight * kPullSeconds * ((ropeLength - kHookRest) / kPullSpan));
}

int FishingRules::waveFishCount(int waveCount, int randomBit) {
    // waveCount 0 is a multiple of 3 too, hence the lower bound.
    if (waveCount >= 1 && waveCount % 3 == 0) return 2 + (randomBit & 1);
    return 1;
}

int FishingRules::clockAfter(int timeLeft, int change) {
    return std::clamp(timeLeft + change, 0, kStartSeconds);
}

float FishingRules::placeFishY(float h, float lastFishY, float lastFishHalfHeight,
                               const std::function<int(int)>& draw) {
    // A fish as tall as the band or taller still gets one height instead of a division by zero.
    const int range = std::max(1, static_cast<int>(std::trunc(kSeaBand - h)));
    // For h = 90 the range is 200 and low is 145, so the centres run from 145 to 344.
    const float low = h * 0.5f + kSeaFloor;
    for (int i = 0; i < kPlacementTries; ++i) {
        const float y = low + static_cast<float>(draw(range));
        if (std::fabs(y - lastFishY) >= lastFishHalfHeight) return y;
    }
    const float high = low + static_cast<float>(range - 1);
    return std::fabs(low - lastFishY) >= std::fabs(high - lastFishY) ? low : high;
}
