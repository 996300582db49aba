#pragma once
// Upright pictures, at their own size or scaled, tinted and faded in one pass: a premultiplied
// 32-bit picture laid OVER a 32-bit surface, each sample's channels multiplied by the tint and
// the opacity on the way. One untinted copy of a texture then serves every tint of it, so a cloud
// of particles each with its own changing colour costs what one colour costs.
//
// Samples sit where the compositor's scaling puts them (its 16.16 map, bilinear weights of 7 bits,
// the edge pixels repeated outward), so a picture comes out as pixman would draw it, within
// rounding. The filter is taken in two steps, exact in whole numbers so either order gives the same
// pixels: each source row the picture reads is filtered across once, from a table of columns and
// weights made once per picture, and each surface row then blends the two filtered rows it falls
// between, so a grown picture filters a source row once for all the surface rows beside it. Clear
// samples are skipped, and an opaque picture at full opacity is written without reading the surface.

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
    // A source row filtered across to the area's columns; whether any of it shows.
    bool filterAcross(const std::uint32_t* row, std::uint16_t* out, int n, bool wide) const;

    // Per column of the area: the two source columns and their weights as the filter takes them,
    // (w << 16) | (128 - w) with w the second's (0..127).
    std::vector<std::int32_t> left_, right_;
    std::vector<std::uint32_t> weights_;
    // The columns whose two samples lie side by side in the source row (read as one pair).
    int pairFrom_ = 0, pairTo_ = 0;
    // Two source rows filtered across: four 16-bit channels (b, g, r, a) a column, the two samples'
    // channels times their weights (up to 255 << 7). Kept for the surface rows that fall between
    // them; which source row each holds (-1: none) and whether any of it shows.
    std::vector<std::uint16_t> across_[2];
    int acrossRow_[2] = {-1, -1};
    bool acrossAny_[2] = {false, false};
};

}  // namespace e2d
