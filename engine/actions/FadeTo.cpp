/*
 * Blends a node's opacity from the value read in start() to the one stored by create(), so a fade
 * begins from whatever the node has at that time.
 */
#include "engine/actions/FadeTo.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace e2d {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initDuration(duration);
    a->to_ = opacity;
    a->autorelease();
    return a;
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->opacity();
}

void FadeTo::update(float t) {
    // Eased curves may overshoot; opacity stays in range.
    float o = std::clamp(std::round(lerp(from_, to_, t)), 0.0f, 255.0f);
    // The cast cuts off fractions, hence the rounding above: 127.5 becomes 128, not 127.
    target()->setOpacity(static_cast<uint8_t>(o));
}

}  // namespace e2d
