// The headless host program: boots the game on the stepped clock and prints its log.
#include "engine/base/Log.h"

int main() {
    e2d::log("headless host: nothing to run yet");
    return 0;
}
