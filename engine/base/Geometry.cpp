/*
 * Computes rectangle unions, bounding boxes of transformed rectangles and affine inverses, and
 * defines the named colours.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace e2d {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::GRAY{166, 166, 166};  // the engine's predefined grey
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};

// An empty rectangle still counts as a point: (10, 10, 5, 5) united with a default Rect gives (0,
// 0, 15, 15).
Rect Rect::unite(const Rect& r) const {
    float x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    float x1 = std::max(maxX(), r.maxX()), y1 = std::max(maxY(), r.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

Affine Affine::inverse() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane, such as a zero scale, has no inverse; callers get the
    // identity instead of a division by zero.
    if (det == 0) return identity();
    float id = 1.0f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The old translation goes through the inverted linear part and is negated: scale 2 with tx 10
    // inverts to scale 0.5 with tx -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Rect Affine::apply(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.minX(), r.minY())), apply(Vec2(r.maxX(), r.minY())),
                 apply(Vec2(r.minX(), r.maxY())), apply(Vec2(r.maxX(), r.maxY()))};
    // All four corners are needed, because a rotation or mirroring can make any of them the
    // extreme one.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace e2d
