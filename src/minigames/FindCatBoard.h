#pragma once
// Where find the cat's boxes stand and which two swap next. The slots are in the box layer's own
// coordinates; the layer is drawn smaller for more boxes (about the window's centre), so a tap is
// tested in those coordinates too.

#include <array>
#include <functional>

#include "engine/base/Geometry.h"

class FindCatBoard {
  public:
    static constexpr int kMaxBoxes = 4;
    // Front row (bottom) drawn above the back row.
    static constexpr std::array<int, kMaxBoxes> _zOrers = {2, 2, 1, 1};
    // The order slots are tested for a pick.
    static constexpr std::array<int, kMaxBoxes> _checkSeq = {0, 1, 2, 3};

    // Slot positions for a wave of boxCount boxes (2 to 4; others count as the nearest) on a
    // window of the given size; unused slots are (0, 0).
    static std::array<e2d::Vec2, kMaxBoxes> slotsFor(int boxCount, e2d::Size window);
    // How large the box layer is drawn for that many boxes.
    static float layerScaleFor(int boxCount);

    struct Swap {
        int a;
        int b;
    };
    // The two slots of the next swap: the first swap of a wave always moves the cat; the second
    // slot is drawn again until it differs from the first. draw(n) gives a value in 0 .. n - 1.
    static Swap nextSwap(int swapsDone, int catSlot, int boxCount, const std::function<int(int)>& draw);
};
