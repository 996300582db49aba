/*
 * Resolves a path to a texture, directly or through a sprite frame, and works out which part of
 * the texture to draw and where. For a frame, both references are held and the frame's rectangles
 * drive the geometry; for a file, the whole texture is used. Drawing combines sourceRect and
 * drawRect, so trimmed frames keep their transparent margins.
 */
#include "engine/ui/Picture.h"

#include "engine/base/Log.h"
#include "engine/scene/RenderContext.h"
#include "engine/sprites/FrameCache.h"
#include "engine/textures/TextureCache.h"

namespace e2d::ui {

bool Picture::load(const std::string& path, int kind, Size placeholderSize, const char* who) {
    path_ = path;
    kind_ = kind;
    // The old picture is let go before loading, so a failed load leaves the new path and kind with
    // no texture.
    texture_.reset();
    frame_.reset();
    if (path.empty()) return false;
    if (kind == kPictureFrame) {
        frame_ = FrameCache::instance().frameByName(path);
        if (frame_) texture_ = frame_->texture();
        if (!texture_) {
            // A frame without a texture is dropped too, so size() and sourceRect() report nothing
            // for an empty picture.
            frame_.reset();
            logWarning("%s: no sprite frame named %s; nothing shown", who, path.c_str());
        }
        return !empty();
    }
    if (kind != kPictureFile) {
        logWarning("%s: picture kind %d is unsupported (%s); nothing shown", who, kind, path.c_str());
        return false;
    }
    texture_ = TextureCache::instance().load(path, placeholderSize);
    if (!texture_) logWarning("%s: no texture for %s", who, path.c_str());
    return !empty();
}

void Picture::clear() {
    path_.clear();
    kind_ = kPictureFile;
    texture_.reset();
    frame_.reset();
}

Size Picture::size() const {
    if (frame_) {
        Size o = frame_->originalSize();
        // A frame that has no usable original size counts as untrimmed.
        return o.width > 0 && o.height > 0 ? o : frame_->rect().size;
    }
    return texture_ ? texture_->size() : Size();
}

Rect Picture::sourceRect() const {
    if (frame_) return frame_->rect();
    return texture_ ? Rect(Vec2(), texture_->size()) : Rect();
}

// Scales the kept part of a trimmed frame with the box. An original of 100 x 50 with 60 x 30 kept
// at trim (10, 5), drawn in a 200 x 100 box, has a scale of 2 and a bottom gap of 50 - 5 - 30 =
// 15, which gives (20, 30, 120, 60).
Rect Picture::drawRect(Size box) const {
    Size whole = size();
    if (!frame_ || whole.width <= 0 || whole.height <= 0) return Rect(Vec2(), box);
    Rect kept = frame_->rect();
    Vec2 trim = frame_->trimOffset();
    float sx = box.width / whole.width, sy = box.height / whole.height;
    // The trim offset counts down from the top; node space counts up from the bottom.
    float bottom = whole.height - trim.y - kept.size.height;
    return Rect(trim.x * sx, bottom * sy, kept.size.width * sx, kept.size.height * sy);
}

void Picture::draw(RenderContext& ctx, Size box, const Affine& world, Color3B color, uint8_t opacity) const {
    Rect src = sourceRect();
    if (!texture_ || src.size.width <= 0 || src.size.height <= 0) return;
    Rect dst = drawRect(box);
    if (dst.size.width <= 0 || dst.size.height <= 0) return;
    ctx.drawTexture(*texture_, src, dst, world, color, opacity);
}

}  // namespace e2d::ui
