/*
 * Maps a speed to seconds per step; three fast steps take 0.15 s.
 */
#include "ui/FORM_SHOW_SPEED.h"

float formShowStepTime(int speed) {
    switch (speed) {
        case FORM_SHOW_SPEED_FAST:
            return 0.05f;
        case FORM_SHOW_SPEED_SLOW:
            return 0.15f;
        default:
            return 0.1f;
    }
}
