/*
 * Builds a fish from the level table; the id is clamped into it, and a missing frame gives null.
 */
#include "minigames/Fish.h"

#include <algorithm>

Fish* Fish::create(int fishId) {
    const int id = std::clamp(fishId, 0, FISH_ID_COUNT - 1);
    Fish* fish = new Fish();
    if (!fish->initWithFrameName(fishLevelDatas[id].frame)) {
        fish->release();
        return nullptr;
    }
    fish->setFishID(id);
    fish->autorelease();
    return fish;
}
