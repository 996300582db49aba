/*
 * Fits the design area into the device frame with one scale and a centred viewport, worked out
 * again by refit at each size change, and converts points both ways with those stored values.
 */
#include "engine/scene/View.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"

namespace e2d {

View* View::create(const std::string& name) {
    auto* v = new View(name);
    v->setFrameSize(Engine::instance().deviceFrameSize());
    v->autorelease();
    return v;
}

void View::setFrameSize(Size s) {
    frame_ = s;
    refit();
}

void View::setDesignResolution(float width, float height, FitPolicy policy) {
    // Written as a negation so that NaN is refused too.
    if (!(width > 0 && height > 0)) {
        log("View::setDesignResolution: %g x %g is not a size; ignored", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    design_ = Size(width, height);
    hasDesign_ = true;
    policy_ = policy;
    refit();
}

void View::refit() {
    Size d = designSize();
    if (d.width <= 0 || d.height <= 0 || frame_.width <= 0 || frame_.height <= 0) {
        // A scale of 1 keeps the division in toDesign defined while a size is empty.
        scaleX_ = scaleY_ = 1;
        viewport_ = Rect(0, 0, frame_.width, frame_.height);
        return;
    }
    // Frame 1920 x 1080 and design 960 x 640 give min(2, 1.6875) = 1.6875, so the viewport is 1620
    // x 1080 at x 150.
    float s = std::min(frame_.width / d.width, frame_.height / d.height);
    scaleX_ = scaleY_ = s;
    float w = d.width * s, h = d.height * s;
    viewport_ = Rect((frame_.width - w) * 0.5f, (frame_.height - h) * 0.5f, w, h);
}

Vec2 View::toDesign(Vec2 pixel) const {
    float x = (pixel.x - viewport_.origin.x) / scaleX_;
    float yDown = (pixel.y - viewport_.origin.y) / scaleY_;
    // There, pixel (150, 0) becomes design point (0, 640), the top left corner.
    return Vec2(x, designSize().height - yDown);
}

Vec2 View::toPixels(Vec2 design) const {
    float x = design.x * scaleX_ + viewport_.origin.x;
    float y = (designSize().height - design.y) * scaleY_ + viewport_.origin.y;
    return Vec2(x, y);
}

}  // namespace e2d
