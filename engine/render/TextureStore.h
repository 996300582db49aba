#pragma once
// Premultiplied copies of textures, a tint baked in, ready for the compositor.
//
// Copies are keyed by the texture's address and checked at each use against what they were made
// from (version, size, pixel buffer and a sample of pixels), so a texture that died and another
// made at its address is never taken for it. Nothing here holds a texture: the texture cache keeps
// seeing only its own users. Copies unused for keepFrames frames are dropped at the end of a frame.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/Surface.h"

union pixman_image;

namespace e2d {

class Texture;

class TextureStore {
  public:
    // A texture may carry this many tinted copies besides its plain one; further tints are drawn in
    // two passes from the plain copy (see Canvas), so a tint that changes every frame costs no copies.
    static constexpr int kTintedCopies = 4;
    static constexpr int kMaxSide = Surface::kMaxSide;

    TextureStore() = default;
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // The picture of a rectangle of the texture (texture pixels, top left origin, already inside the
    // texture) with the tint; null when the texture cannot be drawn (empty, too large, pixels that
    // do not match its size: logged once per texture path) or, for a tint, when the texture has all
    // its tinted copies already. The store keeps the picture; it is valid until endFrame().
    pixman_image* image(const Texture& texture, Color3B tint, const PixelBox& rect);
    // Whether a texture can be drawn at all (and the log line when not).
    bool drawable(const Texture& texture);

    void endFrame();
    void clear();
    void setKeepFrames(unsigned frames) { keepFrames_ = frames; }

    // Observation.
    std::size_t copies() const { return entries_.size(); }
    std::size_t bytes() const;
    unsigned long conversions() const { return conversions_; }

  private:
    struct Sub {
        PixelBox rect;
        pixman_image* image = nullptr;
        unsigned long used = 0;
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
    static void release(Entry& e);
    pixman_image* subImage(Entry& e, const PixelBox& rect);

    std::unordered_map<Key, Entry, KeyHash> entries_;
    std::unordered_map<const Texture*, int> tinted_;
    std::unordered_set<std::string> refused_;
    unsigned long frame_ = 1;
    unsigned keepFrames_ = 90;
    unsigned long conversions_ = 0;
};

}  // namespace e2d
