#pragma once
// Turned pictures without pixman: a premultiplied 32-bit picture laid OVER a 32-bit surface
// through an affine map, sampled bilinearly (or nearest), tinted and faded by an opacity. pixman takes
// about 9 ns a pixel for a turned picture on its general path; this loop about a third of that,
// which keeps a slowly swaying splash picture within its frame budget. Pixels outside the
// picture sample as transparent, so its edges come out smoothed like pixman's. Inside an opaque
// picture at full opacity nothing shows through, so there the surface is not read and two pixels
// are filtered at once. Blocks whose texels are all clear leave the surface as it is, so they are
// skipped; where the processor has AVX2 four pixels are blended at once.

#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/render/Surface.h"

namespace e2d {

class AffineBlitter {
  public:
    struct Source {
        const std::uint32_t* pixels;
        int width, height;
        int stride;  // in pixels
        bool opaque;
    };
    // toSource maps surface pixel coordinates (pixel centres at +0.5) to source coordinates.
    // Draws the rows [area.y0, area.y1), each only where the picture can reach.
    // Each sample's channels are multiplied by the tint (white: none) and the opacity.
    static void over(const Source& src, std::uint32_t* dst, int dstStride, const PixelBox& area,
                     const Affine& toSource, Color3B tint, std::uint8_t opacity, bool smooth);

    // Tests: false keeps to the narrow loops on a processor that has the wide (AVX2) ones.
    static void allowWideLoops(bool allowed);
};

}  // namespace e2d
