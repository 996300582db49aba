/*
 * Holds three pictures and a title, picks one picture from the enabled and pressed state at each
 * draw, and writes the title over it. Loading the normal picture also reports its size to the base
 * widget, which the other two never do. Picture and title state is kept apart from touch state,
 * which is asked of the widget when needed.
 */
#include "engine/ui/Button.h"

#include "engine/scene/RenderContext.h"

namespace e2d::ui {

Button* Button::create() {
    auto* b = new Button();
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       int kind) {
    Button* b = create();
    if (b) b->setPictures(normal, pressed, disabled, kind);
    return b;
}

Button::Button() {
    setTouchEnabled(true);
}

void Button::setPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         int kind) {
    // The normal picture goes first: its load may change the content size, which the next two
    // loads pass on.
    setNormalPicture(normal, kind);
    setPressedPicture(pressed, kind);
    setDisabledPicture(disabled, kind);
}

void Button::setNormalPicture(const std::string& path, int kind) {
    normal_.load(path, kind, contentSize(), "Button");
    pictureSizeChanged(normal_.size());
}

void Button::setPressedPicture(const std::string& path, int kind) {
    pressed_.load(path, kind, contentSize(), "Button");
}

void Button::setDisabledPicture(const std::string& path, int kind) {
    disabled_.load(path, kind, contentSize(), "Button");
}

const Picture& Button::shownPicture() const {
    // Disabled is tested before pressed, so a button disabled while held shows its disabled look.
    // Each state falls back to the normal picture when its own is empty.
    if (!isEnabled()) return disabled_.empty() ? normal_ : disabled_;
    if (isPressed()) return pressed_.empty() ? normal_ : pressed_;
    return normal_;
}

Widget* Button::createCloneInstance() const {
    return Button::create();
}

void Button::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    auto* b = dynamic_cast<const Button*>(&from);
    if (!b) return;
    // Assigned directly rather than through the setters, so no load runs and pictureSizeChanged is
    // not called from here.
    normal_ = b->normal_;
    pressed_ = b->pressed_;
    disabled_ = b->disabled_;
    title_ = b->title_;
    titleFont_ = b->titleFont_;
    titleSize_ = b->titleSize_;
    titleColor_ = b->titleColor_;
}

void Button::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    Size s = contentSize();
    shownPicture().draw(ctx, s, world, color, opacity);
    if (title_.empty()) return;
    RenderContext::TextStyle style;
    style.fontSize = titleSize_;
    // Each channel is scaled by the widget's tint: 200 under a tint of 128 gives 200 * 128 / 255 =
    // 100. Alpha stays the title's own, as the widget's opacity is handed to drawText separately.
    style.color = Color4B(static_cast<uint8_t>(titleColor_.r * color.r / 255),
                          static_cast<uint8_t>(titleColor_.g * color.g / 255),
                          static_cast<uint8_t>(titleColor_.b * color.b / 255), titleColor_.a);
    style.align = 0;
    style.verticalAlign = 0;
    ctx.drawText(title_, Rect(0, 0, s.width, s.height), world, style, opacity);
}

}  // namespace e2d::ui
