/*
 * Wraps a function as an instant action; an empty function is skipped.
 */
#include "engine/actions/Call.h"

namespace e2d {

Call* Call::create(std::function<void()> fn) {
    auto* a = new Call();
    a->fn_ = std::move(fn);
    a->autorelease();
    return a;
}

void Call::fire() {
    if (fn_) fn_();
}

}  // namespace e2d
