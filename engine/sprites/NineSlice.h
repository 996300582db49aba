#pragma once
// A picture cut into nine parts that stretches to any content size: the corners keep their size,
// the edges stretch along one side, the centre both ways. The centre (cap insets) is a rectangle
// inside the picture rectangle, in its pixels from its top-left corner; an empty one takes the
// middle third each way. When the content is smaller than the two caps of a side, the caps shrink
// in proportion and the centre of that side vanishes.

#include <array>
#include <string>

#include "engine/scene/Node.h"
#include "engine/textures/Texture.h"

namespace e2d {

class NineSlice : public Node {
  public:
    // rect: the picture inside the file (texture pixels, origin top left; empty: the whole file).
    static NineSlice* create(const std::string& file, const Rect& rect = Rect(),
                             const Rect& capInsets = Rect());
    static NineSlice* createWithTexture(Texture* texture, const Rect& rect = Rect(),
                                        const Rect& capInsets = Rect());

    bool initWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets);
    Texture* texture() const { return texture_.get(); }
    const Rect& rect() const { return rect_; }
    const Rect& capInsets() const { return insets_; }  // as used, clamped into the rectangle
    void setCapInsets(const Rect& insets);
    Size originalSize() const { return rect_.size; }

    // The nine parts for the current content size, row by row from the picture's top, left to
    // right: source rectangle in the texture, destination in node space. Empty parts have no size.
    struct Part {
        Rect src;
        Rect dst;
    };
    std::array<Part, 9> parts() const;
    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override;

  protected:
    NineSlice() = default;

  private:
    Ref<Texture> texture_;
    Rect rect_;
    Rect insets_;
};

}  // namespace e2d
