/*
 * Keeps premultiplied pixels in a vector and lends that memory to a pixman image, so compositor
 * drawing and direct writes land in the same words. resize creates the pair together, and the
 * image holds only a pointer, so nothing else may reallocate the vector while it lives. Straight
 * colours are premultiplied on the way in by clear, and pixel and copyTo divide the alpha out
 * again.
 */
#include "engine/render/Surface.h"

#include <pixman.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace e2d {

namespace {
// a * b / 255 rounded without a division, for inputs up to 255: 255 * 255 gives t = 65153, and
// (65153 + 254) >> 8 = 255, so full alpha leaves a channel unchanged.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
}  // namespace

PixelBox PixelBox::intersect(const PixelBox& o) const {
    PixelBox r;
    r.x0 = x0 > o.x0 ? x0 : o.x0;
    r.y0 = y0 > o.y0 ? y0 : o.y0;
    r.x1 = x1 < o.x1 ? x1 : o.x1;
    r.y1 = y1 < o.y1 ? y1 : o.y1;
    // Boxes that do not meet would otherwise come out with negative sides.
    if (r.empty()) r = PixelBox();
    return r;
}

std::uint32_t premultiply(Color4B c) {
    std::uint32_t a = c.a;
    return (a << 24) | (mul255(c.r, a) << 16) | (mul255(c.g, a) << 8) | mul255(c.b, a);
}

Color4B unpremultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 0) return Color4B(0, 0, 0, 0);
    auto un = [a](std::uint32_t v) {
        // fill can store a channel larger than its alpha; 200 at alpha 100 gives 510, which would
        // wrap in a byte without the clamp.
        std::uint32_t r = (v * 255 + a / 2) / a;
        return static_cast<std::uint8_t>(r > 255 ? 255 : r);
    };
    return Color4B(un((argb >> 16) & 0xff), un((argb >> 8) & 0xff), un(argb & 0xff),
                   static_cast<std::uint8_t>(a));
}

Surface::~Surface() {
    if (image_) pixman_image_unref(image_);
}

bool Surface::resize(int width, int height) {
    if (width == width_ && height == height_ && image_) return true;
    // The side limits alone would admit 16384 x 16384, four times kMaxPixels.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<long long>(width) * height > kMaxPixels) {
        logWarning("Surface: a %dx%d surface is out of range; kept %dx%d", width, height, width_, height_);
        return false;
    }
    // The old image points into pixels_, so it is released before assign can move that memory.
    if (image_) pixman_image_unref(image_);
    image_ = nullptr;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    width_ = width;
    height_ = height;
    image_ = pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, width, height, pixels_.data(), width * 4);
    if (!image_) {
        logError("Surface: the compositor refused a %dx%d surface", width, height);
        // Unlike a size out of range, this loses the old picture and leaves the surface empty.
        pixels_.clear();
        width_ = height_ = 0;
        return false;
    }
    return true;
}

void Surface::clear(Color4B color) {
    std::uint32_t v = premultiply(color);
    for (auto& p : pixels_) p = v;
}

void Surface::fill(const PixelBox& box, std::uint32_t premultiplied) {
    PixelBox b = box.intersect(PixelBox{0, 0, width_, height_});
    for (int y = b.y0; y < b.y1; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        std::fill(row + b.x0, row + b.x1, premultiplied);
    }
}

Color4B Surface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    return unpremultiply(pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x]);
}

Image Surface::toImage() const {
    Image out;
    copyTo(out);
    return out;
}

void Surface::copyTo(Image& out) const {
    if (out.width() != width_ || out.height() != height_) out = Image(width_, height_);
    std::uint8_t* dst = out.pixels().data();
    for (std::uint32_t p : pixels_) {
        std::uint32_t a = p >> 24;
        // Opaque words skip the divisions; unpremultiply would give the same channels.
        if (a == 255) {
            dst[0] = static_cast<std::uint8_t>(p >> 16);
            dst[1] = static_cast<std::uint8_t>(p >> 8);
            dst[2] = static_cast<std::uint8_t>(p);
            dst[3] = 255;
        } else {
            Color4B c = unpremultiply(p);
            dst[0] = c.r;
            dst[1] = c.g;
            dst[2] = c.b;
            dst[3] = c.a;
        }
        dst += 4;
    }
}

}  // namespace e2d
