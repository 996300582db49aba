/*
 * Answers by range alone, so id 6 has a slot although no window is assigned to it.
 */
#include "ui/WINDOW_ID.h"

bool isWindowSlot(int id) {
    return id >= 0 && id < kWindowIdCount;
}

bool isStationWindow(int id) {
    return id >= WINDOW_ID_SPRAY && id <= WINDOW_ID_COLOR_SELECT;
}
