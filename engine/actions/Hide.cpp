/*
 * Turns its node's visible flag off in one shot when fired.
 */
#include "engine/actions/Hide.h"

#include "engine/scene/Node.h"

namespace e2d {

Hide* Hide::create() {
    auto* a = new Hide();
    a->autorelease();
    return a;
}

void Hide::fire() {
    target()->setVisible(false);
}

}  // namespace e2d
