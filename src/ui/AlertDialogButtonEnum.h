#pragma once
// The button a message box reports to its opener: the tag of the pressed button element.

enum AlertDialogButtonEnum : int {
    ALERT_BUTTON_YES = 0,
    ALERT_BUTTON_NO = 1,
    ALERT_BUTTON_OK = 2,
    ALERT_BUTTON_VIDEO = 10,
};
