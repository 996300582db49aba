#pragma once
// Fishing's nine kinds of fish: the picture, how fast it swims, what landing it pays and how it
// hangs on the hook. Built into the program.

enum FISH_ID {
    FISH_ID_0 = 0,
    FISH_ID_1,
    FISH_ID_2,
    FISH_ID_3,
    FISH_ID_4,
    FISH_ID_5,
    FISH_ID_6,
    FISH_ID_7,
    FISH_ID_8,
    FISH_ID_COUNT
};

// 0 swims from right to left (the picture as drawn), 1 from left to right (mirrored).
enum FISH_DIRECTION { FISH_DIRECTION_LEFT = 0, FISH_DIRECTION_RIGHT = 1 };

// What landing a fish pays.
enum FISH_TYPE { FISH_TYPE_TICKETS = 0, FISH_TYPE_TIME_LOST = 1, FISH_TYPE_TIME_WON = 2 };

struct FishLevelData {
    int id;
    const char* frame;       // sprite frame in the fishing atlas
    float swimDuration;      // seconds to cross the window
    int type;                // FISH_TYPE
    int value;               // tickets or seconds
    float anchorX, anchorY;  // where the hook holds it
    float hookedRotation;    // degrees while hooked
    float pullWeight;        // factor on the pull-up time
    int chanceFrom;          // rand() % 100 from .. to, inclusive
    int chanceTo;
};

extern const FishLevelData fishLevelDatas[FISH_ID_COUNT];

// The kind a roll of 0 .. 99 brings; rolls outside count as the nearest end.
FISH_ID fishKindForRoll(int roll);
