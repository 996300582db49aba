/*
 * Detaches the target from its parent when fired, passing on the clean-up choice made in create().
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace e2d {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    a->autorelease();
    return a;
}

void RemoveSelf::fire() {
    target()->removeFromParent(cleanup_);
}

}  // namespace e2d
