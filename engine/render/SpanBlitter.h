#pragma once
// Upright pictures, at their own size or scaled, tinted and faded in one pass: a premultiplied
// 32-bit picture laid OVER a 32-bit surface, each sample's channels multiplied by the tint and
// the opacity on the way. One untinted copy of a texture then serves every tint of it, so a cloud
// of particles each with its own changing colour costs what one colour costs.
//
// Samples sit where the compositor's scaling puts them (its 16.16 map, bilinear weights of 7 bits,
// the edge pixels repeated outward), so a picture comes out as pixman would draw it, within
// rounding. Columns are looked up from a table made once per picture, each row's two source
// rows are blended once per source column before its pixels blend those, clear samples are skipped, and an
// opaque picture at full opacity is written without reading the surface.

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Surface.h"

namespace e2d {

class SpanBlitter {
  public:
    struct Source {
        const std::uint32_t* pixels;
        int width, height;
        int stride;  // in pixels
        bool opaque;
    };
    // map: the compositor's fixed-point rows (a, c, tx; b, d, ty) from surface pixel centres back to
    // the source; only a, tx, d and ty are read (upright). Draws the pixels of area; `replace`
    // writes the samples instead of laying them over (a copy made to be drawn later).
    void over(const Source& src, std::uint32_t* dst, int dstStride, const PixelBox& area,
              const std::int32_t map[6], Color3B tint, std::uint8_t opacity, bool smooth,
              bool replace = false);

    // Tests: false keeps to the narrow loops on a processor that has the wide (AVX2) ones.
    static void allowWideLoops(bool allowed);

  private:
    // Per column of the area: the two source columns and the weight of the second (0..254).
    std::vector<std::int32_t> left_, right_;
    std::vector<std::uint16_t> weight_;
    // One row's two source rows blended, per source column.
    std::vector<std::uint16_t> rows_;
};

}  // namespace e2d
