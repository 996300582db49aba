#pragma once
// How fast an element pops in (Form::delayShowNode): the time of each of its three steps.

enum FORM_SHOW_SPEED : int {
    FORM_SHOW_SPEED_FAST = 0,
    FORM_SHOW_SPEED_NORMAL = 1,
    FORM_SHOW_SPEED_SLOW = 2,
};

// Seconds per step: 0.05, 0.1, 0.15; any other value is normal.
float formShowStepTime(int speed);
