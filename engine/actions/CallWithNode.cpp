/*
 * Wraps a function that is handed the action's target when fired; an empty one is skipped.
 */
#include "engine/actions/CallWithNode.h"

namespace e2d {

CallWithNode* CallWithNode::create(std::function<void(Node*)> fn) {
    auto* a = new CallWithNode();
    a->fn_ = std::move(fn);
    a->autorelease();
    return a;
}

void CallWithNode::fire() {
    if (fn_) fn_(target());
}

}  // namespace e2d
