/*
 * Shows part of a picture by taking the same fraction of its source rectangle and of the widget's
 * box, so the picture is uncovered and not squeezed. Loading a picture may resize the widget
 * through pictureSizeChanged. Percentage and direction are read only when drawing, so setting them
 * triggers no layout.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/scene/RenderContext.h"

namespace e2d::ui {

LoadingBar* LoadingBar::create() {
    auto* b = new LoadingBar();
    if (!b->init()) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

LoadingBar* LoadingBar::create(const std::string& path, float percent, int kind) {
    LoadingBar* b = create();
    if (!b) return nullptr;
    b->setPicture(path, kind);
    b->setPercent(percent);
    return b;
}

void LoadingBar::setPicture(const std::string& path, int kind) {
    // The size passed for a placeholder is the one the widget has before pictureSizeChanged may
    // replace it.
    picture_.load(path, kind, contentSize(), "LoadingBar");
    pictureSizeChanged(picture_.size());
}

void LoadingBar::setPercent(float percent) {
    // NaN fails the comparison and so becomes 0.
    percent_ = percent >= 0 ? std::min(percent, 100.0f) : 0;
}

Widget* LoadingBar::createCloneInstance() const {
    return LoadingBar::create();
}

void LoadingBar::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    auto* b = dynamic_cast<const LoadingBar*>(&from);
    if (!b) return;
    picture_ = b->picture_;
    percent_ = b->percent_;
    direction_ = b->direction_;
}

void LoadingBar::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    Texture* t = picture_.texture();
    if (!t || percent_ <= 0) return;
    // The shown part of the whole picture (a trimmed frame is drawn untrimmed).
    float part = percent_ / 100;
    Size s = contentSize();
    Rect whole = picture_.sourceRect();
    float srcW = whole.size.width * part, dstW = s.width * part;
    bool fromLeft = direction_ == Direction::LEFT;
    // Filling from the right holds the right edges still: at 25 percent, a source 200 wide and a
    // box 100 wide give src from 150, 50 wide, and dst from 75, 25 wide.
    Rect src(fromLeft ? whole.minX() : whole.maxX() - srcW, whole.minY(), srcW, whole.size.height);
    Rect dst(fromLeft ? 0 : s.width - dstW, 0, dstW, s.height);
    ctx.drawTexture(*t, src, dst, world, color, opacity);
}

}  // namespace e2d::ui
