#pragma once
// The table of the three mini games, built into the program: their pictures in the list and the
// preview, and the tickets a game needs for success. Indexed by the game index (the list item's
// tag, the preview's and the game layer's gameIndex).

#include <string>

enum MINI_GAME_INDEX {
    MINI_GAME_HIT_MOUSE = 0,
    MINI_GAME_FIND_CAT = 1,
    MINI_GAME_FISHING = 2,
    MINI_GAME_COUNT = 3,
};

struct MiniGameData {
    std::string listImage;
    std::string nameImage;
    std::string previewImage;
    int targetTickets;
};

// The default table, and its copy for Chinese (the name and preview pictures' "_cn" copies).
extern const MiniGameData miniGameDatas[MINI_GAME_COUNT];
extern const MiniGameData miniGameDatasCn[MINI_GAME_COUNT];

// Row index of the table for the language; null outside 0..2.
const MiniGameData* miniGameData(int index, bool chinese = false);
