#pragma once
// A drawing surface: 32-bit premultiplied pixels (0xAARRGGBB words, rows top to bottom) wrapped
// for the compositor. The screen's framebuffer and every offscreen picture are surfaces.

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

union pixman_image;

namespace e2d {

// A box of whole pixels, [x0, x1) x [y0, y1), y down.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox intersect(const PixelBox& o) const;
};

class Surface {
  public:
    // Larger surfaces are refused: a frame that big is a mistake, not a screen.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 64LL * 1024 * 1024;

    Surface() = default;
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Keeps the pixels when the size does not change. A size out of range is logged and refused
    // (false); the surface keeps what it had.
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    const std::uint32_t* data() const { return pixels_.data(); }
    std::uint32_t* data() { return pixels_.data(); }
    pixman_image* image() const { return image_; }

    void clear(Color4B color);  // straight colour
    // A box of it (cut to the surface) set to one premultiplied word.
    void fill(const PixelBox& box, std::uint32_t premultiplied);
    // Straight-alpha reads.
    Color4B pixel(int x, int y) const;
    Image toImage() const;
    // Into an existing picture, reusing its memory when the size matches.
    void copyTo(Image& out) const;

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
    pixman_image* image_ = nullptr;
};

// Premultiplied word of a straight colour, and back.
std::uint32_t premultiply(Color4B c);
Color4B unpremultiply(std::uint32_t argb);

}  // namespace e2d
