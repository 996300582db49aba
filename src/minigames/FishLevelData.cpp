#include "minigames/FishLevelData.h"

#include <algorithm>

// Most fish pay tickets; a few cost or give seconds; the fastest, rarest one pays most but pulls
// up twice as slowly.
const FishLevelData fishLevelDatas[FISH_ID_COUNT] = {
    {0, "fishing_ani_fiah_01.png", 12.0f, 0, 2, 0.1f, 0.3f, 90, 1, 0, 9},
    {1, "fishing_ani_fiah_02.png", 15.0f, 0, 1, 0.1f, 0.3f, 90, 1, 10, 29},
    {2, "fishing_ani_fiah_03.png", 9.0f, 0, 2, 0.4f, 0.9f, 0, 1, 30, 39},
    {3, "fishing_ani_fiah_04.png", 12.0f, 1, 5, 0.1f, 0.2f, 90, 1, 40, 49},
    {4, "fishing_ani_fiah_05.png", 7.5f, 1, 10, 0.1f, 0.2f, 90, 1, 50, 54},
    {5, "fishing_ani_fiah_06.png", 10.5f, 2, 5, 0.1f, 0.2f, 90, 1, 55, 69},
    {6, "fishing_ani_fiah_07.png", 7.5f, 2, 10, 0.1f, 0.2f, 90, 1, 70, 79},
    {7, "fishing_ani_fiah_08.png", 6.0f, 0, 3, 0.4f, 0.9f, 0, 1, 80, 94},
    {8, "fishing_ani_fiah_09.png", 4.5f, 0, 7, 0.1f, 0.4f, 90, 2, 95, 99},
};

FISH_ID fishKindForRoll(int roll) {
    roll = std::clamp(roll, 0, 99);
    for (const FishLevelData& d : fishLevelDatas)
        if (roll >= d.chanceFrom && roll <= d.chanceTo) return static_cast<FISH_ID>(d.id);
    return FISH_ID_0;
}
