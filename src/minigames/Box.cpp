/*
 * Builds a box from a named armature and plays the opening that matches its state, at once or
 * after a delay.
 */
#include "minigames/Box.h"

#include "engine/actions/Actions.h"

Box* Box::create(const std::string& armatureName, int state) {
    Box* box = new Box();
    if (!box->initWithName(armatureName)) {
        box->release();
        return nullptr;
    }
    box->setState(state);
    box->autorelease();
    return box;
}

void Box::playOpenAnimation(float delay) {
    // The state is read when the opening runs, so a setState during the delay still counts.
    auto open = [this] {
        playIndex(state == BOXSTATE_CAT ? BOX_ANIMATION_OPEN_CAT : BOX_ANIMATION_OPEN_EMPTY);
    };
    if (delay <= 0) {
        open();
        return;
    }
    // An action of the box, so it dies with the box.
    runAction(e2d::Sequence::create({e2d::Delay::create(delay), e2d::Call::create(open)}));
}
