#include "engine/render/SpanBlitter.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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
// Every lane times its multiplier / 255, rounded.
inline __m128i times(__m128i v, __m128i mul) {
    v = _mm_add_epi16(_mm_mullo_epi16(v, mul), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define E2D_SPAN_AVX2 1
// The same loops eight and four pixels at a time, where the processor has AVX2 (asked once): the
// same operations on wider registers, so the same results to the bit.
#define E2D_AVX2 __attribute__((target("avx2")))

bool g_wideAllowed = true;

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes && g_wideAllowed;
}

E2D_AVX2 inline __m256i times8(__m256i v, __m256i mul) {
    v = _mm256_add_epi16(_mm256_mullo_epi16(v, mul), _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}

E2D_AVX2 inline __m256i overLanes8(__m256i s, __m256i d) {
    __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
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

// A row's two source rows blended per column (as the narrow loop), four columns at a time.
E2D_AVX2 int blendRowsWide(const std::uint32_t* t, const std::uint32_t* b, std::uint16_t* vert, int span,
                           std::uint32_t wy, bool& any) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i wyTop = _mm256_set1_epi16(static_cast<short>(128 - wy));
    const __m256i wyBottom = _mm256_set1_epi16(static_cast<short>(wy));
    __m256i seen = zero;
    int c = 0;
    for (; c + 4 <= span; c += 4) {
        __m256i tp = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + c)));
        __m256i bt = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c)));
        seen = _mm256_or_si256(seen, _mm256_or_si256(tp, bt));
        __m256i mixed = _mm256_add_epi16(_mm256_mullo_epi16(tp, wyTop), _mm256_mullo_epi16(bt, wyBottom));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(vert + 4 * c), mixed);
    }
    any = any || !_mm256_testz_si256(seen, seen);
    return c;
}

// A scaled row's pixels from the blended rows, four at a time.
E2D_AVX2 int scaledWide(const std::uint16_t* vert, const std::int32_t* left, const std::int32_t* right,
                        const std::uint16_t* weight, std::uint32_t* out, int n, const std::uint16_t k[4],
                        bool plain, bool write) {
    const __m256i kv =
        _mm256_set_epi16(static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                         static_cast<short>(k[0]), static_cast<short>(k[3]), static_cast<short>(k[2]),
                         static_cast<short>(k[1]), static_cast<short>(k[0]), static_cast<short>(k[3]),
                         static_cast<short>(k[2]), static_cast<short>(k[1]), static_cast<short>(k[0]),
                         static_cast<short>(k[3]), static_cast<short>(k[2]), static_cast<short>(k[1]),
                         static_cast<short>(k[0]));
    auto column = [&](int i) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(vert + 4 * left[i])),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vert + 4 * right[i])));
    };
    auto w = [&](int i) {
        return _mm_set1_epi32(
            static_cast<int>((static_cast<std::uint32_t>(weight[i]) << 16) | (128u - weight[i])));
    };
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        // Pixels 0 and 2 in one register's halves, 1 and 3 in the other's: packing them gives 0, 1 | 2, 3.
        __m256i even = _mm256_inserti128_si256(_mm256_castsi128_si256(column(x)), column(x + 2), 1);
        __m256i odd = _mm256_inserti128_si256(_mm256_castsi128_si256(column(x + 1)), column(x + 3), 1);
        if (!write && _mm256_testz_si256(_mm256_or_si256(even, odd), _mm256_or_si256(even, odd))) continue;
        __m256i we = _mm256_inserti128_si256(_mm256_castsi128_si256(w(x)), w(x + 2), 1);
        __m256i wo = _mm256_inserti128_si256(_mm256_castsi128_si256(w(x + 1)), w(x + 3), 1);
        __m256i he = _mm256_srli_epi32(_mm256_madd_epi16(even, we), 14);
        __m256i ho = _mm256_srli_epi32(_mm256_madd_epi16(odd, wo), 14);
        __m256i v = finish8(_mm256_slli_epi16(_mm256_packs_epi32(he, ho), 7), kv, plain);
        if (!write)
            v = overLanes8(v,
                           _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x))));
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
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
    weight_.resize(static_cast<std::size_t>(n));
    // Bilinear samples sit half a texel before the texel's centre; nearest ones just below it.
    const std::int64_t shift = smooth ? 0x8000 : 1;
    bool filtered = false;
    int first = src.width, last = 0;
    {
        std::int64_t u = startOf(map[0], map[2], area.x0) - shift;
        for (int i = 0; i < n; ++i, u += map[0]) {
            const std::int64_t whole = u >> 16;
            const std::uint32_t w = smooth ? static_cast<std::uint32_t>((u >> 9) & 0x7f) : 0;
            left_[i] = clampTo(whole, src.width);
            right_[i] = w ? clampTo(whole + 1, src.width) : left_[i];
            weight_[i] = static_cast<std::uint16_t>(w);
            filtered = filtered || w != 0;
            first = std::min(first, left_[i]);
            last = std::max(last, right_[i]);
        }
    }
    const Factors f(tint, opacity);
    // Nothing shows through an opaque picture at full opacity: its pixels are written.
    const bool write = replace || (src.opaque && opacity == 255);
    const bool contiguous = !filtered && left_[n - 1] - left_[0] == n - 1;
    // The source columns a row reads, counted from the first: each row is blended between its two
    // source rows once per column, then every pixel blends two of those.
    const int span = last - first + 1;
    for (int i = 0; i < n; ++i) {
        left_[i] -= first;
        right_[i] -= first;
    }
    rows_.resize(static_cast<std::size_t>(span) * 4 + 8);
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
#endif
    std::int64_t v = startOf(map[4], map[5], area.y0) - shift;
    for (int y = area.y0; y < area.y1; ++y, v += map[4]) {
        const std::int64_t whole = v >> 16;
        const std::uint32_t wy = smooth ? static_cast<std::uint32_t>((v >> 9) & 0x7f) : 0;
        const std::uint32_t* top = src.pixels + static_cast<std::size_t>(clampTo(whole, src.height)) * stride;
        const std::uint32_t* bottom =
            wy ? src.pixels + static_cast<std::size_t>(clampTo(whole + 1, src.height)) * stride : top;
        std::uint32_t* out = dst + static_cast<std::size_t>(y) * dstStride + area.x0;
        int x = 0;
        if (contiguous && !wy) {
            // At its own size (or moved by whole pixels): rows read straight.
            const std::uint32_t* from = top + first + left_[0];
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
        // The two source rows blended: four 16-bit channels (b, g, r, a) << 7 a column.
        std::uint16_t* vert = rows_.data();
        std::uint32_t any = 0;
        const std::uint32_t* t = top + first;
        const std::uint32_t* b = bottom + first;
        int c = 0;
#if defined(E2D_SPAN_AVX2)
        bool seenWide = false;
        if (wide) c = blendRowsWide(t, b, vert, span, wy, seenWide);
        any = seenWide;
#endif
#if defined(__SSE2__)
        {
            const __m128i wyTop = _mm_set1_epi16(static_cast<short>(128 - wy));
            const __m128i wyBottom = _mm_set1_epi16(static_cast<short>(wy));
            __m128i seen = zero;
            for (; c + 2 <= span; c += 2) {
                __m128i tp = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t + c));
                __m128i bt = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + c));
                seen = _mm_or_si128(seen, _mm_or_si128(tp, bt));
                __m128i mixed = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(tp, zero), wyTop),
                                              _mm_mullo_epi16(_mm_unpacklo_epi8(bt, zero), wyBottom));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(vert + 4 * c), mixed);
            }
            any |= static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(seen, zero))) != 0xffff;
        }
#endif
        for (; c < span; ++c) {
            any |= t[c] | b[c];
            for (int k = 0; k < 4; ++k)
                vert[4 * c + k] = static_cast<std::uint16_t>(((t[c] >> (8 * k)) & 0xff) * (128 - wy) +
                                                             ((b[c] >> (8 * k)) & 0xff) * wy);
        }
        // Clear rows lay nothing down.
        if (!any && !write) continue;
#if defined(E2D_SPAN_AVX2)
        if (wide)
            x = scaledWide(vert, left_.data(), right_.data(), weight_.data(), out, n, f.k, f.plain, write);
#endif
#if defined(__SSE2__)
        for (; x + 2 <= n; x += 2) {
            const std::uint16_t* la = vert + 4 * left_[x];
            const std::uint16_t* ra = vert + 4 * right_[x];
            const std::uint16_t* lb = vert + 4 * left_[x + 1];
            const std::uint16_t* rb = vert + 4 * right_[x + 1];
            __m128i pa = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(la)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(ra)));
            __m128i pb = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lb)),
                                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rb)));
            if (!write && _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(pa, pb), zero)) == 0xffff) continue;
            const std::uint32_t wa = weight_[x], wb = weight_[x + 1];
            __m128i ha = _mm_madd_epi16(pa, _mm_set1_epi32(static_cast<int>((wa << 16) | (128 - wa))));
            __m128i hb = _mm_madd_epi16(pb, _mm_set1_epi32(static_cast<int>((wb << 16) | (128 - wb))));
            // Whole values, as the compositor's filter leaves them, before the tint.
            __m128i s = _mm_packs_epi32(_mm_srli_epi32(ha, 14), _mm_srli_epi32(hb, 14));
            s = finish(_mm_slli_epi16(s, 7), kv, f.plain);
            if (!write)
                s = overLanes(
                    s, _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + x)), zero));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(s, s));
        }
#endif
        for (; x < n; ++x) {
            const std::uint16_t* l = vert + 4 * left_[x];
            const std::uint16_t* r = vert + 4 * right_[x];
            const std::uint32_t wx = weight_[x];
            std::uint32_t ch[4];
            for (int k = 0; k < 4; ++k)
                ch[k] = finishChannel(((l[k] * (128 - wx) + r[k] * wx) >> 14) << 7, f.k[k], f.plain);
            if (!write && (ch[0] | ch[1] | ch[2] | ch[3]) == 0) continue;
            out[x] = overPixel(ch, out[x], write);
        }
    }
}

}  // namespace e2d
