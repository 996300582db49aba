#include "engine/render/SpanBlitter.h"

#include <algorithm>
#include <cstring>

#include "engine/render/WideLoops.h"

namespace e2d {

namespace {

// x * y / 255, rounded, for x, y in 0..255.
inline std::uint32_t mul255(std::uint32_t x, std::uint32_t y) {
    std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// The fixed-point sample of the first pixel as the compositor finds it: the pixel's centre through
// the map, rounded to 16.16.
inline std::int64_t startOf(std::int32_t scale, std::int32_t offset, int at) {
    const std::int64_t centre = (static_cast<std::int64_t>(at) << 16) + 0x8000;
    return ((static_cast<std::int64_t>(scale) * centre + 0x8000) >> 16) + offset;
}

// The next row's pixels asked for while this row is drawn: the frame (and a big picture) is more
// than the caches hold, and waiting on it is most of a plain row's time.
inline void prefetchRow(const std::uint32_t* row, int n) {
#if defined(__GNUC__) || defined(__clang__)
    for (int x = 0; x < n; x += 16) __builtin_prefetch(row + x);
    __builtin_prefetch(row + n - 1);
#else
    (void)row;
    (void)n;
#endif
}

inline int clampTo(std::int64_t v, int size) {
    return v < 0 ? 0 : v >= size ? size - 1 : static_cast<int>(v);
}

// The tint times the opacity as 16-bit fractions (b, g, r, a): a channel c comes out as
// c * k / 65536, which is c * tint * opacity / 255 / 255 to within a 256th.
struct Factors {
    std::uint16_t k[4];
    bool plain;
    Factors(Color3B tint, std::uint8_t opacity) {
        const std::uint32_t t[4] = {tint.b, tint.g, tint.r, 255};
        for (int i = 0; i < 4; ++i) {
            std::uint64_t f = (static_cast<std::uint64_t>(t[i]) * opacity * 65536 + 32512) / 65025;
            k[i] = static_cast<std::uint16_t>(std::min<std::uint64_t>(f, 65535));
        }
        plain = tint == Color3B::WHITE && opacity == 255;
    }
};

// One channel (0..255 << 7) tinted and rounded to 0..255.
inline std::uint32_t finishChannel(std::uint32_t v7, std::uint32_t k, bool plain) {
    if (!plain) v7 = (v7 * k) >> 16;
    return (v7 + 64) >> 7;
}

// Channels (b, g, r, a), premultiplied, laid over d (or written).
inline std::uint32_t overPixel(const std::uint32_t ch[4], std::uint32_t d, bool write) {
    const std::uint32_t keep = 255 - ch[3];
    std::uint32_t p = 0;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t o = write ? ch[c] : ch[c] + mul255((d >> (8 * c)) & 0xff, keep);
        p |= std::min(o, 255u) << (8 * c);
    }
    return p;
}

#if defined(__SSE2__)
// Every lane times its multiplier / 255, rounded: t = v * mul + 128, then (t + (t >> 8)) >> 8,
// which for 16-bit t is the high half of t * 257.
inline __m128i times(__m128i v, __m128i mul) {
    v = _mm_add_epi16(_mm_mullo_epi16(v, mul), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(v, _mm_set1_epi16(257));
}

// Source pixels s (premultiplied, 16-bit lanes) laid over the destination pixels d.
inline __m128i overLanes(__m128i s, __m128i d) {
    __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    return _mm_add_epi16(s, times(d, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

// Lanes holding channels << 7, tinted and rounded to 0..255.
inline __m128i finish(__m128i v7, __m128i k, bool plain) {
    if (!plain) v7 = _mm_mulhi_epu16(v7, k);
    return _mm_srli_epi16(_mm_add_epi16(v7, _mm_set1_epi16(64)), 7);
}

#endif

#if defined(E2D_HAS_AVX2_LOOPS)
#define E2D_SPAN_AVX2 1
// The same loops eight and four pixels at a time, where the processor has AVX2 (asked once): the
// same operations on wider registers, so the same results to the bit.
#define E2D_AVX2 __attribute__((target("avx2")))

bool g_wideAllowed = true;

bool haveAvx2() {
    return processorHasAvx2() && g_wideAllowed;
}

E2D_AVX2 inline __m256i times8(__m256i v, __m256i mul) {
    v = _mm256_add_epi16(_mm256_mullo_epi16(v, mul), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(v, _mm256_set1_epi16(257));
}

E2D_AVX2 inline __m256i overLanes8(__m256i s, __m256i d) {
    // Each pixel's alpha lane (the fourth) spread over its four.
    const __m256i spread = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6,
                                            7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
    const __m256i alpha = _mm256_shuffle_epi8(s, spread);
    return _mm256_add_epi16(s, times8(d, _mm256_sub_epi16(_mm256_set1_epi16(255), alpha)));
}

E2D_AVX2 inline __m256i finish8(__m256i v7, __m256i k, bool plain) {
    if (!plain) v7 = _mm256_mulhi_epu16(v7, k);
    return _mm256_srli_epi16(_mm256_add_epi16(v7, _mm256_set1_epi16(64)), 7);
}

// A row at its own size, eight pixels at a time; how many it did.
E2D_AVX2 int contiguousWide(const std::uint32_t* from, std::uint32_t* out, int n, const std::uint16_t k[4],
                            bool plain, bool write) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i kv =
        _mm256_set_epi16(static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                         static_cast<short>(k[0]), static_cast<short>(k[3]), static_cast<short>(k[2]),
                         static_cast<short>(k[1]), static_cast<short>(k[0]), static_cast<short>(k[3]),
                         static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
                         static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                         static_cast<short>(k[0]));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        if (!write && _mm256_testz_si256(s, s)) continue;
        __m256i lo = finish8(_mm256_slli_epi16(_mm256_unpacklo_epi8(s, zero), 7), kv, plain);
        __m256i hi = finish8(_mm256_slli_epi16(_mm256_unpackhi_epi8(s, zero), 7), kv, plain);
        if (!write) {
            __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x));
            lo = overLanes8(lo, _mm256_unpacklo_epi8(d, zero));
            hi = overLanes8(hi, _mm256_unpackhi_epi8(d, zero));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

// A source row filtered across (as the narrow loop), four columns at a time, each column's two
// samples read as one pair; the channels OR'ed into seen. Where it stopped.
E2D_AVX2 int acrossWide(const std::uint32_t* row, const std::int32_t* left, const std::uint32_t* weights,
                        std::uint16_t* out, int from, int to, bool& seen) {
    // Each pair's bytes (b, g, r, a of the left sample, then the right) to 16-bit lanes, left and
    // right side by side, ready to be multiplied by the two weights and summed.
    const __m256i spread = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1, 0, -1, 4,
                                            -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i evenLanes = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2);
    const __m256i oddLanes = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    auto pair = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left[i])); };
    __m256i any = _mm256_setzero_si256();
    int x = from;
    for (; x + 4 <= to; x += 4) {
        // Columns 0 and 2 in one register's halves, 1 and 3 in the other's: packing gives 0, 1 | 2, 3.
        __m256i even = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(x)), pair(x + 2), 1);
        __m256i odd = _mm256_inserti128_si256(_mm256_castsi128_si256(pair(x + 1)), pair(x + 3), 1);
        const __m256i w =
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + x)));
        even =
            _mm256_madd_epi16(_mm256_shuffle_epi8(even, spread), _mm256_permutevar8x32_epi32(w, evenLanes));
        odd = _mm256_madd_epi16(_mm256_shuffle_epi8(odd, spread), _mm256_permutevar8x32_epi32(w, oddLanes));
        const __m256i h = _mm256_packs_epi32(even, odd);
        any = _mm256_or_si256(any, h);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), h);
    }
    seen = !_mm256_testz_si256(any, any);
    return x;
}

// Four pixels of a surface row from two filtered source rows, as 16-bit lanes (0, 1 | 2, 3), laid
// over those of out (or not, to be written).
E2D_AVX2 inline __m256i downFour(const std::uint16_t* top, const std::uint16_t* bottom,
                                 const std::uint32_t* out, __m256i wv, __m256i kv, bool plain, bool write) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom));
    // Pixels 0 and 2 in the low pairs, 1 and 3 in the high: packing gives 0, 1 | 2, 3.
    const __m256i lo = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(t, b), wv), 14);
    const __m256i hi = _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(t, b), wv), 14);
    const __m256i v = finish8(_mm256_slli_epi16(_mm256_packs_epi32(lo, hi), 7), kv, plain);
    if (write) return v;
    return overLanes8(v, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out))));
}

// Whether both filtered rows are clear over `lanes` 256-bit words.
E2D_AVX2 inline bool clearIn(const std::uint16_t* top, const std::uint16_t* bottom, int lanes) {
    const __m256i* t = reinterpret_cast<const __m256i*>(top);
    const __m256i* b = reinterpret_cast<const __m256i*>(bottom);
    __m256i seen = _mm256_or_si256(_mm256_loadu_si256(t), _mm256_loadu_si256(b));
    if (lanes == 2)
        seen = _mm256_or_si256(seen, _mm256_or_si256(_mm256_loadu_si256(t + 1), _mm256_loadu_si256(b + 1)));
    return _mm256_testz_si256(seen, seen);
}

// A surface row from two filtered source rows, eight or four pixels at a time; how many it did.
E2D_AVX2 int downWide(const std::uint16_t* top, const std::uint16_t* bottom, std::uint32_t* out, int n,
                      std::uint32_t wy, const std::uint16_t k[4], bool plain, bool write) {
    const __m256i kv =
        _mm256_set_epi16(static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                         static_cast<short>(k[0]), static_cast<short>(k[3]), static_cast<short>(k[2]),
                         static_cast<short>(k[1]), static_cast<short>(k[0]), static_cast<short>(k[3]),
                         static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
                         static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                         static_cast<short>(k[0]));
    const __m256i wv = _mm256_set1_epi32(static_cast<int>((wy << 16) | (128 - wy)));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        if (!write && clearIn(top + 4 * x, bottom + 4 * x, 2)) continue;
        const __m256i a = downFour(top + 4 * x, bottom + 4 * x, out + x, wv, kv, plain, write);
        const __m256i b = downFour(top + 4 * x + 16, bottom + 4 * x + 16, out + x + 4, wv, kv, plain, write);
        // Packed, the two come out 0, 1, 4, 5 | 2, 3, 6, 7.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xd8));
    }
    for (; x + 4 <= n; x += 4) {
        if (!write && clearIn(top + 4 * x, bottom + 4 * x, 1)) continue;
        const __m256i v = downFour(top + 4 * x, bottom + 4 * x, out + x, wv, kv, plain, write);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm256_castsi256_si128(packed));
    }
    return x;
}
#endif

}  // namespace

void SpanBlitter::allowWideLoops(bool allowed) {
#if defined(E2D_SPAN_AVX2)
    g_wideAllowed = allowed;
#else
    (void)allowed;
#endif
}

void SpanBlitter::over(const Source& src, std::uint32_t* dst, int dstStride, const PixelBox& area,
                       const std::int32_t map[6], Color3B tint, std::uint8_t opacity, bool smooth,
                       bool replace) {
    if (area.empty() || opacity == 0 || src.width <= 0 || src.height <= 0 || !src.pixels) return;
    const int n = area.width();
    left_.resize(static_cast<std::size_t>(n));
    right_.resize(static_cast<std::size_t>(n));
    weights_.resize(static_cast<std::size_t>(n));
    // Bilinear samples sit half a texel before the texel's centre; nearest ones just below it.
    const std::int64_t shift = smooth ? 0x8000 : 1;
    bool filtered = false;
    pairFrom_ = n;
    pairTo_ = 0;
    {
        std::int64_t u = startOf(map[0], map[2], area.x0) - shift;
        for (int i = 0; i < n; ++i, u += map[0]) {
            const std::int64_t whole = u >> 16;
            const std::uint32_t w = smooth ? static_cast<std::uint32_t>((u >> 9) & 0x7f) : 0;
            left_[i] = clampTo(whole, src.width);
            right_[i] = w ? clampTo(whole + 1, src.width) : left_[i];
            weights_[i] = (w << 16) | (128 - w);
            filtered = filtered || w != 0;
            // Away from the edges a column's two samples lie side by side (the columns run one way,
            // so these columns are one run).
            if (whole >= 0 && whole + 1 < src.width) {
                pairFrom_ = std::min(pairFrom_, i);
                pairTo_ = i + 1;
            }
        }
        if (pairFrom_ >= pairTo_) pairFrom_ = pairTo_ = n;
    }
    const Factors f(tint, opacity);
    // Nothing shows through an opaque picture at full opacity: its pixels are written.
    const bool write = replace || (src.opaque && opacity == 255);
    const bool contiguous = !filtered && left_[n - 1] - left_[0] == n - 1;
    for (auto& row : across_) row.resize(static_cast<std::size_t>(n) * 4 + 16);
    acrossRow_[0] = acrossRow_[1] = -1;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i kv =
        _mm_set_epi16(static_cast<short>(f.k[3]), static_cast<short>(f.k[2]), static_cast<short>(f.k[1]),
                      static_cast<short>(f.k[0]), static_cast<short>(f.k[3]), static_cast<short>(f.k[2]),
                      static_cast<short>(f.k[1]), static_cast<short>(f.k[0]));
#endif
    const std::size_t stride = static_cast<std::size_t>(src.stride);
#if defined(E2D_SPAN_AVX2)
    const bool wide = haveAvx2();
#else
    const bool wide = false;
#endif
    // The slot holding source row r filtered across, filtered now if neither does; keep names the
    // row the other slot must go on holding.
    auto across = [&](int r, int keep) {
        for (int slot = 0; slot < 2; ++slot)
            if (acrossRow_[slot] == r) return slot;
        const int slot = acrossRow_[0] == keep ? 1 : 0;
        acrossAny_[slot] =
            filterAcross(src.pixels + static_cast<std::size_t>(r) * stride, across_[slot].data(), n, wide);
        acrossRow_[slot] = r;
        return slot;
    };
    std::int64_t v = startOf(map[4], map[5], area.y0) - shift;
    for (int y = area.y0; y < area.y1; ++y, v += map[4]) {
        const std::int64_t whole = v >> 16;
        const std::uint32_t wy = smooth ? static_cast<std::uint32_t>((v >> 9) & 0x7f) : 0;
        const int topRow = clampTo(whole, src.height);
        const int bottomRow = wy ? clampTo(whole + 1, src.height) : topRow;
        std::uint32_t* out = dst + static_cast<std::size_t>(y) * dstStride + area.x0;
        if (y + 1 < area.y1) prefetchRow(out + dstStride, n);
        int x = 0;
        if (contiguous && !wy) {
            // At its own size (or moved by whole pixels): rows read straight.
            const std::uint32_t* from = src.pixels + static_cast<std::size_t>(topRow) * stride + left_[0];
            if (y + 1 < area.y1) prefetchRow(from + stride, n);
            if (write && f.plain) {
                std::memcpy(out, from, static_cast<std::size_t>(n) * 4);
                continue;
            }
#if defined(E2D_SPAN_AVX2)
            if (wide) x = contiguousWide(from, out, n, f.k, f.plain, write);
#endif
#if defined(__SSE2__)
            for (; x + 4 <= n; x += 4) {
                __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
                if (!write && _mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
                __m128i lo = finish(_mm_slli_epi16(_mm_unpacklo_epi8(s, zero), 7), kv, f.plain);
                __m128i hi = finish(_mm_slli_epi16(_mm_unpackhi_epi8(s, zero), 7), kv, f.plain);
                if (!write) {
                    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
                    lo = overLanes(lo, _mm_unpacklo_epi8(d, zero));
                    hi = overLanes(hi, _mm_unpackhi_epi8(d, zero));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
            }
#endif
            for (; x < n; ++x) {
                const std::uint32_t s = from[x];
                if (!write && s == 0) continue;
                std::uint32_t ch[4];
                for (int c = 0; c < 4; ++c)
                    ch[c] = finishChannel(((s >> (8 * c)) & 0xff) << 7, f.k[c], f.plain);
                out[x] = overPixel(ch, out[x], write);
            }
            continue;
        }
        // Filtered across once per source row, each kept while surface rows still fall beside it
        // (a picture grown 1.7 times reads each source row for about two surface rows).
        const int topSlot = across(topRow, bottomRow);
        const int bottomSlot = across(bottomRow, topRow);
        // Clear rows lay nothing down.
        if (!write && !acrossAny_[topSlot] && !acrossAny_[bottomSlot]) continue;
        const std::uint16_t* t = across_[topSlot].data();
        const std::uint16_t* b = across_[bottomSlot].data();
#if defined(E2D_SPAN_AVX2)
        if (wide) x = downWide(t, b, out, n, wy, f.k, f.plain, write);
#endif
#if defined(__SSE2__)
        const __m128i wv = _mm_set1_epi32(static_cast<int>((wy << 16) | (128 - wy)));
        for (; x + 2 <= n; x += 2) {
            const __m128i tp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * x));
            const __m128i bt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4 * x));
            if (!write && _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(tp, bt), zero)) == 0xffff) continue;
            const __m128i lo = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(tp, bt), wv), 14);
            const __m128i hi = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(tp, bt), wv), 14);
            // Whole values, as the compositor's filter leaves them, before the tint.
            __m128i s = finish(_mm_slli_epi16(_mm_packs_epi32(lo, hi), 7), kv, f.plain);
            if (!write)
                s = overLanes(
                    s, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + x)), zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(s, s));
        }
#endif
        for (; x < n; ++x) {
            std::uint32_t ch[4];
            for (int k = 0; k < 4; ++k)
                ch[k] = finishChannel(((t[4 * x + k] * (128 - wy) + b[4 * x + k] * wy) >> 14) << 7, f.k[k],
                                      f.plain);
            if (!write && (ch[0] | ch[1] | ch[2] | ch[3]) == 0) continue;
            out[x] = overPixel(ch, out[x], write);
        }
    }
}

bool SpanBlitter::filterAcross(const std::uint32_t* row, std::uint16_t* out, int n, bool wide) const {
    std::uint32_t any = 0;
    // Near the edges, where a column's samples repeat the edge pixel, one column at a time.
    auto one = [&](int x) {
        const std::uint32_t l = row[left_[x]], r = row[right_[x]];
        const std::uint32_t w = weights_[x] >> 16;
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t h = ((l >> (8 * k)) & 0xff) * (128 - w) + ((r >> (8 * k)) & 0xff) * w;
            out[4 * x + k] = static_cast<std::uint16_t>(h);
            any |= h;
        }
    };
    for (int x = 0; x < pairFrom_; ++x) one(x);
    int x = pairFrom_;
#if defined(E2D_SPAN_AVX2)
    if (wide) {
        bool seen = false;
        x = acrossWide(row, left_.data(), weights_.data(), out, x, pairTo_, seen);
        any |= seen;
    }
#else
    (void)wide;
#endif
#if defined(__SSE2__)
    {
        const __m128i zero = _mm_setzero_si128();
        __m128i seen = zero;
        auto pair = [&](int i) {
            // b, g, r, a of the left sample then the right, as 16-bit lanes; then left and right
            // side by side.
            const __m128i p =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + left_[i])), zero);
            return _mm_madd_epi16(_mm_unpacklo_epi16(p, _mm_srli_si128(p, 8)),
                                  _mm_set1_epi32(static_cast<int>(weights_[i])));
        };
        for (; x + 2 <= pairTo_; x += 2) {
            const __m128i h = _mm_packs_epi32(pair(x), pair(x + 1));
            seen = _mm_or_si128(seen, h);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), h);
        }
        any |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(seen, zero)) != 0xffff);
    }
#endif
    for (; x < n; ++x) one(x);
    return any != 0;
}

}  // namespace e2d
