/*
 * Sets the node's position to the stored point in one shot, with no interpolation.
 */
#include "engine/actions/Place.h"

#include "engine/scene/Node.h"

namespace e2d {

Place* Place::create(Vec2 point) {
    auto* a = new Place();
    a->point_ = point;
    a->autorelease();
    return a;
}

void Place::fire() {
    target()->setPosition(point_);
}

}  // namespace e2d
