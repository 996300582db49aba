#include "engine/render/TextureStore.h"

#include <pixman.h>

#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace e2d {

namespace {

constexpr std::size_t kMaxSubs = 64;

std::uint32_t tintKey(Color3B c) {
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

TextureStore::~TextureStore() {
    clear();
}

void TextureStore::clear() {
    for (auto& [key, e] : entries_) release(e);
    entries_.clear();
    tinted_.clear();
}

void TextureStore::release(Entry& e) {
    for (Sub& s : e.subs)
        if (s.image) pixman_image_unref(s.image);
    e.subs.clear();
    if (e.image) pixman_image_unref(e.image);
    e.image = nullptr;
    e.pixels.clear();
    e.pixels.shrink_to_fit();
}

std::uint64_t TextureStore::sampleOf(const Texture& texture) {
    const auto& px = texture.pixels();
    std::size_t words = px.size() / 4;
    std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(texture.width()) << 32 ^
                      static_cast<std::uint64_t>(texture.height());
    if (words == 0) return h;
    const std::uint8_t* p = px.data();
    for (std::size_t i = 0; i < 16; ++i) {
        std::size_t at = (words - 1) * i / 15 * 4;
        std::uint32_t v = static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
                          static_cast<std::uint32_t>(p[at + 2]) << 16 |
                          static_cast<std::uint32_t>(p[at + 3]) << 24;
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

bool TextureStore::drawable(const Texture& texture) {
    int w = texture.width(), h = texture.height();
    const char* why = nullptr;
    if (w <= 0 || h <= 0)
        why = "it has no pixels";
    else if (w > kMaxSide || h > kMaxSide)
        why = "it is too large";
    else if (texture.pixels().size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        why = "its pixels do not match its size";
    if (!why) return true;
    if (refused_.insert(texture.path()).second)
        log("Renderer: texture \"%s\" (%dx%d) not drawn: %s", texture.path().c_str(), w, h, why);
    return false;
}

void TextureStore::build(Entry& e, const Texture& texture, Color3B tint) {
    release(e);
    ++conversions_;
    e.version = texture.version();
    e.width = texture.width();
    e.height = texture.height();
    e.buffer = texture.pixels().data();
    e.sample = sampleOf(texture);
    std::size_t n = static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height);
    e.pixels.resize(n);
    const std::uint8_t* src = texture.pixels().data();
    std::uint32_t* dst = e.pixels.data();
    bool plain = tint == Color3B::WHITE;
    bool opaque = true;
    for (std::size_t i = 0; i < n; ++i, src += 4) {
        std::uint32_t r = src[0], g = src[1], b = src[2], a = src[3];
        if (!plain) {
            r = mul255(r, tint.r);
            g = mul255(g, tint.g);
            b = mul255(b, tint.b);
        }
        if (a != 255) {
            opaque = false;
            r = mul255(r, a);
            g = mul255(g, a);
            b = mul255(b, a);
        }
        dst[i] = a << 24 | r << 16 | g << 8 | b;
    }
    // An opaque picture tells the compositor so: it then copies instead of blending.
    e.format = opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
    e.image = pixman_image_create_bits_no_clear(static_cast<pixman_format_code_t>(e.format), e.width,
                                                e.height, e.pixels.data(), e.width * 4);
}

pixman_image* TextureStore::subImage(Entry& e, const PixelBox& rect) {
    if (rect.x0 == 0 && rect.y0 == 0 && rect.x1 == e.width && rect.y1 == e.height) return e.image;
    for (Sub& s : e.subs) {
        if (s.rect.x0 == rect.x0 && s.rect.y0 == rect.y0 && s.rect.x1 == rect.x1 && s.rect.y1 == rect.y1) {
            s.used = frame_;
            return s.image;
        }
    }
    if (e.subs.size() >= kMaxSubs) {
        // The least recently used rectangle makes room.
        std::size_t oldest = 0;
        for (std::size_t i = 1; i < e.subs.size(); ++i)
            if (e.subs[i].used < e.subs[oldest].used) oldest = i;
        if (e.subs[oldest].image) pixman_image_unref(e.subs[oldest].image);
        e.subs.erase(e.subs.begin() + static_cast<long>(oldest));
    }
    Sub s;
    s.rect = rect;
    s.used = frame_;
    std::uint32_t* start = e.pixels.data() + static_cast<std::size_t>(rect.y0) * e.width + rect.x0;
    s.image = pixman_image_create_bits_no_clear(static_cast<pixman_format_code_t>(e.format), rect.width(),
                                                rect.height(), start, e.width * 4);
    if (!s.image) return nullptr;
    e.subs.push_back(s);
    return s.image;
}

pixman_image* TextureStore::image(const Texture& texture, Color3B tint, const PixelBox& rect) {
    if (!drawable(texture)) return nullptr;
    if (rect.empty() || rect.x0 < 0 || rect.y0 < 0 || rect.x1 > texture.width() || rect.y1 > texture.height())
        return nullptr;
    Key key{&texture, tintKey(tint)};
    bool plain = tint == Color3B::WHITE;
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (!plain) {
            int& count = tinted_[&texture];
            if (count >= kTintedCopies) return nullptr;
            ++count;
        }
        it = entries_.emplace(key, Entry()).first;
        build(it->second, texture, tint);
    } else {
        Entry& e = it->second;
        if (e.version != texture.version() || e.width != texture.width() || e.height != texture.height() ||
            e.buffer != texture.pixels().data() || e.sample != sampleOf(texture))
            build(e, texture, tint);
    }
    Entry& e = it->second;
    e.used = frame_;
    if (!e.image) return nullptr;
    return subImage(e, rect);
}

void TextureStore::endFrame() {
    // A tint unused for a few frames is most likely changing; its copy goes early.
    unsigned long keepTinted = keepFrames_ < 10 ? keepFrames_ : 10;
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool tinted = it->first.tint != tintKey(Color3B::WHITE);
        if (frame_ - it->second.used >= (tinted ? keepTinted : keepFrames_)) {
            if (tinted) {
                auto t = tinted_.find(it->first.texture);
                if (t != tinted_.end() && --t->second <= 0) tinted_.erase(t);
            }
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
}

std::size_t TextureStore::bytes() const {
    std::size_t n = 0;
    for (const auto& [key, e] : entries_) n += e.pixels.size() * 4;
    return n;
}

}  // namespace e2d
