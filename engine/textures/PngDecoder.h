#pragma once
// The engine's one PNG decoder (libpng), for the asset pack's pictures and for pictures read back
// alike. A file is outside bytes: every limit below is checked before memory is spent on it, so a
// header that claims a huge picture or a chunk that claims gigabytes is refused, not followed.
// Touches no engine state and logs nothing, so a worker thread may run it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace e2d {

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // 8-bit RGBA, straight alpha, rows top to bottom
};

class PngDecoder {
  public:
    // Largest side of a picture the engine loads.
    static constexpr int kMaxSide = 4096;
    // Largest ancillary chunk (text, colour profile...) the decoder keeps in memory.
    static constexpr std::size_t kMaxChunkBytes = 1u << 20;
    // The decoder's own working memory beside the picture (zlib state, rows, chunks).
    static constexpr std::size_t kMaxWorkingBytes = 8u << 20;

    // The picture's size from its header, after a walk over the file's chunks: true when the file
    // looks whole (so decoding may wait for a worker), false with a reason for a file that is no
    // PNG, claims too much or is cut short. Cheap: no inflating. decode() has the last word.
    static bool readHeader(const std::uint8_t* data, std::size_t size, int& width, int& height,
                           std::string& why);
    // The pack's plain pictures go through PngQuickDecoder first unless tests turn it off to
    // compare the two (on by default).
    static void allowQuickDecoder(bool on);
    // False with a reason, never empty, in why; out is left empty then.
    static bool decode(const std::uint8_t* data, std::size_t size, DecodedPicture& out, std::string& why);
};

}  // namespace e2d
