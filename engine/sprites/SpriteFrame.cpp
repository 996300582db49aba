#include "engine/sprites/SpriteFrame.h"

#include <algorithm>

namespace e2d {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    return create(texture, rect, rect.size, Vec2());
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, Size originalSize, Vec2 trimOffset) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    f->rect_ = rect;
    // An original smaller than what was kept would put the picture outside its own box.
    f->originalSize_ =
        Size(std::max(originalSize.width, rect.size.width), std::max(originalSize.height, rect.size.height));
    f->trimOffset_ = trimOffset;
    f->autorelease();
    return f;
}

}  // namespace e2d
