#include "engine/textures/PngQuickDecoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

bool named(const std::uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One per thread: a worker decodes picture after picture.
libdeflate_decompressor* decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, FreeDecompressor> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// One row's filter undone from `raw` into `row`; `row` may sit before `raw` in the same buffer (it
// never passes it), `prev` is the row above, already undone, or null for the first.
bool unfilter(int filter, const std::uint8_t* raw, std::uint8_t* row, const std::uint8_t* prev,
              std::size_t stride, std::size_t bpp) {
    switch (filter) {
        case 0:
            std::memmove(row, raw, stride);
            return true;
        case 1:
            for (std::size_t i = 0; i < stride; ++i)
                row[i] = static_cast<std::uint8_t>(raw[i] + (i >= bpp ? row[i - bpp] : 0));
            return true;
        case 2:
            for (std::size_t i = 0; i < stride; ++i)
                row[i] = static_cast<std::uint8_t>(raw[i] + (prev ? prev[i] : 0));
            return true;
        case 3:
            for (std::size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
                row[i] = static_cast<std::uint8_t>(raw[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < stride; ++i) {
                const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
                const int corner = (i >= bpp && prev) ? prev[i - bpp] : 0;
                row[i] = static_cast<std::uint8_t>(raw[i] + paeth(left, up, corner));
            }
            return true;
        default:
            return false;
    }
}

// RGB to opaque RGBA in the same buffer, from the last pixel back, so no pixel is overwritten before
// it is read. The buffer holds at least 4 bytes a pixel, so a 4-byte read of the last pixel stays in.
void widenInPlace(std::uint8_t* px, std::size_t pixels) {
    for (std::size_t i = pixels; i-- > 0;) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        std::uint32_t v;
        std::memcpy(&v, px + 3 * i, 4);
        v |= 0xff000000u;
        std::memcpy(px + 4 * i, &v, 4);
#else
        const std::uint8_t r = px[3 * i], g = px[3 * i + 1], b = px[3 * i + 2];
        px[4 * i] = r;
        px[4 * i + 1] = g;
        px[4 * i + 2] = b;
        px[4 * i + 3] = 0xff;
#endif
    }
}

// Where a worker inflates: kept between pictures (a fresh buffer costs its page faults and its
// zeroing every time), let go after one larger than kKeptScratch.
constexpr std::size_t kKeptScratch = 4u << 20;

std::vector<std::uint8_t>& scratch() {
    thread_local std::vector<std::uint8_t> buffer;
    return buffer;
}

bool inflateAndUnfilter(const std::uint8_t* stream, std::size_t streamBytes, int w, int h, std::size_t bpp,
                        DecodedPicture& out) {
    const std::size_t stride = static_cast<std::size_t>(w) * bpp;
    const std::size_t filtered = (stride + 1) * static_cast<std::size_t>(h);
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // Room for the picture as RGBA too: RGB widens in place.
    std::vector<std::uint8_t>& inflated = scratch();
    if (inflated.size() < std::max(filtered, pixels * 4)) inflated.resize(std::max(filtered, pixels * 4));
    struct LetGoIfLarge {
        std::vector<std::uint8_t>& buffer;
        ~LetGoIfLarge() {
            if (buffer.size() > kKeptScratch) std::vector<std::uint8_t>().swap(buffer);
        }
    } letGo{inflated};

    libdeflate_decompressor* d = decompressor();
    if (!d || libdeflate_zlib_decompress(d, stream, streamBytes, inflated.data(), filtered, nullptr) !=
                  LIBDEFLATE_SUCCESS)
        return false;
    // Undone in place, each row moved up over the filter bytes before it.
    for (std::size_t y = 0; y < static_cast<std::size_t>(h); ++y) {
        const std::uint8_t* raw = inflated.data() + y * (stride + 1);
        std::uint8_t* row = inflated.data() + y * stride;
        if (!unfilter(raw[0], raw + 1, row, y ? row - stride : nullptr, stride, bpp)) return false;
    }
    if (bpp == 3) widenInPlace(inflated.data(), pixels);
    out.rgba.assign(inflated.data(), inflated.data() + pixels * 4);
    return true;
}

}  // namespace

bool PngQuickDecoder::decode(const std::uint8_t* data, std::size_t size, DecodedPicture& out) {
    out = DecodedPicture();
    int w = 0, h = 0;
    std::string why;
    if (!PngDecoder::readHeader(data, size, w, h, why)) return false;  // walked to IEND within the file
    const int depth = data[24], type = data[25], interlace = data[28];
    if (depth != 8 || (type != 6 && type != 2) || interlace != 0) return false;

    // The data chunks, one run of them, and every chunk's CRC.
    std::vector<std::uint8_t> joined;
    const std::uint8_t* stream = nullptr;
    std::size_t streamBytes = 0;
    int dataChunks = 0;
    bool dataOver = false;
    for (std::size_t at = 8;;) {
        const std::uint32_t length = be32(data + at);
        const std::uint8_t* chunk = data + at + 4;
        if (libdeflate_crc32(0, chunk, length + 4u) != be32(chunk + 4 + length)) return false;
        const bool critical = (chunk[0] & 0x20) == 0;
        if (named(chunk, "IDAT")) {
            if (dataOver) return false;
            if (length > 0) {
                if (++dataChunks == 1) {
                    stream = chunk + 4;
                    streamBytes = length;
                } else {
                    if (dataChunks == 2) joined.assign(stream, stream + streamBytes);
                    joined.insert(joined.end(), chunk + 4, chunk + 4 + length);
                }
            }
        } else {
            if (dataChunks > 0) dataOver = true;
            if (named(chunk, "IEND")) break;
            // Palettes, transparency and unknown critical chunks are libpng's; so are huge extras.
            if (critical && !named(chunk, "IHDR")) return false;
            if (named(chunk, "tRNS") || length > PngDecoder::kMaxChunkBytes) return false;
        }
        at += 12 + static_cast<std::size_t>(length);
    }
    if (dataChunks == 0) return false;
    if (dataChunks > 1) {
        stream = joined.data();
        streamBytes = joined.size();
    }
    if (!inflateAndUnfilter(stream, streamBytes, w, h, type == 6 ? 4 : 3, out)) {
        out = DecodedPicture();
        return false;
    }
    out.width = w;
    out.height = h;
    return true;
}

}  // namespace e2d
