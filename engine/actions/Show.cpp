/*
 * Turns its node's visible flag on in one shot when fired.
 */
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace e2d {

Show* Show::create() {
    auto* a = new Show();
    a->autorelease();
    return a;
}

void Show::fire() {
    target()->setVisible(true);
}

}  // namespace e2d
