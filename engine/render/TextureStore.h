#pragma once
// Premultiplied copies of textures, a tint baked in, ready for the compositor.
//
// Copies are keyed by the texture's address and checked at each use against what they were made
// from (version, size, pixel buffer and a sample of pixels), so a texture that died and another
// made at its address is never taken for it. Nothing here holds a texture: the texture cache keeps
// seeing only its own users. Copies unused for keepFrames frames are dropped at the end of a frame.
//
// Pictures drawn upright at another size than their own may also have copies already scaled onto
// the pixel grid, so a still stretched picture (a background fitted to a wider screen) costs a
// row copy a frame instead of a filtered scaling. Such a copy is made the second time the same
// mapping is asked for within two frames, so a picture whose size or place changes every frame
// makes none; it lives in its texture's entry (and goes with it), goes after a few unused frames,
// and all of them together stay within a budget of bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/SpanBlitter.h"
#include "engine/render/Surface.h"

union pixman_image;

namespace e2d {

class Texture;

class TextureStore {
  public:
    // A texture may carry this many tinted copies besides its plain one, each made for a tint asked
    // for twice within two frames; other tints are multiplied in per pixel from the plain copy (see
    // Canvas), so a tint that changes every frame (a particle's) costs no copies.
    static constexpr int kTintedCopies = 4;
    static constexpr int kMaxSide = Surface::kMaxSide;
    // Scaled copies: a few dozen per texture and tint (the tints multiplied in share the plain
    // copy's), all of them within the budget.
    static constexpr int kScaledCopies = 32;
    static constexpr std::size_t kScaledBudget = 24u * 1024 * 1024;
    // Unless set, the budget grows with the frame to this many frames' worth of pixels.
    static constexpr std::size_t kScaledFrames = 4;

    TextureStore() = default;
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // The picture of a rectangle of the texture (texture pixels, top left origin, already inside the
    // texture) with the tint; null when the texture cannot be drawn (empty, too large, pixels that
    // do not match its size: logged once per texture path) or, for a tint, the first time it is
    // asked for lately or when the texture has all its tinted copies already. The store keeps the picture; it
    // is valid until endFrame().
    pixman_image* image(const Texture& texture, Color3B tint, const PixelBox& rect);
    // Whether a texture can be drawn at all (and the log line when not).
    bool drawable(const Texture& texture);

    // Where a scaled copy sits: `width` x `height` pixels, and `map`, the 16.16 fixed-point rows
    // (a, c, tx; b, d, ty) taking the centre of each of its pixels to a point of the rectangle's
    // picture, as the compositor samples it.
    struct Mapping {
        PixelBox rect;
        int width = 0, height = 0;
        std::array<std::int32_t, 6> map{};
        bool smooth = true;
        // Filtered by SpanBlitter (for tinted pictures, which it draws) rather than the compositor.
        bool ownFilter = false;
        bool operator==(const Mapping& o) const {
            return width == o.width && height == o.height && smooth == o.smooth && ownFilter == o.ownFilter &&
                   map == o.map && rect.x0 == o.rect.x0 && rect.y0 == o.rect.y0 && rect.x1 == o.rect.x1 &&
                   rect.y1 == o.rect.y1;
        }
    };
    // The picture of image(texture, tint, mapping.rect) already scaled through the mapping (premultiplied,
    // its edge pixels repeated outward); `opaque` tells whether every pixel of it is. Null until the
    // mapping has been asked for twice within two frames, when the copy would not fit the budget
    // without dropping one still in use, or when there is no picture; then draw from image().
    // Valid until endFrame().
    pixman_image* scaled(const Texture& texture, Color3B tint, const Mapping& mapping, bool& opaque);

    void endFrame();
    void clear();
    void setKeepFrames(unsigned frames) { keepFrames_ = frames; }
    // 0 makes no scaled copies at all (and drops those there are).
    void setScaledBudget(std::size_t bytes);
    // The frame drawn into, in bytes: the budget, unless set, is kScaledFrames of it (at least
    // kScaledBudget), so a large screen keeps copies of all its still pictures.
    void setFrameBytes(std::size_t bytes);

    // Observation.
    std::size_t copies() const { return entries_.size(); }
    std::size_t bytes() const;  // all copies, scaled ones included
    unsigned long conversions() const { return conversions_; }
    std::size_t scaledCopies() const;
    std::size_t scaledBytes() const { return scaledBytes_; }
    unsigned long scalings() const { return scalings_; }  // scaled copies made so far

  private:
    struct Sub {
        PixelBox rect;
        pixman_image* image = nullptr;
        unsigned long used = 0;
    };
    struct Scaled {
        Mapping mapping;
        std::vector<std::uint32_t> pixels;
        pixman_image* image = nullptr;
        bool opaque = false;
        unsigned long used = 0;
    };
    struct Seen {
        Mapping mapping;
        unsigned long frame = 0;  // 0: free
    };
    struct Entry {
        unsigned version = 0;
        int width = 0, height = 0;
        const void* buffer = nullptr;
        std::uint64_t sample = 0;
        std::vector<std::uint32_t> pixels;
        pixman_image* image = nullptr;
        int format = 0;
        std::vector<Sub> subs;
        std::vector<Scaled> scaled;
        std::array<Seen, kScaledCopies> seen{};
        unsigned long used = 0;
    };
    struct Key {
        const Texture* texture;
        std::uint32_t tint;
        bool operator==(const Key& o) const { return texture == o.texture && tint == o.tint; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.texture) ^
                   (static_cast<std::size_t>(k.tint) * 0x9e3779b97f4a7c15ull);
        }
    };

    static std::uint64_t sampleOf(const Texture& texture);
    void build(Entry& e, const Texture& texture, Color3B tint);
    void release(Entry& e);
    Entry* entry(const Texture& texture, Color3B tint);
    pixman_image* subImage(Entry& e, const PixelBox& rect);
    void dropScaled(Scaled& s);
    // Room for `bytes` more of scaled copies, dropping those unused this frame and the last
    // (oldest first); false when that is not enough.
    bool roomFor(std::size_t bytes);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<const Texture*, int> tinted_;
    std::unordered_map<Key, unsigned long, KeyHash> tintAsked_;  // tints without a copy: last asked
    std::unordered_set<std::string> refused_;
    unsigned long frame_ = 1;
    unsigned keepFrames_ = 90;
    unsigned long conversions_ = 0;
    std::size_t scaledBudget_ = kScaledBudget;
    bool budgetSet_ = false;
    SpanBlitter filter_;
    std::size_t scaledBytes_ = 0;
    unsigned long scalings_ = 0;
    unsigned long noRoomFrame_ = 0;  // the frame that last found no room, and for how much
    std::size_t noRoomBytes_ = 0;
};

}  // namespace e2d
