/*
 * Turns a texture's RGBA bytes into 32-bit pixels pixman can composite, kept per texture address
 * and tint. image() checks the texture, finds or rebuilds its entry and hands out a view of one
 * rectangle; scaled() goes through image() first, so the entry is fresh, then looks for or makes a
 * resampled copy. frame_ is the shared clock: uses are stamped with it, and endFrame() drops what
 * has grown old before advancing it. The pixman images borrow the memory of the vectors beside
 * them, so an image must be unreferenced before its pixels are freed.
 */
#include "engine/render/TextureStore.h"

#include <pixman.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/textures/Texture.h"

namespace e2d {

namespace {

// Views are found by a linear walk, so this bounds the walk as well as the images held per entry.
constexpr std::size_t kMaxSubs = 64;

// Packs to 0xRRGGBB. White gives 0xffffff, which endFrame() compares with to tell plain copies
// from tinted ones.
std::uint32_t tintKey(Color3B c) {
    return (static_cast<std::uint32_t>(c.r) << 16) | (static_cast<std::uint32_t>(c.g) << 8) | c.b;
}

// a * b / 255 rounded to nearest without a division, for operands of 0 to 255: 255 * 255 + 128 =
// 65153, plus 254 is 65407, and the shift gives 255, so full times full stays full.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

TextureStore::~TextureStore() {
    clear();
}

// refused_ is kept, so a texture already reported is not logged again. Pictures handed out before
// this call are gone.
void TextureStore::clear() {
    for (auto& [key, e] : entries_) release(e);
    entries_.clear();
    tinted_.clear();
    tintAsked_.clear();
}

// Empties the record but leaves it in its vector; the caller erases it. The byte total is lowered
// while the pixel count can still be read.
void TextureStore::dropScaled(Scaled& s) {
    if (s.image) pixman_image_unref(s.image);
    s.image = nullptr;
    scaledBytes_ -= s.pixels.size() * 4;
    s.pixels.clear();
    s.pixels.shrink_to_fit();
}

// Leaves the entry itself in the map, so build() can refill it and endFrame() can erase it. The
// sightings go too: after a rebuild a mapping must again be asked for twice.
void TextureStore::release(Entry& e) {
    for (Scaled& s : e.scaled) dropScaled(s);
    e.scaled.clear();
    e.seen = {};
    for (Sub& s : e.subs)
        if (s.image) pixman_image_unref(s.image);
    e.subs.clear();
    if (e.image) pixman_image_unref(e.image);
    e.image = nullptr;
    e.pixels.clear();
    e.pixels.shrink_to_fit();
}

// A cheap fingerprint of the size and 16 pixels spread over the picture. A change that touches
// none of those pixels has to show in the version, size or buffer that entry() also compares.
std::uint64_t TextureStore::sampleOf(const Texture& texture) {
    const auto& px = texture.pixels();
    std::size_t words = px.size() / 4;
    std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(texture.width()) << 32 ^
                      static_cast<std::uint64_t>(texture.height());
    if (words == 0) return h;
    const std::uint8_t* p = px.data();
    for (std::size_t i = 0; i < 16; ++i) {
        // Multiplying before dividing makes the last step land on the last pixel: with 100 pixels,
        // i = 1 reads pixel 6 and i = 15 reads pixel 99. A single pixel is read 16 times.
        std::size_t at = (words - 1) * i / 15 * 4;
        std::uint32_t v = static_cast<std::uint32_t>(p[at]) | static_cast<std::uint32_t>(p[at + 1]) << 8 |
                          static_cast<std::uint32_t>(p[at + 2]) << 16 |
                          static_cast<std::uint32_t>(p[at + 3]) << 24;
        h = (h ^ v) * 1099511628211ull;
    }
    return h;
}

// image() asks this before entry(), so build() can count on width * height * 4 bytes being there.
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
        logWarning("Renderer: texture \"%s\" (%dx%d) not drawn: %s", texture.path().c_str(), w, h, why);
    return false;
}

// Records the five marks entry() compares later; one left out here would cause a rebuild at each
// use or let a stale copy through.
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
        // The tint has been applied by now, then alpha: red 200 with tint 128 gives 100, and with
        // alpha 128 that becomes 50. At alpha 255 the multiplication would change nothing.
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

// The views share the entry's pixels instead of copying them, so they die with the entry's buffer.
// The caller borrows the result and must not unreference it.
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
    // The stride stays that of the whole picture: in one 100 pixels wide, a rectangle at (10, 3)
    // starts at pixel 310 and its next row at 410.
    std::uint32_t* start = e.pixels.data() + static_cast<std::size_t>(rect.y0) * e.width + rect.x0;
    s.image = pixman_image_create_bits_no_clear(static_cast<pixman_format_code_t>(e.format), rect.width(),
                                                rect.height(), start, e.width * 4);
    if (!s.image) return nullptr;
    e.subs.push_back(s);
    return s.image;
}

TextureStore::Entry* TextureStore::entry(const Texture& texture, Color3B tint) {
    Key key{&texture, tintKey(tint)};
    bool plain = tint == Color3B::WHITE;
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        if (!plain) {
            // A tint seen once may be changing every frame: its copy is made when it comes again.
            unsigned long& asked = tintAsked_[key];
            // Zero means the map has just created the record. A tint asked for in frame 10 gets
            // its copy when asked for again in frame 10 or 11.
            const bool again = asked != 0 && frame_ - asked <= 1;
            asked = frame_;
            if (!again) return nullptr;
            int& count = tinted_[&texture];
            if (count >= kTintedCopies) return nullptr;
            // This count must match the tinted entries in the map; endFrame() lowers it when one
            // goes.
            ++count;
            tintAsked_.erase(key);
        }
        it = entries_.emplace(key, Entry()).first;
        build(it->second, texture, tint);
    } else {
        Entry& e = it->second;
        // The address may now belong to another texture, or the pixels may have changed. The
        // sample comes last, so pixels are read only when the cheaper marks agree.
        if (e.version != texture.version() || e.width != texture.width() || e.height != texture.height() ||
            e.buffer != texture.pixels().data() || e.sample != sampleOf(texture))
            build(e, texture, tint);
    }
    Entry& e = it->second;
    e.used = frame_;
    return e.image ? &e : nullptr;
}

pixman_image* TextureStore::image(const Texture& texture, Color3B tint, const PixelBox& rect) {
    if (!drawable(texture)) return nullptr;
    // subImage() does plain pointer arithmetic with the rectangle, so one reaching outside the
    // texture has to stop here.
    if (rect.empty() || rect.x0 < 0 || rect.y0 < 0 || rect.x1 > texture.width() || rect.y1 > texture.height())
        return nullptr;
    Entry* e = entry(texture, tint);
    return e ? subImage(*e, rect) : nullptr;
}

pixman_image* TextureStore::scaled(const Texture& texture, Color3B tint, const Mapping& m, bool& opaque) {
    if (scaledBudget_ == 0 || m.width <= 0 || m.height <= 0 || m.width > kMaxSide || m.height > kMaxSide)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height) * 4;
    if (bytes > scaledBudget_) return nullptr;
    // This may rebuild a stale entry and so drop its scaled copies, which is why it comes before
    // the search below. A picture returned also means the entry exists, so the find() that follows
    // succeeds.
    pixman_image* source = image(texture, tint, m.rect);
    if (!source) return nullptr;
    Entry& e = entries_.find(Key{&texture, tintKey(tint)})->second;
    for (Scaled& c : e.scaled) {
        if (c.mapping == m) {
            c.used = frame_;
            opaque = c.opaque;
            return c.image;
        }
    }
    // Asked for the first time lately: only noted, as a picture that moves or grows every frame
    // would never use its copy again.
    Seen* match = nullptr;
    // Free slots hold frame 0, below any real frame as frame_ starts at 1, so they are taken
    // before a noted mapping is overwritten.
    Seen* oldest = &e.seen[0];
    for (Seen& seen : e.seen) {
        if (seen.frame != 0 && seen.mapping == m) match = &seen;
        if (seen.frame < oldest->frame) oldest = &seen;
    }
    // Noted in frame 7, a mapping goes on when asked for again in frame 7 or 8; in frame 9 it is
    // noted afresh.
    if (!match || frame_ - match->frame > 1) {
        Seen& slot = match ? *match : *oldest;
        slot.mapping = m;
        slot.frame = frame_;
        return nullptr;
    }
    // Frees the slot whether or not a copy results: if no room is found below, two more requests
    // are needed before the next try.
    match->frame = 0;
    // A copy still in use is never dropped for another: pictures taking turns would make copies
    // every frame.
    if (e.scaled.size() >= static_cast<std::size_t>(kScaledCopies)) {
        std::size_t idle = e.scaled.size();
        for (std::size_t i = 0; i < e.scaled.size(); ++i)
            if (frame_ - e.scaled[i].used > 1 &&
                (idle == e.scaled.size() || e.scaled[i].used < e.scaled[idle].used))
                idle = i;
        if (idle == e.scaled.size()) return nullptr;
        dropScaled(e.scaled[idle]);
        e.scaled.erase(e.scaled.begin() + static_cast<long>(idle));
    }
    // This may erase copies from this entry as well, so no reference into e.scaled may be held
    // across it.
    if (!roomFor(bytes)) return nullptr;

    Scaled c;
    c.mapping = m;
    c.used = frame_;
    c.pixels.resize(static_cast<std::size_t>(m.width) * static_cast<std::size_t>(m.height));
    c.image =
        pixman_image_create_bits_no_clear(PIXMAN_a8r8g8b8, m.width, m.height, c.pixels.data(), m.width * 4);
    if (!c.image) return nullptr;
    pixman_transform_t t;
    t.matrix[0][0] = m.map[0];
    t.matrix[0][1] = m.map[1];
    t.matrix[0][2] = m.map[2];
    t.matrix[1][0] = m.map[3];
    t.matrix[1][1] = m.map[4];
    t.matrix[1][2] = m.map[5];
    t.matrix[2][0] = t.matrix[2][1] = 0;
    t.matrix[2][2] = pixman_fixed_1;
    // What drawing through the mapping would lay down, kept.
    c.opaque = e.format == PIXMAN_x8r8g8b8;
    if (m.ownFilter) {
        SpanBlitter::Source from;
        // The view's data already starts at the rectangle's corner. pixman gives the stride in
        // bytes, the blitter takes it in pixels. The tint is in these pixels already, hence white
        // below.
        from.pixels = pixman_image_get_data(source);
        from.width = pixman_image_get_width(source);
        from.height = pixman_image_get_height(source);
        from.stride = pixman_image_get_stride(source) / 4;
        from.opaque = c.opaque;
        filter_.over(from, c.pixels.data(), m.width, PixelBox{0, 0, m.width, m.height}, m.map.data(),
                     Color3B::WHITE, 255, m.smooth, true);
    } else {
        pixman_image_set_transform(source, &t);
        pixman_image_set_filter(source, m.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr,
                                0);
        // Samples beyond the edge repeat the edge pixel. Without this the borders would fade to
        // clear, and an opaque source would no longer give an opaque copy.
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, c.image, 0, 0, 0, 0, 0, 0, m.width,
                                 m.height);
        // The source is the cached view that image() hands out again, so the transform and repeat
        // must not stay on it.
        pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
        pixman_image_set_transform(source, nullptr);
    }
    scaledBytes_ += bytes;
    ++scalings_;
    // Moving keeps the heap buffer in place, so c.image still points at its pixels; copying the
    // vector would leave it pointing at freed memory.
    e.scaled.push_back(std::move(c));
    opaque = e.scaled.back().opaque;
    return e.scaled.back().image;
}

bool TextureStore::roomFor(std::size_t bytes) {
    // Within a frame copies only get busier: what found no room once finds none again.
    if (noRoomFrame_ == frame_ && bytes >= noRoomBytes_) return false;
    if (scaledBytes_ + bytes <= scaledBudget_) return true;
    // Copies unused this frame and the last may go, oldest first, but only when that is enough.
    std::size_t idle = 0;
    for (const auto& [key, e] : entries_)
        for (const Scaled& c : e.scaled)
            if (frame_ - c.used > 1) idle += c.pixels.size() * 4;
    // Checked before anything is dropped. With a budget of 24 MB, 20 in use and 6 of them idle, a
    // request for 12 would come to 26 and is refused with all copies kept; one for 8 comes to 22
    // and goes on.
    if (scaledBytes_ - idle + bytes > scaledBudget_) {
        noRoomFrame_ = frame_;
        noRoomBytes_ = bytes;
        return false;
    }
    while (scaledBytes_ + bytes > scaledBudget_) {
        Entry* from = nullptr;
        std::size_t at = 0;
        for (auto& [key, e] : entries_)
            for (std::size_t i = 0; i < e.scaled.size(); ++i)
                if (frame_ - e.scaled[i].used > 1 && (!from || e.scaled[i].used < from->scaled[at].used)) {
                    from = &e;
                    at = i;
                }
        if (!from) return false;
        dropScaled(from->scaled[at]);
        from->scaled.erase(from->scaled.begin() + static_cast<long>(at));
    }
    return true;
}

void TextureStore::setFrameBytes(std::size_t bytes) {
    if (budgetSet_) return;
    // A 1920x1080 frame is 8294400 bytes, so four make 33177600 and exceed the floor of 25165824;
    // an 800x600 frame gets the floor.
    const std::size_t budget = std::max(kScaledBudget, kScaledFrames * bytes);
    if (budget != scaledBudget_) {
        setScaledBudget(budget);
        // setScaledBudget() marks the budget as fixed by the caller; undone here so that a later
        // frame size can still change it.
        budgetSet_ = false;
    }
}

void TextureStore::setScaledBudget(std::size_t bytes) {
    budgetSet_ = true;
    scaledBudget_ = bytes;
    // The remembered refusal was measured against the old budget.
    noRoomFrame_ = 0;
    if (scaledBytes_ <= bytes) return;
    for (auto& [key, e] : entries_) {
        for (Scaled& c : e.scaled) dropScaled(c);
        e.scaled.clear();
    }
}

std::size_t TextureStore::scaledCopies() const {
    std::size_t n = 0;
    for (const auto& [key, e] : entries_) n += e.scaled.size();
    return n;
}

void TextureStore::endFrame() {
    // A tint unused for a few frames is most likely changing; its copy goes early.
    unsigned long keepTinted = keepFrames_ < 10 ? keepFrames_ : 10;
    // Scaled copies are large and belong to one screen's layout; they go as early.
    for (auto& [key, e] : entries_) {
        // Backwards, so erasing does not shift the copies still to be looked at.
        for (std::size_t i = e.scaled.size(); i-- > 0;) {
            if (frame_ - e.scaled[i].used >= keepTinted) {
                dropScaled(e.scaled[i]);
                e.scaled.erase(e.scaled.begin() + static_cast<long>(i));
            }
        }
    }
    // A tint asked for in frame 10 survives the end of frame 10 and goes at the end of frame 11
    // unless asked for again, which gives entry() its two frames.
    for (auto it = tintAsked_.begin(); it != tintAsked_.end();)
        it = frame_ - it->second >= 1 ? tintAsked_.erase(it) : std::next(it);
    for (auto it = entries_.begin(); it != entries_.end();) {
        bool tinted = it->first.tint != tintKey(Color3B::WHITE);
        // A plain copy beside tinted ones was most likely made only for the first frames of a tint
        // (before it had its own copy): it goes as early.
        const bool early = tinted || tinted_.count(it->first.texture) > 0;
        if (frame_ - it->second.used >= (early ? keepTinted : keepFrames_)) {
            if (tinted) {
                auto t = tinted_.find(it->first.texture);
                if (t != tinted_.end() && --t->second <= 0) tinted_.erase(t);
            }
            // Erasing alone would leak the pixman images and leave scaledBytes_ too high, as an
            // entry does not free them itself.
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Last, so that the ages above are measured from the frame just drawn: what was used in it has
    // age 0.
    ++frame_;
}

std::size_t TextureStore::bytes() const {
    std::size_t n = 0;
    for (const auto& [key, e] : entries_) n += e.pixels.size() * 4;
    return n + scaledBytes_;
}

}  // namespace e2d
