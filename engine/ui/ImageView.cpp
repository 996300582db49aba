/*
 * Shows one picture over the widget's whole content size, passing tint and opacity straight to the
 * picture at draw time.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/RenderContext.h"

namespace e2d::ui {

ImageView* ImageView::create() {
    auto* v = new ImageView();
    if (!v->init()) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

ImageView* ImageView::create(const std::string& path, int kind) {
    ImageView* v = create();
    if (v) v->setPicture(path, kind);
    return v;
}

void ImageView::setPicture(const std::string& path, int kind) {
    // The content size is read before pictureSizeChanged can alter it, so load sees the size from
    // before this picture.
    picture_.load(path, kind, contentSize(), "ImageView");
    pictureSizeChanged(picture_.size());
}

Widget* ImageView::createCloneInstance() const {
    return ImageView::create();
}

void ImageView::copyProperties(const Widget& from) {
    Widget::copyProperties(from);
    // Copies the picture object itself, so no second load by path is made here.
    if (auto* v = dynamic_cast<const ImageView*>(&from)) picture_ = v->picture_;
}

void ImageView::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    picture_.draw(ctx, contentSize(), world, color, opacity);
}

}  // namespace e2d::ui
