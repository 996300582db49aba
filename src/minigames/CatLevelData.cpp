#include "minigames/CatLevelData.h"

#include <algorithm>

// Two boxes and slow swaps first; a third box at 6, a fourth at 16; tickets grow with the risk.
const CatLevelData catLevelDatas[_levelDataCounts] = {
    {1, 2, 1, 0.75f, 1}, {2, 2, 2, 0.75f, 1}, {3, 2, 3, 0.75f, 1}, {4, 2, 3, 0.75f, 2}, {5, 2, 4, 0.75f, 2},
    {6, 3, 4, 0.5f, 2},  {7, 3, 4, 0.5f, 3},  {8, 3, 5, 0.5f, 3},  {9, 3, 5, 0.5f, 3},  {10, 3, 5, 0.5f, 3},
    {11, 3, 5, 0.5f, 3}, {12, 3, 5, 0.5f, 3}, {13, 3, 5, 0.5f, 3}, {14, 3, 6, 0.5f, 3}, {15, 3, 6, 0.5f, 3},
    {16, 4, 6, 0.3f, 4}, {17, 4, 6, 0.3f, 4}, {18, 4, 6, 0.3f, 4}, {19, 4, 7, 0.3f, 4}, {20, 4, 7, 0.3f, 4},
    {21, 4, 7, 0.3f, 4}, {22, 4, 7, 0.3f, 4}, {23, 4, 7, 0.3f, 4}, {24, 4, 7, 0.3f, 4}, {25, 4, 7, 0.3f, 4},
    {26, 4, 8, 0.3f, 4}, {27, 4, 8, 0.3f, 4}, {28, 4, 8, 0.3f, 4}, {29, 4, 8, 0.3f, 4}, {30, 4, 8, 0.3f, 5},
};

const CatLevelData& catLevelForWave(int wave) {
    return catLevelDatas[std::clamp(wave, 1, _levelDataCounts) - 1];
}
