#include "engine/render/AffineBlitter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/WideLoops.h"

namespace e2d {

namespace {

constexpr std::uint32_t kRB = 0x00ff00ffu;

// a * (256 - f) + b * f over two 8-bit lanes, f in 0..256.
inline std::uint32_t lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
    std::uint32_t rb = (((a & kRB) * (256 - f) + (b & kRB) * f) >> 8) & kRB;
    std::uint32_t ag = ((((a >> 8) & kRB) * (256 - f) + ((b >> 8) & kRB) * f) >> 8) & kRB;
    return rb | (ag << 8);
}

// Every channel times s / 255, s in 0..255.
inline std::uint32_t scale(std::uint32_t p, std::uint32_t s) {
    std::uint32_t rb = (p & kRB) * s + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kRB)) >> 8) & kRB;
    std::uint32_t ag = ((p >> 8) & kRB) * s + 0x00800080u;
    ag = ((ag + ((ag >> 8) & kRB)) >> 8) & kRB;
    return rb | (ag << 8);
}

// The tint times the opacity, per channel (b, g, r, a), as 0..255 multipliers.
struct Multiplier {
    std::uint32_t ch[4];
    bool plain;
#if defined(__SSE2__)
    __m128i lanes;
#endif
    Multiplier(Color3B tint, std::uint8_t opacity) {
        auto mul = [](std::uint32_t x, std::uint32_t y) {
            std::uint32_t t = x * y + 128;
            return (t + (t >> 8)) >> 8;
        };
        ch[0] = mul(tint.b, opacity);
        ch[1] = mul(tint.g, opacity);
        ch[2] = mul(tint.r, opacity);
        ch[3] = opacity;
        plain = ch[0] == 255 && ch[1] == 255 && ch[2] == 255 && ch[3] == 255;
#if defined(__SSE2__)
        lanes = _mm_set_epi16(0, 0, 0, 0, static_cast<short>(ch[3]), static_cast<short>(ch[2]),
                              static_cast<short>(ch[1]), static_cast<short>(ch[0]));
#endif
    }
    std::uint32_t apply(std::uint32_t p) const {
        if (plain) return p;
        std::uint32_t out = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t t = ((p >> (8 * i)) & 0xff) * ch[i] + 128;
            out |= ((t + (t >> 8)) >> 8) << (8 * i);
        }
        return out;
    }
};

inline std::uint32_t overPixel(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0 && s == 0) return d;
    return s + scale(d, 255 - a);
}

inline std::uint32_t texel(const AffineBlitter::Source& src, int x, int y) {
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(src.width) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(src.height))
        return 0;
    std::uint32_t p = src.pixels[static_cast<std::size_t>(y) * src.stride + x];
    return src.opaque ? (p | 0xff000000u) : p;
}

#if defined(__SSE2__)
// The bilinear blend of a 2 x 2 block (top = t00 t10, bottom = t01 t11, each two pixels in the
// low 64 bits), faded by opacity and laid over d, with 16-bit lanes.
inline std::uint32_t blendOver(__m128i top, __m128i bottom, std::uint32_t wu, std::uint32_t wv,
                               const Multiplier& k, std::uint32_t d) {
    const __m128i zero = _mm_setzero_si128();
    top = _mm_unpacklo_epi8(top, zero);
    bottom = _mm_unpacklo_epi8(bottom, zero);
    __m128i vert = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - wv))),
                                 _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(wv))));
    vert = _mm_srli_epi16(vert, 8);
    // Left pixel times 256 - wu, right pixel times wu, then the halves added.
    const short l = static_cast<short>(256 - wu), r = static_cast<short>(wu);
    __m128i h = _mm_mullo_epi16(vert, _mm_unpacklo_epi64(_mm_set1_epi16(l), _mm_set1_epi16(r)));
    h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    if (!k.plain) {
        h = _mm_add_epi16(_mm_mullo_epi16(h, k.lanes), _mm_set1_epi16(128));
        h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_epi16(h, 8)), 8);
    }
    // d times 255 - the source's alpha, all in the vector unit.
    __m128i alpha = _mm_shufflelo_epi16(h, 0xff);
    __m128i dd = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
    dd = _mm_add_epi16(_mm_mullo_epi16(dd, _mm_sub_epi16(_mm_set1_epi16(255), alpha)), _mm_set1_epi16(128));
    dd = _mm_srli_epi16(_mm_add_epi16(dd, _mm_srli_epi16(dd, 8)), 8);
    h = _mm_add_epi16(h, dd);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero)));
}

inline __m128i pair(std::uint32_t a, std::uint32_t b) {
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)));
}

// The bilinear blend of one pixel's 2 x 2 block (unpacked to 16-bit lanes: left texel low, right
// high), as blendOver computes it; the result in lanes 0..3.
inline __m128i bilinear(__m128i top, __m128i bottom, std::uint32_t wu, std::uint32_t wv) {
    __m128i vert = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - wv))),
                                 _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(wv))));
    vert = _mm_srli_epi16(vert, 8);
    const short l = static_cast<short>(256 - wu), r = static_cast<short>(wu);
    __m128i h = _mm_mullo_epi16(vert, _mm_unpacklo_epi64(_mm_set1_epi16(l), _mm_set1_epi16(r)));
    return _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
}

// a + (b - a) * w / 256 in every 16-bit lane, rounded down: the same as (a * (256 - w) + b * w) >> 8
// for a, b in 0..255, with w128 = w * 128 (w in 0..255).
inline __m128i lerp16(__m128i a, __m128i b, __m128i w128) {
    __m128i d = _mm_sub_epi16(b, a);
    return _mm_add_epi16(a, _mm_mulhi_epi16(_mm_add_epi16(d, d), w128));
}

// Two weights of 0..255 times 128, the first in lanes 0..3, the second in 4..7.
inline __m128i weights(std::uint32_t first, std::uint32_t second) {
    __m128i w = _mm_cvtsi32_si128(static_cast<int>((first << 7) | (second << 23)));
    w = _mm_unpacklo_epi16(w, w);
    return _mm_unpacklo_epi32(w, w);
}

// Clear texels blend to nothing whatever the tint, and d * 255 / 255 rounds back to d, so a block
// of them leaves the surface exactly as it was.
inline bool allClear(__m128i texels) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(texels, _mm_setzero_si128())) == 0xffff;
}

// n pixels of an opaque picture at full opacity whose samples all fall inside it: each comes
// out as its bilinear blend alone (what blendOver gives when the source's alpha is 255), so the
// surface is not read. Two pixels share each vector: their left texels in one, their right
// texels in another.
void opaqueRun(const AffineBlitter::Source& src, std::uint32_t* out, std::int64_t u, std::int64_t v,
               std::int64_t du, std::int64_t dv, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const std::size_t stride = static_cast<std::size_t>(src.stride);
    auto at = [&](std::int64_t pu, std::int64_t pv) {
        return src.pixels + static_cast<std::size_t>(pv >> 16) * stride + static_cast<std::size_t>(pu >> 16);
    };
    auto weight = [](std::int64_t f) { return static_cast<std::uint32_t>((f >> 8) & 0xff); };
    auto load = [](const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    int k = 0;
    for (; k + 2 <= n; k += 2, u += 2 * du, v += 2 * dv) {
        const std::uint32_t* pa = at(u, v);
        const std::uint32_t* pb = at(u + du, v + dv);
        // Bytes: a's left, b's left, a's right, b's right texel; top row and bottom row.
        __m128i top = _mm_or_si128(_mm_unpacklo_epi32(load(pa), load(pb)), alpha);
        __m128i bottom = _mm_or_si128(_mm_unpacklo_epi32(load(pa + stride), load(pb + stride)), alpha);
        __m128i wv = weights(weight(v), weight(v + dv));
        __m128i wu = weights(weight(u), weight(u + du));
        __m128i left = lerp16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), wv);
        __m128i right = lerp16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero), wv);
        __m128i h = lerp16(left, right, wu);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(h, h));
    }
    if (k < n) {
        const std::uint32_t* p = at(u, v);
        __m128i t = _mm_or_si128(load(p), alpha), b = _mm_or_si128(load(p + stride), alpha);
        __m128i a = bilinear(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), weight(u), weight(v));
        out[k] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(a, zero)));
    }
}

// n pixels of any picture, tinted or faded, whose samples all fall inside it, laid over the
// surface two at a time: each the same as blendOver gives for it alone.
void overRun(const AffineBlitter::Source& src, std::uint32_t* out, std::int64_t u, std::int64_t v,
             std::int64_t du, std::int64_t dv, int n, const Multiplier& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(src.opaque ? static_cast<int>(0xff000000u) : 0);
    const __m128i tint = _mm_unpacklo_epi64(k.lanes, k.lanes);
    const __m128i half = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
    const std::size_t stride = static_cast<std::size_t>(src.stride);
    auto at = [&](std::int64_t pu, std::int64_t pv) {
        return src.pixels + static_cast<std::size_t>(pv >> 16) * stride + static_cast<std::size_t>(pu >> 16);
    };
    auto weight = [](std::int64_t f) { return static_cast<std::uint32_t>((f >> 8) & 0xff); };
    auto load = [](const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    int i = 0;
    for (; i + 2 <= n; i += 2, u += 2 * du, v += 2 * dv) {
        const std::uint32_t* pa = at(u, v);
        const std::uint32_t* pb = at(u + du, v + dv);
        __m128i top = _mm_or_si128(_mm_unpacklo_epi32(load(pa), load(pb)), alpha);
        __m128i bottom = _mm_or_si128(_mm_unpacklo_epi32(load(pa + stride), load(pb + stride)), alpha);
        if (allClear(_mm_or_si128(top, bottom))) continue;
        __m128i wv = weights(weight(v), weight(v + dv));
        __m128i wu = weights(weight(u), weight(u + du));
        __m128i left = lerp16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero), wv);
        __m128i right = lerp16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero), wv);
        __m128i h = lerp16(left, right, wu);
        if (!k.plain) {
            h = _mm_add_epi16(_mm_mullo_epi16(h, tint), half);
            h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_epi16(h, 8)), 8);
        }
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(h, 0xff), 0xff);
        __m128i d = _mm_unpacklo_epi8(load(out + i), zero);
        d = _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, a)), half);
        d = _mm_srli_epi16(_mm_add_epi16(d, _mm_srli_epi16(d, 8)), 8);
        h = _mm_add_epi16(h, d);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(h, h));
    }
    if (i < n) {
        const std::uint32_t* p = at(u, v);
        __m128i t = _mm_or_si128(load(p), alpha), b = _mm_or_si128(load(p + stride), alpha);
        if (!allClear(_mm_or_si128(t, b))) out[i] = blendOver(t, b, weight(u), weight(v), k, out[i]);
    }
}

#if defined(E2D_HAS_AVX2_LOOPS)
#define E2D_AFFINE_WIDE 1
// overRun four pixels at a time where the processor has AVX2 (asked once): the same operations on
// wider registers, each 128-bit half holding the pair the narrow loop would, so the same bits.
#define E2D_WIDE __attribute__((target("avx2")))

bool g_wideAllowed = true;

bool haveAvx2() {
    return processorHasAvx2() && g_wideAllowed;
}

E2D_WIDE inline __m256i lerp16x(__m256i a, __m256i b, __m256i w128) {
    __m256i d = _mm256_sub_epi16(b, a);
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_add_epi16(d, d), w128));
}

E2D_WIDE inline __m256i halves(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The weights (0..255, times 128) of four samples f, f + df, ..., each spread over its pixel's four
// 16-bit lanes, as halves(weights(a, b), weights(c, d)) lays them out.
E2D_WIDE inline __m256i weights4(std::int64_t f, std::int64_t df) {
    auto low = [](std::int64_t x) { return static_cast<int>(static_cast<std::uint32_t>(x)); };
    __m128i w = _mm_set_epi32(low(f + 3 * df), low(f + 2 * df), low(f + df), low(f));
    w = _mm_and_si128(_mm_srli_epi32(w, 1), _mm_set1_epi32(0x7f80));
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 8, 9, 8, 9, 8, 9, 8, 9, 0, 1, 0, 1, 0, 1,
                                            0, 1, 8, 9, 8, 9, 8, 9, 8, 9);
    return _mm256_shuffle_epi8(_mm256_cvtepu32_epi64(w), spread);
}

// A row's n pixels from (u, v), four at a time, laid over the surface: groups whose samples all
// fall inside the picture load their blocks straight, groups at its edges look each texel up
// (clear outside, as onePixel does). How many it did: the whole groups of four.
E2D_WIDE int overRowWide(const AffineBlitter::Source& src, std::uint32_t* out, std::int64_t u, std::int64_t v,
                         std::int64_t du, std::int64_t dv, int n, const Multiplier& k) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(src.opaque ? static_cast<int>(0xff000000u) : 0);
    const __m128i tint2 = _mm_unpacklo_epi64(k.lanes, k.lanes);
    const __m256i tint = halves(tint2, tint2);
    const __m256i half = _mm256_set1_epi16(128), full = _mm256_set1_epi16(255);
    const std::size_t stride = static_cast<std::size_t>(src.stride);
    const std::int64_t uLimit = static_cast<std::int64_t>(src.width - 1) << 16,
                       vLimit = static_cast<std::int64_t>(src.height - 1) << 16;
    auto inside = [&](std::int64_t pu, std::int64_t pv) {
        return pu >= 0 && pv >= 0 && pu < uLimit && pv < vLimit;
    };
    auto at = [&](std::int64_t pu, std::int64_t pv) {
        return src.pixels + static_cast<std::size_t>(pv >> 16) * stride + static_cast<std::size_t>(pu >> 16);
    };
    auto load = [](const std::uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // One pixel's row of its block, looked up texel by texel.
    auto lookup = [&](std::int64_t pu, std::int64_t pv, int dy) {
        int iu = static_cast<int>(pu >> 16), iv = static_cast<int>(pv >> 16) + dy;
        return pair(texel(src, iu, iv), texel(src, iu + 1, iv));
    };
    int i = 0;
    for (; i + 4 <= n; i += 4, u += 4 * du, v += 4 * dv) {
        __m256i top, bottom;
        if (inside(u, v) && inside(u + 3 * du, v + 3 * dv)) {
            const std::uint32_t* pa = at(u, v);
            const std::uint32_t* pb = at(u + du, v + dv);
            const std::uint32_t* pc = at(u + 2 * du, v + 2 * dv);
            const std::uint32_t* pd = at(u + 3 * du, v + 3 * dv);
            top = _mm256_or_si256(
                halves(_mm_unpacklo_epi32(load(pa), load(pb)), _mm_unpacklo_epi32(load(pc), load(pd))),
                alpha);
            bottom = _mm256_or_si256(halves(_mm_unpacklo_epi32(load(pa + stride), load(pb + stride)),
                                            _mm_unpacklo_epi32(load(pc + stride), load(pd + stride))),
                                     alpha);
        } else {
            std::int64_t pu[4], pv[4];
            for (int j = 0; j < 4; ++j) {
                pu[j] = u + j * du;
                pv[j] = v + j * dv;
            }
            top = halves(_mm_unpacklo_epi32(lookup(pu[0], pv[0], 0), lookup(pu[1], pv[1], 0)),
                         _mm_unpacklo_epi32(lookup(pu[2], pv[2], 0), lookup(pu[3], pv[3], 0)));
            bottom = halves(_mm_unpacklo_epi32(lookup(pu[0], pv[0], 1), lookup(pu[1], pv[1], 1)),
                            _mm_unpacklo_epi32(lookup(pu[2], pv[2], 1), lookup(pu[3], pv[3], 1)));
        }
        __m256i any = _mm256_or_si256(top, bottom);
        if (_mm256_testz_si256(any, any)) continue;
        __m256i wv = weights4(v, dv), wu = weights4(u, du);
        __m256i left = lerp16x(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bottom, zero), wv);
        __m256i right = lerp16x(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bottom, zero), wv);
        __m256i h = lerp16x(left, right, wu);
        if (!k.plain) {
            h = _mm256_add_epi16(_mm256_mullo_epi16(h, tint), half);
            h = _mm256_srli_epi16(_mm256_add_epi16(h, _mm256_srli_epi16(h, 8)), 8);
        }
        __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(h, 0xff), 0xff);
        __m256i d = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)));
        d = _mm256_add_epi16(_mm256_mullo_epi16(d, _mm256_sub_epi16(full, a)), half);
        d = _mm256_srli_epi16(_mm256_add_epi16(d, _mm256_srli_epi16(d, 8)), 8);
        h = _mm256_add_epi16(h, d);
        // Each half packs to its pair twice over; the first copies of both make the four pixels.
        __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(h, h), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    }
    return i;
}
#endif

// How many steps from p (inside) stay inside [0, limit) going by d.
inline std::int64_t stepsInside(std::int64_t p, std::int64_t d, std::int64_t limit) {
    if (d > 0) return (limit - 1 - p) / d + 1;
    if (d < 0) return p / -d + 1;
    return INT64_MAX;
}
#endif

// One pixel of the surface, whatever its samples.
[[gnu::always_inline]] inline void onePixel(const AffineBlitter::Source& src, std::uint32_t* row, int x,
                                            std::int64_t u, std::int64_t v, const Multiplier& k,
                                            bool smooth) {
    int iu = static_cast<int>(u >> 16), iv = static_cast<int>(v >> 16);
    std::uint32_t s;
    if (smooth) {
        std::uint32_t wu = static_cast<std::uint32_t>((u >> 8) & 0xff),
                      wv = static_cast<std::uint32_t>((v >> 8) & 0xff);
#if defined(__SSE2__)
        if (iu >= 0 && iv >= 0 && iu + 1 < src.width && iv + 1 < src.height) {
            const std::uint32_t* p = src.pixels + static_cast<std::size_t>(iv) * src.stride + iu;
            __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + src.stride));
            if (src.opaque) {
                const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
                top = _mm_or_si128(top, alpha);
                bottom = _mm_or_si128(bottom, alpha);
            }
            row[x] = blendOver(top, bottom, wu, wv, k, row[x]);
        } else {
            row[x] = blendOver(pair(texel(src, iu, iv), texel(src, iu + 1, iv)),
                               pair(texel(src, iu, iv + 1), texel(src, iu + 1, iv + 1)), wu, wv, k, row[x]);
        }
        return;
#endif
        std::uint32_t t00, t10, t01, t11;
        if (iu >= 0 && iv >= 0 && iu + 1 < src.width && iv + 1 < src.height) {
            const std::uint32_t* p = src.pixels + static_cast<std::size_t>(iv) * src.stride + iu;
            t00 = p[0];
            t10 = p[1];
            t01 = p[src.stride];
            t11 = p[src.stride + 1];
            if (src.opaque) {
                t00 |= 0xff000000u;
                t10 |= 0xff000000u;
                t01 |= 0xff000000u;
                t11 |= 0xff000000u;
            }
        } else {
            t00 = texel(src, iu, iv);
            t10 = texel(src, iu + 1, iv);
            t01 = texel(src, iu, iv + 1);
            t11 = texel(src, iu + 1, iv + 1);
        }
        s = lerp(lerp(t00, t10, wu), lerp(t01, t11, wu), wv);
    } else {
        s = texel(src, iu, iv);
    }
    s = k.apply(s);
    if (s) row[x] = overPixel(s, row[x]);
}

}  // namespace

void AffineBlitter::allowWideLoops(bool allowed) {
#if defined(E2D_AFFINE_WIDE)
    g_wideAllowed = allowed;
#else
    (void)allowed;
#endif
}

void AffineBlitter::over(const Source& src, std::uint32_t* dst, int dstStride, const PixelBox& area,
                         const Affine& m, Color3B tint, std::uint8_t opacity, bool smooth) {
    if (area.empty() || opacity == 0 || src.width <= 0 || src.height <= 0) return;
    // 16.16 fixed point steps along a row; a bilinear sample sits half a texel before the texel's centre.
    const Multiplier k(tint, opacity);
    const double fx = 65536.0;
    const double shift = smooth ? 0.5 : 0.0;
    const std::int64_t du = static_cast<std::int64_t>(std::llround(m.a * fx));
    const std::int64_t dv = static_cast<std::int64_t>(std::llround(m.b * fx));
    const double w = src.width, h = src.height;
    for (int y = area.y0; y < area.y1; ++y) {
        std::uint32_t* row = dst + static_cast<std::size_t>(y) * dstStride;
        double cy = y + 0.5;
        // Where along the row the sample is within reach of the picture: -1 < u < w, -1 < v < h
        // (bilinear) or 0 <= u < w, 0 <= v < h (nearest), solved for x.
        double lo = area.x0, hi = area.x1;
        auto clamp = [&](double a, double c, double minV, double maxV) {
            // value(x) = a * (x + 0.5) + c must stay inside (minV, maxV).
            if (std::fabs(a) < 1e-12) {
                if (c <= minV || c >= maxV) hi = lo - 1;
                return;
            }
            double x0 = (minV - c) / a - 0.5, x1 = (maxV - c) / a - 0.5;
            if (x0 > x1) std::swap(x0, x1);
            lo = std::max(lo, std::floor(x0));
            hi = std::min(hi, std::ceil(x1) + 1);
        };
        double cu = m.c * cy + m.tx - shift, cv = m.d * cy + m.ty - shift;
        double margin = smooth ? 1.0 : 0.0;
        clamp(m.a, cu, -margin, w);
        clamp(m.b, cv, -margin, h);
        if (hi <= lo) continue;
        int x0 = static_cast<int>(lo), x1 = static_cast<int>(hi);
        std::int64_t u = static_cast<std::int64_t>(std::llround((m.a * (x0 + 0.5) + cu) * fx));
        std::int64_t v = static_cast<std::int64_t>(std::llround((m.b * (x0 + 0.5) + cv) * fx));
#if defined(__SSE2__)
        if (smooth && src.opaque && k.plain && src.width > 1 && src.height > 1) {
            const std::int64_t uLimit = static_cast<std::int64_t>(src.width - 1) << 16,
                               vLimit = static_cast<std::int64_t>(src.height - 1) << 16;
            for (int x = x0; x < x1; ++x, u += du, v += dv) {
                if (u >= 0 && v >= 0 && u < uLimit && v < vLimit) {
                    std::int64_t n = std::min({stepsInside(u, du, uLimit), stepsInside(v, dv, vLimit),
                                               static_cast<std::int64_t>(x1 - x)});
                    opaqueRun(src, row + x, u, v, du, dv, static_cast<int>(n));
                    // The loop's own step takes the last one.
                    x += static_cast<int>(n) - 1;
                    u += (n - 1) * du;
                    v += (n - 1) * dv;
                    continue;
                }
                onePixel(src, row, x, u, v, k, smooth);
            }
            continue;
        }
        if (smooth && src.width > 1 && src.height > 1) {
#if defined(E2D_AFFINE_WIDE)
            if (haveAvx2()) {
                int x = x0 + overRowWide(src, row + x0, u, v, du, dv, x1 - x0, k);
                for (u += (x - x0) * du, v += (x - x0) * dv; x < x1; ++x, u += du, v += dv)
                    onePixel(src, row, x, u, v, k, smooth);
                continue;
            }
#endif
            // The same walk for pictures with clear pixels, tints or fades, laid over the surface.
            const std::int64_t uLimit = static_cast<std::int64_t>(src.width - 1) << 16,
                               vLimit = static_cast<std::int64_t>(src.height - 1) << 16;
            for (int x = x0; x < x1; ++x, u += du, v += dv) {
                if (u >= 0 && v >= 0 && u < uLimit && v < vLimit) {
                    std::int64_t n = std::min({stepsInside(u, du, uLimit), stepsInside(v, dv, vLimit),
                                               static_cast<std::int64_t>(x1 - x)});
                    overRun(src, row + x, u, v, du, dv, static_cast<int>(n), k);
                    x += static_cast<int>(n) - 1;
                    u += (n - 1) * du;
                    v += (n - 1) * dv;
                    continue;
                }
                onePixel(src, row, x, u, v, k, smooth);
            }
            continue;
        }
#endif
        for (int x = x0; x < x1; ++x, u += du, v += dv) onePixel(src, row, x, u, v, k, smooth);
    }
}

}  // namespace e2d
