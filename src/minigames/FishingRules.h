#pragma once
// Fishing's sums, apart from the screen: where the hook's tip is, whether two squares meet, how
// long a pull-up takes, how many fish a wave brings and at which height a new fish swims.

#include <functional>

#include "engine/base/Geometry.h"

class FishingRules {
  public:
    static constexpr float kThrowReach = 800;  // the hook's way out, along the rope
    static constexpr float kHookRest = 100;    // the rope's length when the hook hangs
    static constexpr float kPullSpan = 700;    // kThrowReach - kHookRest: a whole pull-up
    static constexpr float kPullSeconds = 5;   // over kPullSpan at weight 1
    static constexpr int kStartSeconds = 120;
    static constexpr float kSeaBand = 290;  // fish swim within this band above kSeaFloor
    static constexpr float kSeaFloor = 100;
    static constexpr int kPlacementTries = 16;  // redraws before a fish takes the fallback place

    // The hook's tip for a rope from anchor turned by rotationDegrees (clockwise; 90 points down)
    // whose length to the tip is length.
    static e2d::Vec2 hookTip(e2d::Vec2 anchor, float length, float rotationDegrees);
    // Two axis-aligned squares, each given by its centre and side, overlap (touching counts).
    static bool squaresMeet(e2d::Vec2 a, float sideA, e2d::Vec2 b, float sideB);
    // Seconds to pull the hook back to rest from a rope of that length; never below 0.
    static float pullBackSeconds(float ropeLength, float pullWeight);
    // Fish in the wave after waveCount waves: 1, or 2 + randomBit on every third wave after the first.
    static int waveFishCount(int waveCount, int randomBit);
    // The clock after a time fish lands: never above the start, never below 0.
    static int clockAfter(int timeLeft, int change);

    // A height for a new fish of height h that keeps clear of the last fish's band. The range of
    // heights has at least one value whatever h is; after kPlacementTries draws that all land in
    // the last fish's band the fish takes whichever end of the range lies farther from it.
    // draw(n) gives a value in 0 .. n - 1.
    static float placeFishY(float h, float lastFishY, float lastFishHalfHeight,
                            const std::function<int(int)>& draw);
};
