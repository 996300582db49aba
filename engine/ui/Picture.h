#pragma once
// The picture a widget shows: where it came from and the texture (or sprite frame) it holds.
// Holding them is what keeps them in use for the texture cache's clean-up.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture.h"

namespace e2d {
class RenderContext;
}

namespace e2d::ui {

// Where a picture path points.
constexpr int kPictureFile = 0;   // a file through the search paths
constexpr int kPictureFrame = 1;  // a sprite frame by name, from the frame cache

class Picture {
  public:
    // Loads the picture. A file the asset pack lacks gives the cache's placeholder of
    // placeholderSize (empty: the cache's default); a frame the frame cache lacks gives nothing.
    // An empty path clears. who names the caller in log lines. Returns whether a picture is held.
    bool load(const std::string& path, int kind, Size placeholderSize, const char* who);
    void clear();

    const std::string& path() const { return path_; }
    int kind() const { return kind_; }
    Texture* texture() const { return texture_.get(); }
    SpriteFrame* frame() const { return frame_.get(); }
    bool empty() const { return !texture_; }
    // The picture's own size (a trimmed frame's untrimmed size); zero when empty.
    Size size() const;
    // The rectangle of the texture it shows (pixels, origin top left).
    Rect sourceRect() const;
    // Where the shown rectangle lands when the picture is stretched over a box of that size.
    Rect drawRect(Size box) const;
    // Stretched over the node-space box (0, 0, box).
    void draw(RenderContext& ctx, Size box, const Affine& world, Color3B color, uint8_t opacity) const;

  private:
    std::string path_;
    int kind_ = kPictureFile;
    Ref<Texture> texture_;
    Ref<SpriteFrame> frame_;
};

}  // namespace e2d::ui
