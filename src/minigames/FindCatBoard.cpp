/*
 * Works out where the boxes stand, how small their layer is drawn and which two slots trade
 * places, without any stored state.
 */
#include "minigames/FindCatBoard.h"

#include <algorithm>

namespace {
int clampBoxes(int boxCount) {
    return std::clamp(boxCount, 2, FindCatBoard::kMaxBoxes);
}
}  // namespace

std::array<e2d::Vec2, FindCatBoard::kMaxBoxes> FindCatBoard::slotsFor(int boxCount, e2d::Size window) {
    const float w = window.width, h = window.height;
    // Clamping first leaves only 2, 3 or 4, so default is the four-box layout: a count of 7 lands
    // there, a count of 1 in case 2.
    switch (clampBoxes(boxCount)) {
        case 2:
            return {e2d::Vec2(w * 0.25f, h * 0.4f), e2d::Vec2(w * 0.75f, h * 0.4f), e2d::Vec2(), e2d::Vec2()};
        case 3:
            return {e2d::Vec2(w * 0.25f, h * 0.2f), e2d::Vec2(w * 0.75f, h * 0.2f),
                    e2d::Vec2(w * 0.5f, h * 0.6f), e2d::Vec2()};
        default:
            return {e2d::Vec2(w * 0.2f, h * 0.2f), e2d::Vec2(w * 0.8f, h * 0.2f),
                    e2d::Vec2(w * 0.2f, h * 0.6f), e2d::Vec2(w * 0.8f, h * 0.6f)};
    }
}

float FindCatBoard::layerScaleFor(int boxCount) {
    switch (clampBoxes(boxCount)) {
        case 2:
            return 0.9f;
        case 3:
            return 0.8f;
        default:
            return 0.7f;
    }
}

FindCatBoard::Swap FindCatBoard::nextSwap(int swapsDone, int catSlot, int boxCount,
                                          const std::function<int(int)>& draw) {
    const int n = clampBoxes(boxCount);
    Swap s{swapsDone == 0 ? catSlot : draw(n), 0};
    // The loop can end because n is at least 2: with a = 1 and draws of 1, then 2, the result is
    // {1, 2}.
    do {
        s.b = draw(n);
    } while (s.b == s.a);
    return s;
}
