/*
 * Holds two parallel tables in MINI_GAME_INDEX order and picks a row by index and language.
 */
#include "minigames/MiniGameData.h"

const MiniGameData miniGameDatas[MINI_GAME_COUNT] = {
    {"Minigames/HitMouse/mini_game_hitmouse.png", "Minigames/HitMouse/ui_name_hitmouse.png",
     "Minigames/HitMouse/mini_preview_hitmouse.png", 40},
    {"Minigames/FindCat/mini_game_findcat.png", "Minigames/FindCat/ui_name_findcat.png",
     "Minigames/FindCat/mini_preview_findcat.png", 20},
    {"Minigames/Fishing/mini_game_fishingt.png", "Minigames/Fishing/ui_name_fishing.png",
     "Minigames/Fishing/mini_preview_fishing.png", 35},
};

// The targets repeat those of the default table (40, 20, 35); change them in both, or they would
// differ by language.
const MiniGameData miniGameDatasCn[MINI_GAME_COUNT] = {
    {"Minigames/HitMouse/mini_game_hitmouse.png", "Minigames/HitMouse/ui_name_hitmouse_cn.png",
     "Minigames/HitMouse/mini_preview_hitmouse_cn.png", 40},
    {"Minigames/FindCat/mini_game_findcat.png", "Minigames/FindCat/ui_name_findcat_cn.png",
     "Minigames/FindCat/mini_preview_findcat_cn.png", 20},
    {"Minigames/Fishing/mini_game_fishingt.png", "Minigames/Fishing/ui_name_fishing_cn.png",
     "Minigames/Fishing/mini_preview_fishing_cn.png", 35},
};

// The index is checked before either table is read, so -1 or 3 gives null, which callers must test
// for.
const MiniGameData* miniGameData(int index, bool chinese) {
    if (index < 0 || index >= MINI_GAME_COUNT) return nullptr;
    return chinese ? &miniGameDatasCn[index] : &miniGameDatas[index];
}
