/*
 * Holds the table of store keys and the bounds-checked lookup from slot number to key.
 */
#include "core/SaveMapping.h"

// Position is the only link to SAVE_ID, so the order must match it: SAVE_ID_INT_COIN is 3 and
// reads entry 3. Values already saved are found only under an unchanged key.
const char* const em_save_mapping[kSaveMappingSize] = {
    "",
    "SAVE_ID_BOOL_IS_SOUND_ON",
    "SAVE_ID_BOOL_IS_FIRST_INSTALL",
    "SAVE_ID_INT_COIN",
    "SAVE_ID_BOOL_IS_OVER_CAR_CONTROL",
    "SAVE_ID_INT_FREE_EGG_LAST_TIME",
    "SAVE_ID_BOOL_IS_BUY_DAY_EGG",
    "SAVE_ID_INT_DAY_EGG_GET_TIME",
    "SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG",
    "SAVE_ID_BOOL_IS_GIFT_VIDEO",
    "SAVE_ID_BOOL_IS_FIRST_GUID",
    "SAVE_ID_BOOL_IS_MODULE_GUID1",
    "SAVE_ID_BOOL_IS_MODULE_GUID2",
    "SAVE_ID_BOOL_IS_MODULE_GUID3",
    "SAVE_ID_BOOL_IS_MODULE_GUID4",
    "SAVE_ID_BOOL_IS_MODULE_GUID5",
    "SAVE_ID_BOOL_IS_MODULE_GUID6",
};

std::string SaveMapping::getSaveKey(SAVE_ID id) {
    const int index = static_cast<int>(id);
    if (index < 1 || index >= static_cast<int>(kSaveMappingSize)) return std::string();
    return em_save_mapping[index];
}
