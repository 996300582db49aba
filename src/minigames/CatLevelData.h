#pragma once
// Find the cat's waves: how many boxes, how many swaps and how fast, and what finding the cat pays.
// Built into the program; waves after the last row keep using the last row.

struct CatLevelData {
    int round;
    int boxCount;
    int swapCount;
    float swapDuration;  // seconds per swap move
    int reward;          // tickets for finding the cat
};

constexpr int _levelDataCounts = 30;
extern const CatLevelData catLevelDatas[_levelDataCounts];

// The row of a wave (1 is the first); waves past the table use its last row, below 1 its first.
const CatLevelData& catLevelForWave(int wave);
