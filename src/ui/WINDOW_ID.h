#pragma once
// The fixed id of every form class: the slot it takes in UIManager while it lives.

enum WINDOW_ID : int {
    WINDOW_ID_NONE = -1,
    WINDOW_ID_LOADING = 0,
    WINDOW_ID_HOME = 1,
    WINDOW_ID_ALERT = 2,
    WINDOW_ID_NAV_MENU = 3,
    WINDOW_ID_GUIDE = 4,
    WINDOW_ID_CHECK_OUT = 5,
    WINDOW_ID_HALL = 7,
    WINDOW_ID_SPRAY = 8,
    WINDOW_ID_INSIDE_CLEAN = 9,
    WINDOW_ID_OUTSIDE_MAINTAIN = 10,
    WINDOW_ID_TYRE_SELECT = 11,
    WINDOW_ID_LIGHT_SELECT = 12,
    WINDOW_ID_COLOR_SELECT = 13,
    WINDOW_ID_GAME_SCENE_LOADING = 30,
    WINDOW_ID_PHOTO = 31,
    WINDOW_ID_UNLOCK_ITEM = 32,
    WINDOW_ID_BUY_SUCCESS = 33,
    WINDOW_ID_SHOP = 35,
    WINDOW_ID_VIDEO_REWARD = 36,
    WINDOW_ID_VIDEO_GET_GIFT = 37,
    WINDOW_ID_MODULE_SHOW = 38,
    WINDOW_ID_BULLET_FACE = 39,
    WINDOW_ID_TYRE_PUMP = 40,
    WINDOW_ID_LIGHT_LINE_DIALOG = 41,
    WINDOW_ID_LOGIN_REWARD = 42,
    WINDOW_ID_SHOW_EGG_DIALOG = 43,
};

// Slots of the registry: one per id 0..43 (not every one is assigned).
constexpr int kWindowIdCount = 44;

// An id that has a registry slot.
bool isWindowSlot(int id);

// The six station screens, windows 8 to 13.
bool isStationWindow(int id);
