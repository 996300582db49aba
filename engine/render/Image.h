#pragma once
// A picture in memory as the outside world sees it: RGBA, 8 bits a channel, straight alpha, rows
// top to bottom. Screenshots and saved pictures come out in this form.

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"

namespace e2d {

class Image {
  public:
    Image() = default;
    Image(int width, int height);  // transparent black; negative sizes give an empty picture

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // Outside the picture: transparent black, and writes are ignored.
    Color4B at(int x, int y) const;
    void set(int x, int y, Color4B c);

  private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace e2d
