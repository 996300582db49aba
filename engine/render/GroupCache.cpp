/*
 * Stores finished pictures of groups and blends pictures over a frame's pixels. A key goes through
 * hashOf to find; after a miss, remember enters it without a picture, and once roomFor has agreed,
 * keep copies the composed pixels in for layOver to draw. keep does not check the budget itself,
 * so roomFor has to come first. find and remember stamp a group with frame_, which endFrame
 * advances, and those stamps decide what ages out and what is evicted. Entries leave through drop,
 * which keeps hashes_, groups_ and bytes_ in step and hands the emptied group to spares_.
 */
#include "engine/render/GroupCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/WideLoops.h"

namespace e2d {

namespace {

// The running hash is shifted into itself before each multiply, so the order of the values counts:
// the same parts in another drawing order hash differently.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

// Takes the float's exact bit pattern, without rounding; memcpy is the well-defined way to read
// it.
std::uint64_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

std::uint64_t rectBits(const Rect& r) {
    return mix(mix(mix(bits(r.origin.x), bits(r.origin.y)), bits(r.size.width)), bits(r.size.height));
}

bool sameRect(const Rect& x, const Rect& y) {
    return x.origin.x == y.origin.x && x.origin.y == y.origin.y && x.size.width == y.size.width &&
           x.size.height == y.size.height;
}

// Whether every point of the picture lands within the tolerance of where it landed before.
bool lands(const GroupCache::Part& p, const GroupCache::Part& q) {
    // A point (x, y) of dst moves across by at most |da| * |x| + |dc| * |y| + |dtx|, so taking the
    // largest |x| and |y| of the rectangle bounds every point at once. With x up to 100, da
    // 0.00001, dc 0 and dtx 0.002, the bound is 0.003, within 1/256 (about 0.0039).
    const float rx = std::max(std::fabs(p.dst.minX()), std::fabs(p.dst.maxX()));
    const float ry = std::max(std::fabs(p.dst.minY()), std::fabs(p.dst.maxY()));
    const float dx = std::fabs(p.a - q.a) * rx + std::fabs(p.c - q.c) * ry + std::fabs(p.tx - q.tx);
    const float dy = std::fabs(p.b - q.b) * rx + std::fabs(p.d - q.d) * ry + std::fabs(p.ty - q.ty);
    return dx <= GroupCache::kTolerance && dy <= GroupCache::kTolerance;
}

// Repeats the exact comparisons because different keys can share a hash, then adds the tolerant
// test of the transforms, which the hash leaves out.
bool matches(const GroupCache::Key& x, const GroupCache::Key& y) {
    if (x.width != y.width || x.height != y.height || x.parts.size() != y.parts.size()) return false;
    for (std::size_t i = 0; i < x.parts.size(); ++i) {
        const GroupCache::Part& p = x.parts[i];
        const GroupCache::Part& q = y.parts[i];
        if (p.texture != q.texture || p.version != q.version || p.scale != q.scale ||
            p.aliased != q.aliased || p.color != q.color || !sameRect(p.src, q.src) ||
            !sameRect(p.dst, q.dst) || !lands(p, q))
            return false;
    }
    return true;
}

// s OVER d for premultiplied words: s + d * (255 - alpha(s)) / 255, rounded as the blitters round.
inline std::uint32_t overPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t k = 255 - (s >> 24);
    if (k == 0) return s;
    // Two channels are worked on in one word, 16 bits apart. Each product plus 128 is at most 255
    // * 255 + 128 = 65153, so nothing carries into the neighbour. For d 255 and k 127: 32385 + 128
    // = 32513, plus 127 is 32640, and shifted down by 8 gives 127.
    std::uint32_t rb = (d & 0x00ff00ffu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((d >> 8) & 0x00ff00ffu) * k + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    // The plain add relies on s being premultiplied: a channel of s is at most its alpha and the
    // scaled d at most 255 - alpha, so no sum passes 255.
    return s + (rb | (ag << 8));
}

#if defined(__SSE2__)
// Four pixels of s OVER d, each as overPixel gives it.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
    auto half4 = [&](__m128i sp, __m128i dp) {
        // Copies each pixel's alpha, the highest of its four 16-bit words, over all four.
        __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sp, 0xff), 0xff);
        __m128i t = _mm_add_epi16(_mm_mullo_epi16(dp, _mm_sub_epi16(full, a)), half);
        t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        return _mm_add_epi16(sp, t);
    };
    __m128i lo = half4(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    __m128i hi = half4(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_packus_epi16(lo, hi);
}

// n pixels of src OVER dst, four at a time: clear groups left alone, opaque ones copied.
int overRow4(const std::uint32_t* src, std::uint32_t* dst, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // A source word of zero leaves dst as it is, so skipping the group changes no pixel and
        // saves the load and store.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), alpha)) == 0xffff) {
            _mm_storeu_si128(out, s);
            continue;
        }
        _mm_storeu_si128(out, over4(s, _mm_loadu_si128(out)));
    }
    // The count of pixels dealt with, a multiple of four; the caller finishes the rest.
    return i;
}
#endif

#if defined(E2D_HAS_AVX2_LOOPS)
#define E2D_GROUP_WIDE 1
// Compiles just the marked functions for AVX2, so the rest still runs on processors without it. A
// marked function may therefore be called only after haveAvx2 has said yes.
#define E2D_WIDE __attribute__((target("avx2")))

// One switch for the whole process, shared by every cache.
bool g_wideAllowed = true;

bool haveAvx2() {
    return processorHasAvx2() && g_wideAllowed;
}

// overRow4 eight at a time, with the same bits: each channel's d * (255 - a) + 128 divided by 255
// as (t * 257) >> 16 (the same as (t + (t >> 8)) >> 8 for every t it meets), the alphas spread by a
// byte shuffle, and the source added after packing with a saturating add (what packing the 16-bit
// sum saturates to).
E2D_WIDE int overRow8(const std::uint32_t* src, std::uint32_t* dst, int n) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xff000000u)), ff = _mm256_set1_epi16(255);
    // Picks bytes 3 and 7, the alphas of a 128-bit lane's first two pixels, and -1 writes zero,
    // leaving each alpha as a 16-bit word. Unpacking and packing also work lane by lane, so the
    // pixels come back in their original order.
    const __m256i loAlphas = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1,
                                              3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i hiAlphas = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                                              11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    // The lambda is a function of its own and carries the target attribute too. The xor with 255
    // equals 255 - a for a from 0 to 255: 128 becomes 127.
    auto part = [&](__m256i dp, __m256i alphas) E2D_WIDE {
        __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(dp, _mm256_xor_si256(alphas, ff)), half);
        return _mm256_mulhi_epu16(t, k257);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (_mm256_testz_si256(s, s)) continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), alpha)) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(out);
        __m256i lo = part(_mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(s, loAlphas));
        __m256i hi = part(_mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(s, hiAlphas));
        _mm256_storeu_si256(out, _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi)));
    }
    return i;
}
#endif

// Each loop takes over where the wider one stopped. With both vector loops in use, 15 pixels go as
// 8, then 4, then 3 singly; since all give the same bits, the split does not show.
void overRow(const std::uint32_t* src, std::uint32_t* dst, int n) {
    int i = 0;
#if defined(E2D_GROUP_WIDE)
    if (haveAvx2()) i = overRow8(src, dst, n);
#endif
#if defined(__SSE2__)
    i += overRow4(src + i, dst + i, n - i);
#endif
    for (; i < n; ++i)
        if (src[i]) dst[i] = overPixel(src[i], dst[i]);
}

}  // namespace

void GroupCache::allowWideLoops(bool allowed) {
#if defined(E2D_GROUP_WIDE)
    g_wideAllowed = allowed;
#else
    (void)allowed;
#endif
}

// The transform is left out on purpose: two landings within the tolerance would otherwise hash
// apart, and find would never get to compare them.
std::uint64_t GroupCache::hashOf(const Key& key) {
    std::uint64_t h = mix(mix(static_cast<std::uint64_t>(key.width), static_cast<std::uint64_t>(key.height)),
                          key.parts.size());
    for (const Part& p : key.parts) {
        h = mix(h, p.texture);
        // The version moves up one bit to leave the lowest for aliased: version 3 gives 7 when
        // aliased and 6 when not.
        h = mix(h, (static_cast<std::uint64_t>(p.version) << 1) | (p.aliased ? 1u : 0u));
        h = mix(h, bits(p.scale) | (static_cast<std::uint64_t>(p.color) << 32));
        h = mix(h, rectBits(p.src));
        h = mix(h, rectBits(p.dst));
    }
    return h;
}

// The scan goes on after an equal hash that does not match, since the same pictures in another
// pose share it. The pointer stays good while the vectors shift, as groups live on the heap, but
// not once the group is dropped, when its storage may serve another key.
GroupCache::Group* GroupCache::find(const Key& key, std::uint64_t hash) {
    for (std::size_t i = 0; i < hashes_.size(); ++i)
        if (hashes_[i] == hash && matches(groups_[i]->key, key)) {
            groups_[i]->used = frame_;
            return groups_[i].get();
        }
    return nullptr;
}

// Does not look for an equal key already present, so call it only after find returned null.
void GroupCache::remember(const Key& key, std::uint64_t hash) {
    if (!enabled() || groups_.size() >= kMaxGroups) return;
    // Reserved in full at the first use, so later additions up to kMaxGroups never reallocate.
    if (groups_.capacity() < kMaxGroups) {
        groups_.reserve(kMaxGroups);
        hashes_.reserve(kMaxGroups);
    }
    std::unique_ptr<Group> g;
    if (spares_.empty()) {
        g = std::make_unique<Group>();
    } else {
        g = std::move(spares_.back());
        spares_.pop_back();
    }
    g->key.parts.assign(key.parts.begin(), key.parts.end());  // within the capacity it had
    g->key.width = key.width;
    g->key.height = key.height;
    g->hash = hash;
    g->composed = false;
    g->used = frame_;
    groups_.push_back(std::move(g));
    hashes_.push_back(hash);
}

bool GroupCache::roomFor(int width, int height) {
    const std::size_t need = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // A picture larger than the whole budget is refused before anything is dropped for it.
    if (need > budget_) return false;
    while (bytes_ + need > budget_) {
        // The composed group used least lately, unless it was used lately.
        std::size_t index = oldestComposed();
        // An age of 60 frames still counts as fresh and 61 does not. Groups dropped earlier in the
        // loop stay dropped even when this returns false. Only composed groups are candidates, so
        // a group found but not yet composed survives the call.
        if (index == groups_.size() || frame_ - groups_[index]->used <= kFreshFrames) return false;
        drop(index);
    }
    return true;
}

std::size_t GroupCache::oldestComposed() const {
    std::size_t index = groups_.size();
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->composed && (index == groups_.size() || groups_[i]->used < groups_[index]->used))
            index = i;
    return index;
}

void GroupCache::keep(Group& group, const std::uint32_t* pixels, int stride) {
    const int w = group.key.width, h = group.key.height;
    group.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    group.first.assign(static_cast<std::size_t>(h), 0);
    group.last.assign(static_cast<std::size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        std::memcpy(group.pixels.data() + static_cast<std::size_t>(y) * w, row,
                    static_cast<std::size_t>(w) * 4);
        // Narrows the row to its span that is not clear: pixels 2 to 4 set in a row of 8 give
        // first 2 and last 5. A wholly clear row ends with both at w, an empty span that layOver
        // skips.
        int x0 = 0, x1 = w;
        while (x0 < x1 && row[x0] == 0) ++x0;
        while (x1 > x0 && row[x1 - 1] == 0) --x1;
        group.first[static_cast<std::size_t>(y)] = x0;
        group.last[static_cast<std::size_t>(y)] = x1;
    }
    // A group composed again is already counted, and its size is fixed by its key, so adding it
    // twice would throw the budget off.
    if (!group.composed) bytes_ += group.pixels.size() * 4;
    group.composed = true;
    ++compositions_;
}

void GroupCache::layOver(const Group& group, std::uint32_t* dst, int dstStride, int x0, int y0,
                         const PixelBox& clip) {
    layOver(group.pixels.data(), group.key.width, group.key.width, group.key.height, group.first.data(),
            group.last.data(), dst, dstStride, x0, y0, clip);
}

void GroupCache::layOver(const std::uint32_t* pixels, int stride, int width, int height, const int* first,
                         const int* last, std::uint32_t* dst, int dstStride, int x0, int y0,
                         const PixelBox& clip) {
    const int yFrom = std::max(clip.y0, y0), yTo = std::min(clip.y1, y0 + height);
    for (int y = yFrom; y < yTo; ++y) {
        const std::size_t row = static_cast<std::size_t>(y - y0);
        // from and to are columns of dst, and from - x0 turns back into a column of the picture.
        // With x0 at -3 and the clip starting at 0, copying begins at the picture's pixel 3.
        const int from = std::max(clip.x0, x0 + (first ? first[row] : 0));
        const int to = std::min(clip.x1, x0 + (last ? last[row] : width));
        if (to <= from) continue;
        overRow(pixels + row * static_cast<std::size_t>(stride) + (from - x0),
                dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(dstStride) + from, to - from);
    }
}

// Fills the gap with the last group instead of shifting the rest, so the order changes and the
// last index becomes invalid. Both vectors must move alike, or a hash would point at the wrong
// group.
void GroupCache::drop(std::size_t index) {
    std::unique_ptr<Group> g = std::move(groups_[index]);
    groups_[index] = std::move(groups_.back());
    hashes_[index] = hashes_.back();
    groups_.pop_back();
    hashes_.pop_back();
    if (g->composed) {
        // Subtracted while the pixels still have their size; the swap below empties them.
        bytes_ -= g->pixels.size() * 4;
        // Its picture's memory goes; the key's stays for the next group remembered.
        std::vector<std::uint32_t>().swap(g->pixels);
        g->composed = false;
    }
    if (spares_.size() < kSpares) spares_.push_back(std::move(g));
}

void GroupCache::endFrame() {
    // Runs backwards because drop moves the last group into the gap, and that one has already been
    // examined. A group last used in frame 10 goes at the end of frame 310.
    for (std::size_t i = groups_.size(); i-- > 0;)
        if (frame_ - groups_[i]->used >= kKeepFrames) drop(i);
    ++frame_;
}

void GroupCache::clear() {
    while (!groups_.empty()) drop(groups_.size() - 1);
}

void GroupCache::setBudget(std::size_t bytes) {
    budget_ = bytes;
    if (budget_ == 0) {
        // clear moves groups into spares_, so the spares are emptied after it.
        clear();
        spares_.clear();
        return;
    }
    // Over a smaller budget: the groups used least lately go first, whatever their age.
    while (bytes_ > budget_) drop(oldestComposed());
}

std::size_t GroupCache::composedGroups() const {
    std::size_t n = 0;
    for (const auto& g : groups_) n += g->composed ? 1 : 0;
    return n;
}

}  // namespace e2d
