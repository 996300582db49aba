#pragma once
// The asset pack's pictures in one go: 8-bit RGBA or RGB, not interlaced, with nothing but the
// header, the image data, the end and ancillary chunks, every CRC right. The whole compressed
// stream is inflated at once (libdeflate, a good deal quicker than zlib a row at a time) and
// unfiltered here. Any other file, or anything it doubts, it leaves to libpng (PngDecoder), which
// has the last word on what a file holds; where both decode a file the pixels are the same.
// Touches no engine state, so a worker thread may run it.

#include <cstddef>
#include <cstdint>

#include "engine/textures/PngDecoder.h"

namespace e2d {

class PngQuickDecoder {
  public:
    // True with the picture in out; false (out empty) when libpng should look at the file.
    static bool decode(const std::uint8_t* data, std::size_t size, DecodedPicture& out);
};

}  // namespace e2d
