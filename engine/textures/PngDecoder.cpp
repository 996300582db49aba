#include "engine/textures/PngDecoder.h"

#include "engine/textures/PngQuickDecoder.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {

namespace {

const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Everything the libpng callbacks reach. Plain data only: libpng's errors long-jump over it.
struct Context {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
    std::size_t used;  // bytes of working memory handed out
    char why[200];
};

Context* contextOf(png_structp png) {
    return static_cast<Context*>(png_get_error_ptr(png));
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    Context* c = contextOf(png);
    std::snprintf(c->why, sizeof c->why, "%s", message && *message ? message : "libpng error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // a damaged extra chunk is skipped, quietly

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    Context* c = contextOf(png);
    if (n > c->size - c->pos) png_error(png, "the file ends inside a chunk (truncated)");
    std::memcpy(out, c->data + c->pos, n);
    c->pos += n;
}

// The working-memory budget; each block carries its size in front so that freeing gives it back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

png_voidp budgetMalloc(png_structp png, png_alloc_size_t n) {
    auto* c = static_cast<Context*>(png_get_mem_ptr(png));
    if (n > PngDecoder::kMaxWorkingBytes - c->used) return nullptr;  // libpng reports "out of memory"
    auto* block = static_cast<unsigned char*>(std::malloc(n + kHeader));
    if (!block) return nullptr;
    std::memcpy(block, &n, sizeof n);
    c->used += n;
    return block + kHeader;
}

void budgetFree(png_structp png, png_voidp p) {
    if (!p) return;
    auto* c = static_cast<Context*>(png_get_mem_ptr(png));
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    png_alloc_size_t n = 0;
    std::memcpy(&n, block, sizeof n);
    c->used -= n;
    std::free(block);
}

// Where the rows go; grown as they arrive, so a short file costs little whatever its header claims.
struct Rows {
    DecodedPicture* out;
    std::vector<png_bytep>* pointers;
};

// Only plain data lives across the setjmp; the picture is written through `rows`.
bool run(png_structp png, png_infop info, Context& c, Rows rows) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, &c, readBytes);
    png_set_user_limits(png, PngDecoder::kMaxSide, PngDecoder::kMaxSide);
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, PngDecoder::kMaxChunkBytes);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC is still checked; the stream's own checksum was a sixth of a screen's load.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected row layout");

    DecodedPicture& out = *rows.out;
    if (passes == 1) {
        // Room for the whole picture at once, as far as the file's bytes could inflate to: a
        // plausible header costs no copies as rows arrive, a forged one no more than the file can hold.
        const std::size_t plausible = c.size > (SIZE_MAX - 4096) / 1032 ? SIZE_MAX : c.size * 1032 + 4096;
        out.rgba.reserve(std::min(rowBytes * height, plausible));
        for (png_uint_32 y = 0; y < height; ++y) {
            out.rgba.resize(rowBytes * (y + 1));
            png_read_row(png, out.rgba.data() + rowBytes * y, nullptr);
        }
    } else {
        // Interlaced rows come back more than once: the whole picture is needed from the start.
        out.rgba.resize(rowBytes * height);
        rows.pointers->resize(height);
        for (png_uint_32 y = 0; y < height; ++y) (*rows.pointers)[y] = out.rgba.data() + rowBytes * y;
        png_read_image(png, rows.pointers->data());
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Bit depths each colour type allows.
bool depthFits(int type, int depth) {
    switch (type) {
        case 0:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case 3:
            return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case 2:
        case 4:
        case 6:
            return depth == 8 || depth == 16;
        default:
            return false;
    }
}

std::atomic<bool>& quickDecoderAllowed() {
    static std::atomic<bool> on{true};
    return on;
}

}  // namespace

void PngDecoder::allowQuickDecoder(bool on) {
    quickDecoderAllowed().store(on);
}

bool PngDecoder::readHeader(const std::uint8_t* data, std::size_t size, int& width, int& height,
                            std::string& why) {
    width = height = 0;
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        why = size == 0 ? "empty file" : "not a PNG file";
        return false;
    }
    if (size < 33 || be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
        why = "no image header";
        return false;
    }
    const std::uint32_t w = be32(data + 16), h = be32(data + 20);
    if (w > static_cast<std::uint32_t>(kMaxSide) || h > static_cast<std::uint32_t>(kMaxSide)) {
        why = std::to_string(w) + "x" + std::to_string(h) + ", larger than " + std::to_string(kMaxSide) +
              " a side";
        return false;
    }
    const int depth = data[24], type = data[25];
    if (w == 0 || h == 0 || !depthFits(type, depth) || data[26] != 0 || data[27] != 0 || data[28] > 1) {
        why = "an image header no decoder takes";
        return false;
    }
    std::uint64_t dataBytes = 0;
    bool sawData = false;
    for (std::size_t at = 33;;) {
        if (size - at < 12) {
            why = "the file ends inside a chunk (truncated)";
            return false;
        }
        const std::uint32_t length = be32(data + at);
        if (length > 0x7fffffffu || length > size - at - 12) {
            why = "the file ends inside a chunk (truncated)";
            return false;
        }
        const std::uint8_t* name = data + at + 4;
        if (std::memcmp(name, "IDAT", 4) == 0) {
            sawData = true;
            dataBytes += length;
        }
        if (std::memcmp(name, "IEND", 4) == 0) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    if (!sawData) {
        why = "no image data";
        return false;
    }
    // Deflate expands at most about 1032 to 1: a header claiming more rows than its data could
    // hold is a cut or forged file, refused before anyone makes room for its pixels.
    static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint64_t rowBits = std::uint64_t{w} * static_cast<std::uint64_t>(kChannels[type] * depth);
    const std::uint64_t rawBytes = std::uint64_t{h} * (1 + (rowBits + 7) / 8);
    if (rawBytes > dataBytes * 1032 + 1024) {
        why = "the image data is too short for its size (truncated)";
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool PngDecoder::decode(const std::uint8_t* data, std::size_t size, DecodedPicture& out, std::string& why) {
    out = DecodedPicture();
    if (!data || size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        why = size == 0 ? "empty file" : "not a PNG file";
        return false;
    }
    // The size in the header, said plainly before libpng refuses it by its own limits.
    if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        auto be32 = [&](std::size_t at) {
            return (std::uint32_t{data[at]} << 24) | (std::uint32_t{data[at + 1]} << 16) |
                   (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
        };
        const std::uint32_t w = be32(16), h = be32(20);
        if (w > static_cast<std::uint32_t>(kMaxSide) || h > static_cast<std::uint32_t>(kMaxSide)) {
            why = std::to_string(w) + "x" + std::to_string(h) + ", larger than " + std::to_string(kMaxSide) +
                  " a side";
            return false;
        }
    }
    if (quickDecoderAllowed().load(std::memory_order_relaxed) && PngQuickDecoder::decode(data, size, out))
        return true;
    Context c{data, size, 0, 0, {0}};
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &c, onError, onWarning, &c, budgetMalloc, budgetFree);
    if (!png) {
        why = "the PNG decoder could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> pointers;
    bool ok = info && run(png, info, c, Rows{&out, &pointers});
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        why = c.why[0] ? c.why : "the PNG decoder failed";
        out = DecodedPicture();
    }
    return ok;
}

}  // namespace e2d
