/*
 * Fills the widget's box with one flat colour, tinted and faded by the colour and opacity passed
 * to draw. A fill that ends up fully transparent is not sent to the context.
 */
#include "engine/ui/Panel.h"

#include "engine/scene/RenderContext.h"

namespace e2d::ui {

Panel* Panel::create() {
    auto* p = new Panel();
    if (!p->init()) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

Panel* Panel::create(Size size) {
    Panel* p = create();
    if (p) p->setContentSize(size);
    return p;
}

Panel::Panel() {
    // Replaces the centre anchor that the Widget constructor has just set.
    setAnchor(Vec2(0, 0));
}

Widget* Panel::createCloneInstance() const {
    return Panel::create();
}

void Panel::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    if (auto* p = dynamic_cast<const Panel*>(&from)) {
        backgroundColor_ = p->backgroundColor_;
        backgroundOpacity_ = p->backgroundOpacity_;
    }
}

void Panel::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    if (backgroundOpacity_ == 0) return;
    Size s = contentSize();
    // Each product is computed as int, so it cannot overflow uint8_t before the division; 255
    // leaves a channel unchanged, and 200 tinted by 128 gives 100.
    Color4B fill(static_cast<uint8_t>(backgroundColor_.r * color.r / 255),
                 static_cast<uint8_t>(backgroundColor_.g * color.g / 255),
                 static_cast<uint8_t>(backgroundColor_.b * color.b / 255),
                 static_cast<uint8_t>(backgroundOpacity_ * opacity / 255));
    // Two low opacities can round down to nothing: 1 * 128 / 255 is 0.
    if (fill.a > 0) ctx.fillRect(Rect(0, 0, s.width, s.height), world, fill);
}

}  // namespace e2d::ui
