/*
 * Makes a zeroed RGBA buffer and reads or writes single pixels in it within bounds, pixel (x, y)
 * starting at byte (y * width + x) * 4.
 */
#include "engine/render/Image.h"

namespace e2d {

Image::Image(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    // Widened before multiplying, so the byte count is not worked out in int.
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
}

Color4B Image::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const std::uint8_t* p =
        &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::set(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace e2d
