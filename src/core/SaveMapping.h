#pragma once
// The numbered save slots and the key each one has in the settings store.

#include <cstddef>
#include <string>

// Each slot's key in the store is its enumerator's name.
enum SAVE_ID : int {
    SAVE_ID_BOOL_IS_SOUND_ON = 1,
    SAVE_ID_BOOL_IS_FIRST_INSTALL = 2,
    SAVE_ID_INT_COIN = 3,
    SAVE_ID_BOOL_IS_OVER_CAR_CONTROL = 4,
    SAVE_ID_INT_FREE_EGG_LAST_TIME = 5,
    SAVE_ID_BOOL_IS_BUY_DAY_EGG = 6,
    SAVE_ID_INT_DAY_EGG_GET_TIME = 7,
    SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG = 8,
    SAVE_ID_BOOL_IS_GIFT_VIDEO = 9,
    SAVE_ID_BOOL_IS_FIRST_GUID = 10,
    SAVE_ID_BOOL_IS_MODULE_GUID1 = 11,
    SAVE_ID_BOOL_IS_MODULE_GUID2 = 12,
    SAVE_ID_BOOL_IS_MODULE_GUID3 = 13,
    SAVE_ID_BOOL_IS_MODULE_GUID4 = 14,
    SAVE_ID_BOOL_IS_MODULE_GUID5 = 15,
    SAVE_ID_BOOL_IS_MODULE_GUID6 = 16,
};

// Indexed by SAVE_ID; slots start at 1, so entry 0 names no slot.
constexpr std::size_t kSaveMappingSize = 17;
extern const char* const em_save_mapping[kSaveMappingSize];

class SaveMapping {
  public:
    // The slot's key; "" for a number that is no slot.
    static std::string getSaveKey(SAVE_ID id);
};
