#pragma once
// A picture inside a texture: the rectangle it takes (texture pixels, origin top left), the size of
// the whole picture before transparent edges were trimmed away, and where the kept rectangle sits
// inside that whole picture. A frame holds its texture, so an atlas texture stays while any of its
// frames is in use.

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/textures/Texture.h"

namespace e2d {

class SpriteFrame : public Object {
  public:
    // The whole rectangle is the picture; null without a texture.
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    // trimOffset: the rectangle's top-left corner inside the original picture, in pixels.
    static SpriteFrame* create(Texture* texture, const Rect& rect, Size originalSize, Vec2 trimOffset);

    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    Size originalSize() const { return originalSize_; }
    Vec2 trimOffset() const { return trimOffset_; }

  private:
    SpriteFrame() = default;
    Ref<Texture> texture_;
    Rect rect_;
    Size originalSize_;
    Vec2 trimOffset_;
};

}  // namespace e2d
