/*
 * Turns a file, a texture, a rectangle of one or a cached frame into a node that draws a single
 * quad. The create functions go through make, which runs one init function; that sets the anchor
 * and hands over to a setter. The setters keep texture, frame, rectangle, original size, trim and
 * content size in step. drawRect derives the destination from them and draw passes it on, so a
 * setter that left one behind would show a stale crop or offset.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/scene/RenderContext.h"
#include "engine/sprites/FrameCache.h"
#include "engine/textures/TextureCache.h"

namespace e2d {

namespace {

// Runs init on a fresh sprite and settles who owns it. A failed init releases the object at once
// and gives null; a good one leaves its creation reference to the autorelease pool, so a caller
// must retain the sprite or add it to a parent to keep it.
template <class Init>
Sprite* make(Sprite* s, Init init) {
    if (!init(s)) {
        s->release();
        return nullptr;
    }
    s->autorelease();
    return s;
}

}  // namespace

Sprite* Sprite::create() {
    return make(new Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect); });
}

Sprite* Sprite::createWithFrame(SpriteFrame* frame) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFrame(frame); });
}

Sprite* Sprite::createWithFrameName(const std::string& name) {
    return make(new Sprite(), [&](Sprite* s) { return s->initWithFrameName(name); });
}

bool Sprite::init() {
    setAnchor(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Sprite::init();  // not a subclass's init, which may itself call these
    if (file.empty()) {
        logWarning("Sprite: no picture file given");
        return false;
    }
    setTexture(TextureCache::instance().load(file));
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    Sprite::init();  // not a subclass's init, which may itself call these
    if (!texture) return false;
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    Sprite::init();  // not a subclass's init, which may itself call these
    if (!texture) return false;
    // setTextureRect does not touch the texture, so it has to be stored here.
    texture_ = texture;
    setTextureRect(rect);
    return true;
}

bool Sprite::initWithFrame(SpriteFrame* frame) {
    Sprite::init();  // not a subclass's init, which may itself call these
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFrameName(const std::string& name) {
    Sprite::init();  // not a subclass's init, which may itself call these
    SpriteFrame* frame = FrameCache::instance().frameByName(name);
    if (!frame) {
        logWarning("Sprite: no sprite frame \"%s\"", name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A frame kept here would make isFrameDisplayed answer true for a picture no longer shown.
    frame_.reset();
    rect_ = texture ? Rect(Vec2(), texture->size()) : Rect();
    original_ = rect_.size;
    trim_ = Vec2();
    setContentSize(original_);
}

void Sprite::setTexture(const std::string& file) {
    setTexture(file.empty() ? nullptr : TextureCache::instance().load(file));
}

void Sprite::setTextureRect(const Rect& rect) {
    frame_.reset();
    rect_ = rect;
    original_ = rect.size;
    trim_ = Vec2();
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null keeps the current picture, whereas setTexture with null clears it.
    if (!frame) return;
    Ref<SpriteFrame> keep(frame);  // the old frame may be the only holder of the new one's texture
    texture_ = frame->texture();
    frame_ = frame;
    rect_ = frame->rect();
    original_ = frame->originalSize();
    trim_ = frame->trimOffset();
    setContentSize(original_);
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = FrameCache::instance().frameByName(name);
    if (!frame) {
        logWarning("Sprite: no sprite frame \"%s\"", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

Rect Sprite::drawRect() const {
    Size content = contentSize();
    // An original side of zero would be a divisor below; the picture then simply fills the
    // content.
    if (original_.width <= 0 || original_.height <= 0) return Rect(Vec2(), content);
    float sx = content.width / original_.width;
    float sy = content.height / original_.height;
    // The trim offset counts down from the top; node space counts up from the bottom.
    float bottom = original_.height - trim_.y - rect_.size.height;
    // A 32x32 rectangle trimmed by (4, 2) from a 40x40 original has its bottom at 40 - 2 - 32 = 6.
    // With the content set to 80x80 both scales are 2, which gives (8, 12, 64, 64).
    return Rect(trim_.x * sx, bottom * sy, rect_.size.width * sx, rect_.size.height * sy);
}

void Sprite::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    Rect dst = drawRect();
    if (dst.size.width <= 0 || dst.size.height <= 0) return;
    ctx.drawTexture(*texture_, rect_, dst, world, color, opacity);
}

}  // namespace e2d
