/*
 * Gives each mouse its movements and its worth by looking its kind up in a single table, so
 * everything that differs between kinds sits in one row.
 */
#include "minigames/Mouse.h"

namespace {

struct Kind {
    int run;
    int die;
    int tickets;
    int secondsLost;
    const char* escapePicture;
};
// By MOUSE: the armature's movement indices and what a hit or an escape is worth.
const Kind kKinds[] = {
    {6, 7, 1, 2, "ani_suzi_2s.png"},
    {2, 3, 2, 5, "ani_suzi_5s.png"},
    {4, 5, 3, 10, "ani_suzi_10s.png"},
};

// A kind outside 0 to 2 gets row 0, the plain mouse, so the table is never read out of range.
const Kind& kindOf(MOUSE kind) {
    const int i = static_cast<int>(kind);
    return kKinds[i >= 0 && i < 3 ? i : 0];
}

}  // namespace

Mouse* Mouse::create(const std::string& armatureName, MOUSE kind) {
    auto* mouse = new Mouse();
    if (!mouse->initWithName(armatureName)) {
        delete mouse;
        return nullptr;
    }
    mouse->autorelease();
    mouse->setMouse(kind);
    return mouse;
}

void Mouse::playRunAnimation() {
    // Cleared before the movement starts; a caller that wants to hear about this movement must set
    // its listener after the call.
    setMovementListener(nullptr);
    playIndex(kindOf(kind_).run);
}

void Mouse::playDieAnimation() {
    setMovementListener(nullptr);
    playIndex(kindOf(kind_).die);
}

int Mouse::tickets() const {
    return kindOf(kind_).tickets;
}

int Mouse::secondsLost() const {
    return kindOf(kind_).secondsLost;
}

const char* Mouse::escapePicture() const {
    return kindOf(kind_).escapePicture;
}
