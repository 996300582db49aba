#pragma once
// A picture node: a texture, or a rectangle of one (a sprite frame), drawn over its content size.
// The content size is the picture's own (untrimmed) size until set otherwise; a set size stretches
// the picture. The anchor starts at the centre. The sprite holds its texture and its frame, which
// is what keeps them out of the texture cache's clean-up while the sprite lives.

#include <string>

#include "engine/base/Object.h"
#include "engine/scene/Node.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture.h"

namespace e2d {

class Sprite : public Node {
  public:
    // A sprite without a picture (draws nothing until it gets one).
    static Sprite* create();
    // A local picture through the search paths; a missing file shows a placeholder.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);
    // Null when the frame is null.
    static Sprite* createWithFrame(SpriteFrame* frame);
    // Null when the frame cache does not hold the name.
    static Sprite* createWithFrameName(const std::string& name);

    bool init() override;
    // For subclasses: each gives false (and leaves the sprite empty) when there is no picture.
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);
    bool initWithTexture(Texture* texture, const Rect& rect);
    bool initWithFrame(SpriteFrame* frame);
    bool initWithFrameName(const std::string& name);

    // The whole texture becomes the picture (null: no picture).
    void setTexture(Texture* texture);
    void setTexture(const std::string& file);
    Texture* texture() const { return texture_.get(); }
    // A rectangle of the texture (pixels, origin top left); the content size follows it.
    void setTextureRect(const Rect& rect);
    const Rect& textureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);  // logged and ignored when the cache lacks it
    // The frame shown last through setSpriteFrame (null after setTexture/setTextureRect).
    SpriteFrame* spriteFrame() const { return frame_.get(); }
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_.get(); }

    // Where the texture rectangle lands in node space (the kept part of a trimmed frame, scaled to
    // the content size).
    Rect drawRect() const;
    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    Sprite() = default;

  private:
    Ref<Texture> texture_;
    Ref<SpriteFrame> frame_;
    Rect rect_;
    Size original_;
    Vec2 trim_;
};

}  // namespace e2d
