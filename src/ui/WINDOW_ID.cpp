#include "ui/WINDOW_ID.h"

bool isWindowSlot(int id) {
    return id >= 0 && id < kWindowIdCount;
}
