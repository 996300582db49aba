/*
 * Draws textures, groups of pictures, rectangles and text onto a 32-bit surface, partly through
 * pixman and partly through the engine's own blitters. begin() sets the surface, the map to pixels
 * and the clip. A draw then multiplies its world map by that one, works out which device pixels it
 * reaches within the clip, and picks the cheapest path for an upright, scaled or turned shape. A
 * clear asked for by clearFirst() waits until something is drawn, so pixels about to be hidden by
 * an opaque picture need not be filled. Code that writes to the surface must therefore call
 * settle() first, and end() settles whatever is left.
 */
#include "engine/render/Canvas.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/AffineBlitter.h"
#include "engine/render/FontSet.h"
#include "engine/render/SpanBlitter.h"
#include "engine/textures/Texture.h"

namespace e2d {

namespace {

// Bound on the solid colour images kept by solid(); on reaching it the whole set is dropped and
// built up again.
constexpr std::size_t kMaxSolids = 512;

// Checked before a map is used for drawing, since converting a NaN or an infinity to an int
// further on would be undefined.
bool finite(const Affine& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// The tolerance is absolute: a scale of 1.0001 taken for 1 puts the far edge of a 1000 pixel
// picture about 0.1 pixel off.
bool near(float v, float target) {
    return std::fabs(v - target) < 1e-4f;
}

// At its own size, upright: drawn as a plain copy.
bool unitLinear(const Affine& m) {
    // The offset is not looked at, so a picture at x = 10.4 still counts; callers round it to a
    // whole pixel. A mirrored picture has a or d near -1 and does not count.
    return near(m.a, 1) && near(m.d, 1) && near(m.b, 0) && near(m.c, 0);
}

// Alpha is faded first and the colours are then scaled by the result, so no channel exceeds alpha,
// as premultiplied pixels require. Divisions round down: red 200, alpha 128 and opacity 128 give
// alpha 64 and red 50.
std::uint32_t premultiplied(Color4B c, std::uint8_t opacity) {
    unsigned a = c.a * opacity / 255;
    return a << 24 | static_cast<unsigned>(c.r * a / 255) << 16 | static_cast<unsigned>(c.g * a / 255) << 8 |
           static_cast<unsigned>(c.b * a / 255);
}

// Multiplying by 257 spreads 8 bits evenly over 16, so 255 becomes 65535 and 0 stays 0. The input
// must already be premultiplied, because pixman takes its colours that way.
pixman_color_t pixmanColor(std::uint32_t p) {
    pixman_color_t c;
    c.alpha = static_cast<std::uint16_t>((p >> 24) * 257);
    c.red = static_cast<std::uint16_t>(((p >> 16) & 0xff) * 257);
    c.green = static_cast<std::uint16_t>(((p >> 8) & 0xff) * 257);
    c.blue = static_cast<std::uint16_t>((p & 0xff) * 257);
    return c;
}

// pixman wants the map from destination pixels back to the source.
bool inverseTransform(const Affine& m, pixman_transform_t& out) {
    // Worked in double, as the difference of two close products would lose too much in float.
    double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    // Written as a negated comparison so that a NaN determinant is refused along with a map
    // squashed flat.
    if (!(std::fabs(det) > 1e-12)) return false;
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
    // pixman's 16.16 fixed point holds values just short of 32768. Anything beyond this limit is
    // refused rather than wrapped round, and the caller then culls the picture or tries another
    // way.
    const double lim = 32000.0;
    if (std::fabs(ia) > lim || std::fabs(ib) > lim || std::fabs(ic) > lim || std::fabs(id) > lim ||
        std::fabs(itx) > lim || std::fabs(ity) > lim)
        return false;
    // pixman's matrix goes by rows, x' = a*x + c*y + tx, so ic goes beside ia in the first row,
    // and ib begins the second.
    out.matrix[0][0] = pixman_double_to_fixed(ia);
    out.matrix[0][1] = pixman_double_to_fixed(ic);
    out.matrix[0][2] = pixman_double_to_fixed(itx);
    out.matrix[1][0] = pixman_double_to_fixed(ib);
    out.matrix[1][1] = pixman_double_to_fixed(id);
    out.matrix[1][2] = pixman_double_to_fixed(ity);
    // The last row stays 0, 0, 1: there is no perspective.
    out.matrix[2][0] = 0;
    out.matrix[2][1] = 0;
    out.matrix[2][2] = pixman_fixed_1;
    return true;
}

}  // namespace

Canvas::Canvas(FontSet& fonts) : textures_(std::make_shared<TextureStore>()), texts_(fonts) {}
Canvas::Canvas() : Canvas(FontSet::shared()) {}
// With a null store the canvas keeps the one it has just made for itself. With a borrowed one it
// neither sets the frame size nor ends the store's frames, and its group cache gets a budget of
// zero.
Canvas::Canvas(std::shared_ptr<TextureStore> borrowed) : Canvas(FontSet::shared()) {
    if (!borrowed) return;
    textures_ = std::move(borrowed);
    ownsTextures_ = false;
    groups_.setBudget(0);
}

Canvas::~Canvas() {
    // The map holds the one reference each image was created with.
    for (auto& [k, img] : solids_) pixman_image_unref(img);
}

void Canvas::begin(Surface& surface, const Affine& toPixels) {
    PixelBox all;
    all.x1 = surface.width();
    all.y1 = surface.height();
    begin(surface, toPixels, all);
}

// The surface is held by pointer, so it must live until end(). An empty surface leaves surface_
// null, which the drawing calls check before doing anything. The clip is cut to the surface here,
// so later boxes intersected with clip_ stay inside the pixels.
void Canvas::begin(Surface& surface, const Affine& toPixels, const PixelBox& clip) {
    surface_ = surface.empty() ? nullptr : &surface;
    if (ownsTextures_)
        textures_->setFrameBytes(static_cast<std::size_t>(surface.width()) *
                                 static_cast<std::size_t>(surface.height()) * 4);
    toPixels_ = toPixels;
    bounds_ = PixelBox();
    bounds_.x1 = surface.width();
    bounds_.y1 = surface.height();
    clip_ = clip.intersect(bounds_);
    // Clips left open by the last frame must not be restored in this one.
    clips_.clear();
    stats_ = Stats();
    // begin() drops any waiting clear, so clearFirst() has to come after it.
    clearPending_ = false;
}

// Only notes the colour. When the clear is carried out it covers the whole surface, whatever the
// clip is.
void Canvas::clearFirst(Color4B color) {
    if (!surface_) return;
    clearPending_ = true;
    clearIsFill_ = false;
    clearValue_ = premultiply(color);
}

// Carries out the waiting clear, leaving out the covered box. The caller must then write every
// pixel of that box opaquely, or old contents stay visible there. An empty box means nothing is
// promised and the whole surface is filled.
void Canvas::settle(const PixelBox& covered) {
    if (!clearPending_) return;
    clearPending_ = false;
    PixelBox c = covered.intersect(bounds_);
    auto fill = [this](const PixelBox& b) {
        if (b.empty()) return;
        surface_->fill(b, clearValue_);
        // A fill standing in for the clear is the fill's own pixels.
        if (!clearIsFill_)
            stats_.cleared += static_cast<unsigned long>(b.width()) * static_cast<unsigned long>(b.height());
    };
    if (c.empty()) {
        fill(bounds_);
        return;
    }
    // Full-width strips above and below, then the sides between them, so no pixel is filled twice.
    // On a 100 by 100 surface with 20..60 by 30..80 covered, they take 3000, 2000, 1000 and 2000
    // pixels, which with the 2000 covered make up the 10000.
    fill(PixelBox{0, 0, bounds_.x1, c.y0});
    fill(PixelBox{0, c.y1, bounds_.x1, bounds_.y1});
    fill(PixelBox{0, c.y0, c.x0, c.y1});
    fill(PixelBox{c.x1, c.y0, bounds_.x1, c.y1});
}

void Canvas::end() {
    // A frame in which nothing was drawn still has to show its clear colour, and this must happen
    // before surface_ is let go.
    if (surface_) settle(PixelBox());
    clips_.clear();
    surface_ = nullptr;
    if (ownsTextures_) textures_->endFrame();
    texts_.endFrame();
    groups_.endFrame();
}

// The image stays owned by solids_; callers must not release it, nor hold it over another call to
// solid(), which may empty the set. The key is the premultiplied colour.
pixman_image* Canvas::solid(std::uint32_t p) {
    auto it = solids_.find(p);
    if (it != solids_.end()) return it->second;
    if (solids_.size() >= kMaxSolids) {
        for (auto& [k, img] : solids_) pixman_image_unref(img);
        solids_.clear();
    }
    pixman_color_t c = pixmanColor(p);
    pixman_image* img = pixman_image_create_solid_fill(&c);
    // A failed creation is not stored, so the same colour is tried again next time.
    if (img) solids_.emplace(p, img);
    return img;
}

// --- primitives -------------------------------------------------------------------------------

PixelBox Canvas::centresIn(const Rect& rect, const Affine& m) {
    Rect r = m.apply(rect);
    PixelBox b;
    // A pixel belongs to the shape when its centre does.
    auto lo = [](float v) { return static_cast<int>(std::max(-1e6f, std::min(1e6f, std::ceil(v - 0.5f)))); };
    // Both ends round the same way and the far end is exclusive: 2.3 to 5.5 gives pixels 2, 3 and
    // 4, and a neighbour starting at 5.5 takes pixel 5. Rectangles sharing an edge thus neither
    // overlap nor leave a gap.
    b.x0 = lo(r.minX());
    b.y0 = lo(r.minY());
    b.x1 = lo(r.maxX());
    b.y1 = lo(r.maxY());
    return b;
}

PixelBox Canvas::deviceBox(const Rect& rect, const Affine& m) const {
    return centresIn(rect, m).intersect(clip_);
}

void Canvas::composite(pixman_image* shape, bool shapeIsMask, pixman_image* other, const Affine& m, int width,
                       int height, bool smooth, int op, const Rect* cover) {
    // The shape is the image that m places. As a mask it lets the colour in other through, as text
    // does; otherwise it is the source itself, and other is an optional mask that fades it.
    pixman_image* src = shapeIsMask ? other : shape;
    pixman_image* mask = shapeIsMask ? shape : other;
    pixman_image* dst = surface_->image();
    // An opaque picture laid without a mask puts opaque pixels over all of its area.
    const bool covers =
        !shapeIsMask && !other && op == PIXMAN_OP_OVER && pixman_image_get_format(shape) == PIXMAN_x8r8g8b8;
    // sx and sy are counted in the space before the shape's transform. Under a transform, which
    // takes destination pixels, they are therefore simply the area's own corner.
    auto run = [&](const PixelBox& area, int sx, int sy) {
        if (shapeIsMask)
            pixman_image_composite32(static_cast<pixman_op_t>(op), src, mask, dst, 0, 0, sx, sy, area.x0,
                                     area.y0, area.width(), area.height());
        else
            pixman_image_composite32(static_cast<pixman_op_t>(op), src, mask, dst, sx, sy, 0, 0, area.x0,
                                     area.y0, area.width(), area.height());
        ++stats_.draws;
    };
    if (unitLinear(m)) {
        // At its own size: a plain copy at the nearest whole pixel.
        int ox = static_cast<int>(std::lround(m.tx)), oy = static_cast<int>(std::lround(m.ty));
        PixelBox area = PixelBox{ox, oy, ox + width, oy + height}.intersect(clip_);
        if (area.empty()) {
            ++stats_.culled;
            return;
        }
        // Settled only after the cull, so a picture outside the clip leaves the clear waiting for
        // a draw that may cover more.
        settle(covers ? area : PixelBox());
        // The filter set by an earlier scaled draw stays on the image, so it is set again here.
        pixman_image_set_transform(shape, nullptr);
        pixman_image_set_filter(shape, PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Starts at the part of the picture that is visible: with ox = -10 and the clip starting
        // at 0, reading begins at column 10.
        run(area, area.x0 - ox, area.y0 - oy);
        return;
    }
    pixman_transform_t t;
    if (!inverseTransform(m, t)) {
        ++stats_.culled;
        return;
    }
    bool upright = near(m.b, 0) && near(m.c, 0);
    PixelBox area;
    if (upright) {
        // Scaled but not turned: the pixels whose centres fall inside, the edge pixels repeated
        // outward, which keeps pixman on its fast scaling paths and the edges crisp.
        area =
            deviceBox(cover ? *cover : Rect(0, 0, static_cast<float>(width), static_cast<float>(height)), m);
    } else {
        // Rounded outward, unlike the upright case, because a smoothed slanted edge also touches
        // pixels whose centres lie outside.
        Rect r = m.apply(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
        PixelBox b;
        b.x0 = static_cast<int>(std::floor(std::max(-1e6f, r.minX())));
        b.y0 = static_cast<int>(std::floor(std::max(-1e6f, r.minY())));
        b.x1 = static_cast<int>(std::ceil(std::min(1e6f, r.maxX())));
        b.y1 = static_cast<int>(std::ceil(std::min(1e6f, r.maxY())));
        area = b.intersect(clip_);
    }
    if (area.empty()) {
        ++stats_.culled;
        return;
    }
    pixman_image_set_transform(shape, &t);
    pixman_image_set_filter(shape, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    // A turned picture leaves the corners of its box bare, so it can never stand in for the clear
    // there.
    settle(covers && upright ? area : PixelBox());
    if (upright) {
        // Put back to none straight after the draw, since the turned path needs everything outside
        // the picture to sample as transparent.
        pixman_image_set_repeat(shape, PIXMAN_REPEAT_PAD);
        run(area, area.x0, area.y0);
        pixman_image_set_repeat(shape, PIXMAN_REPEAT_NONE);
    } else {
        // Turned: its bounding box is up to twice its area, so it goes in bands of rows, each as
        // wide as the picture is there.
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        const Vec2 q[4] = {m.apply(Vec2(0, 0)), m.apply(Vec2(w, 0)), m.apply(Vec2(w, h)),
                           m.apply(Vec2(0, h))};
        constexpr int kBand = 16;
        for (int y0 = area.y0; y0 < area.y1; y0 += kBand) {
            int y1 = std::min(area.y1, y0 + kBand);
            float top = static_cast<float>(y0), bottom = static_cast<float>(y1);
            // Starts reversed, so a band that no edge touches keeps lo above hi and is skipped.
            float lo = 1e9f, hi = -1e9f;
            for (int i = 0; i < 4; ++i) {
                Vec2 p0 = q[i], p1 = q[(i + 1) % 4];
                // With p0 as the upper end, the tests and the interpolation below need handle one
                // direction only.
                if (p0.y > p1.y) std::swap(p0, p1);
                if (p1.y < top || p0.y > bottom) continue;
                // The edge's part inside the band.
                float dy = p1.y - p0.y;
                // The edge is cut to the band's rows and x found at both cuts. An edge from (10,
                // 0) to (42, 32) in the band 16..32 gives xa = 26 and xb = 42.
                float ya = std::max(top, p0.y), yb = std::min(bottom, p1.y);
                // A level edge would divide by almost zero, so both its ends are taken as they
                // are.
                float xa = dy > 1e-6f ? p0.x + (p1.x - p0.x) * (ya - p0.y) / dy : p0.x;
                float xb = dy > 1e-6f ? p0.x + (p1.x - p0.x) * (yb - p0.y) / dy : p1.x;
                lo = std::min({lo, xa, xb});
                hi = std::max({hi, xa, xb});
            }
            if (lo > hi) continue;
            // One more pixel on each side leaves room for the smoothed edge; the area still bounds
            // it.
            PixelBox band{std::max(area.x0, static_cast<int>(std::floor(lo)) - 1), y0,
                          std::min(area.x1, static_cast<int>(std::ceil(hi)) + 1), y1};
            if (!band.empty()) run(band, band.x0, band.y0);
        }
    }
    // The image may be kept and drawn again, so it goes back without a transform.
    pixman_image_set_transform(shape, nullptr);
}

void Canvas::drawTurned(pixman_image* img, const Affine& m, Color3B tint, std::uint8_t opacity, bool smooth) {
    AffineBlitter::Source src;
    src.pixels = pixman_image_get_data(img);
    src.width = pixman_image_get_width(img);
    src.height = pixman_image_get_height(img);
    // pixman gives strides in bytes, the blitter wants pixels.
    src.stride = pixman_image_get_stride(img) / 4;
    src.opaque = pixman_image_get_format(img) == PIXMAN_x8r8g8b8;
    Rect r = m.apply(Rect(0, 0, static_cast<float>(src.width), static_cast<float>(src.height)));
    PixelBox b;
    b.x0 = static_cast<int>(std::floor(std::max(-1e6f, r.minX())));
    b.y0 = static_cast<int>(std::floor(std::max(-1e6f, r.minY())));
    b.x1 = static_cast<int>(std::ceil(std::min(1e6f, r.maxX())));
    b.y1 = static_cast<int>(std::ceil(std::min(1e6f, r.maxY())));
    PixelBox area = b.intersect(clip_);
    double det = static_cast<double>(m.a) * m.d - static_cast<double>(m.b) * m.c;
    // Also catches a NaN determinant, before it is divided by below.
    if (area.empty() || !src.pixels || !(std::fabs(det) > 1e-12)) {
        ++stats_.culled;
        return;
    }
    // The same inverse as in inverseTransform(), but handed on as floats, so the fixed point limit
    // does not apply.
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    Affine inv{static_cast<float>(ia),
               static_cast<float>(ib),
               static_cast<float>(ic),
               static_cast<float>(id),
               static_cast<float>(-(ia * m.tx + ic * m.ty)),
               static_cast<float>(-(ib * m.tx + id * m.ty))};
    settle(PixelBox());
    // The surface's width serves as its stride, as its rows follow each other without padding.
    AffineBlitter::over(src, surface_->data(), surface_->width(), area, inv, tint, opacity, smooth);
    ++stats_.draws;
}

void Canvas::drawUpright(pixman_image* img, const Affine& m, const Rect& cover, Color3B tint,
                         std::uint8_t opacity, bool smooth) {
    SpanBlitter::Source src;
    src.pixels = pixman_image_get_data(img);
    src.width = pixman_image_get_width(img);
    src.height = pixman_image_get_height(img);
    src.stride = pixman_image_get_stride(img) / 4;
    src.opaque = pixman_image_get_format(img) == PIXMAN_x8r8g8b8;
    // Two rows of 16.16 fixed point taking destination pixels to picture pixels, in the order of
    // pixman's matrix.
    std::int32_t map[6];
    PixelBox area;
    if (unitLinear(m)) {
        // At its own size: at the nearest whole pixel, as the plain copy puts it.
        int ox = static_cast<int>(std::lround(m.tx)), oy = static_cast<int>(std::lround(m.ty));
        area = PixelBox{ox, oy, ox + src.width, oy + src.height}.intersect(clip_);
        const std::int32_t one = pixman_fixed_1;
        map[0] = one;
        map[1] = 0;
        // Undoes the placement: with ox = 10, destination pixel 10 maps to picture column 0.
        map[2] = -ox * one;
        map[3] = 0;
        map[4] = one;
        map[5] = -oy * one;
        // A map by whole pixels lands on whole texels, so filtering would have nothing to blend.
        smooth = false;
    } else {
        pixman_transform_t t;
        if (!inverseTransform(m, t)) {
            ++stats_.culled;
            return;
        }
        area = deviceBox(cover, m);
        map[0] = t.matrix[0][0];
        map[1] = t.matrix[0][1];
        map[2] = t.matrix[0][2];
        map[3] = t.matrix[1][0];
        map[4] = t.matrix[1][1];
        map[5] = t.matrix[1][2];
    }
    if (area.empty()) {
        ++stats_.culled;
        return;
    }
    // An opaque picture at less than full opacity lets the surface show through, so it then needs
    // the clear beneath it.
    settle(src.opaque && opacity == 255 ? area : PixelBox());
    spans_.over(src, surface_->data(), surface_->width(), area, map, tint, opacity, smooth);
    ++stats_.draws;
}

bool Canvas::drawScaled(const Texture& texture, Color3B color, bool modulate, const PixelBox& sub,
                        const Affine& m, const Rect& cover, bool smooth, std::uint8_t opacity) {
    pixman_transform_t t;
    // Each return of false comes before settle() and before any pixel is written, so drawTexture()
    // can go on to another path as if nothing had been tried.
    if (!inverseTransform(m, t)) return false;
    // The copy holds the picture's pixels on the whole surface, whatever the clip of the moment.
    PixelBox full = centresIn(cover, m).intersect(bounds_);
    // The copy is made for the full box and only this part of it is laid down, so a clip that
    // moves does not call for a new copy.
    PixelBox area = full.intersect(clip_);
    if (area.empty()) return false;
    // The same samples as drawing through t, counted from the copy's corner: the compositor maps
    // whole pixels exactly, so moving the origin by whole pixels moves only the offsets.
    const std::int64_t tx = static_cast<std::int64_t>(t.matrix[0][2]) +
                            static_cast<std::int64_t>(t.matrix[0][0]) * full.x0 +
                            static_cast<std::int64_t>(t.matrix[0][1]) * full.y0;
    // For a picture drawn at twice its size the step is 0.5, or 32768. A copy starting at pixel
    // 100 adds 3276800 to the offset, which is 50 source pixels. The sum is made in 64 bits
    // because it can outgrow 32 before it is checked.
    const std::int64_t ty = static_cast<std::int64_t>(t.matrix[1][2]) +
                            static_cast<std::int64_t>(t.matrix[1][0]) * full.x0 +
                            static_cast<std::int64_t>(t.matrix[1][1]) * full.y0;
    if (tx < INT32_MIN || tx > INT32_MAX || ty < INT32_MIN || ty > INT32_MAX) return false;
    TextureStore::Mapping mapping;
    mapping.rect = sub;
    mapping.width = full.width();
    mapping.height = full.height();
    mapping.map = {t.matrix[0][0], t.matrix[0][1], static_cast<std::int32_t>(tx),
                   t.matrix[1][0], t.matrix[1][1], static_cast<std::int32_t>(ty)};
    mapping.smooth = smooth;
    // A picture whose tint is multiplied in has a copy of SpanBlitter's samples of the plain
    // picture, tinted as they are laid down: its tints share it, and the pixels are those of
    // drawing it directly.
    mapping.ownFilter = modulate;
    bool opaque = false;
    // Asking for the white copy while modulating is what lets differing tints share one; otherwise
    // the tint is part of the copy.
    pixman_image* copy = textures_->scaled(texture, modulate ? Color3B::WHITE : color, mapping, opaque);
    if (!copy) return false;
    const int sx = area.x0 - full.x0, sy = area.y0 - full.y0;
    if (modulate) {
        settle(opaque && opacity == 255 ? area : PixelBox());
        SpanBlitter::Source src;
        src.pixels = pixman_image_get_data(copy);
        src.width = pixman_image_get_width(copy);
        src.height = pixman_image_get_height(copy);
        src.stride = pixman_image_get_stride(copy) / 4;
        src.opaque = opaque;
        const std::int32_t one = pixman_fixed_1;
        // The copy already has its final size, so it is only shifted to full's corner and read
        // without smoothing.
        const std::int32_t map[6] = {one, 0, -full.x0 * one, 0, one, -full.y0 * one};
        spans_.over(src, surface_->data(), surface_->width(), area, map, color, opacity, false);
    } else if (opaque && opacity == 255) {
        // Laid over anything, an opaque pixel is itself: rows copied.
        settle(area);
        const std::uint32_t* from = pixman_image_get_data(copy);
        const std::size_t fromStride = static_cast<std::size_t>(pixman_image_get_stride(copy) / 4);
        const std::size_t toStride = static_cast<std::size_t>(surface_->width());
        const std::size_t bytes = static_cast<std::size_t>(area.width()) * 4;
        for (int y = 0; y < area.height(); ++y)
            std::memcpy(surface_->data() + static_cast<std::size_t>(area.y0 + y) * toStride + area.x0,
                        from + static_cast<std::size_t>(sy + y) * fromStride + sx, bytes);
    } else {
        settle(PixelBox());
        // Only the mask's alpha matters here: it multiplies the whole source and so fades it.
        pixman_image* mask = opacity == 255 ? nullptr : solid(static_cast<std::uint32_t>(opacity) << 24);
        pixman_image_composite32(PIXMAN_OP_OVER, copy, mask, surface_->image(), sx, sy, 0, 0, area.x0,
                                 area.y0, area.width(), area.height());
    }
    ++stats_.draws;
    ++stats_.copies;
    return true;
}

void Canvas::drawTexture(const Texture& texture, const Rect& unitSrc, const Rect& dst, const Affine& world,
                         Color3B color, std::uint8_t opacity) {
    if (!surface_ || opacity == 0 || clip_.empty()) return;
    // Callers speak in the texture's units; a dense copy has more pixels to each.
    const float k = texture.scale();
    const Rect src = k == 1.0f ? unitSrc
                               : Rect(unitSrc.minX() * k, unitSrc.minY() * k, unitSrc.size.width * k,
                                      unitSrc.size.height * k);
    if (!textures_->drawable(texture)) return;
    // The source size must be positive, and the negated test stops NaN too. A destination size may
    // be negative: it makes sx or sy negative, which mirrors the picture.
    if (!(src.size.width > 0) || !(src.size.height > 0) || !(dst.size.width != 0) || !(dst.size.height != 0))
        return;
    Affine w = toPixels_ * world;
    if (!finite(w)) return;

    // The whole pixels of the source rectangle inside the texture.
    float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    // Rounded outward and held to the texture: a source from 2.5 to 7.2 takes columns 2 up to but
    // not including 8.
    PixelBox sub;
    sub.x0 = static_cast<int>(std::floor(std::max(0.0f, src.minX())));
    sub.y0 = static_cast<int>(std::floor(std::max(0.0f, src.minY())));
    sub.x1 = static_cast<int>(std::ceil(std::min(tw, src.maxX())));
    sub.y1 = static_cast<int>(std::ceil(std::min(th, src.maxY())));
    if (sub.empty()) return;

    // Sub-picture pixels (y down) -> node space (y up) -> device pixels.
    float sx = dst.size.width / src.size.width, sy = dst.size.height / src.size.height;
    Affine t;
    t.a = sx;
    // Turns y over, so the picture's top row lands at dst.maxY().
    t.d = -sy;
    // The whole pixels begin before the asked part, so the origin moves back by that much: from
    // 2.5 rounded to 2, at scale 2, it lies 1 unit left of dst.minX().
    t.tx = dst.minX() + (static_cast<float>(sub.x0) - src.minX()) * sx;
    t.ty = dst.maxY() - (static_cast<float>(sub.y0) - src.minY()) * sy;
    Affine m = w * t;
    // The source rectangle itself within the whole pixels: a part of a pixel (a loading bar's
    // end) stays a part.
    Rect cover(std::max(0.0f, src.minX() - static_cast<float>(sub.x0)),
               std::max(0.0f, src.minY() - static_cast<float>(sub.y0)), 0, 0);
    // Counted from sub's corner: a source from 2.5 to 7.2 gives a cover starting at 0.5 and 4.7
    // wide.
    cover.size =
        Size(std::min(static_cast<float>(sub.x1), src.maxX()) - static_cast<float>(sub.x0) - cover.minX(),
             std::min(static_cast<float>(sub.y1), src.maxY()) - static_cast<float>(sub.y0) - cover.minY());

    // A tint kept for a while has a copy with it baked in; any other is multiplied in per pixel
    // from the plain copy as the picture goes down, so a tint changing every frame costs no copies.
    pixman_image* img = textures_->image(texture, color, sub);
    // No image for a tint means it has no baked copy to use; for white there is nothing to fall
    // back on, and the draw ends below.
    const bool modulate = !img && color != Color3B::WHITE;
    if (modulate) img = textures_->image(texture, Color3B::WHITE, sub);
    if (!img) return;
    const bool smooth = !texture.isAliased();
    const Color3B multiply = modulate ? color : Color3B::WHITE;
    // Turned pictures go first, as the later paths assume an upright map. An upright scaled one
    // tries the kept copy, then falls to pixman if its tint is baked in or white. What remains is
    // multiplied in on the way down or is at its own size.
    if (!unitLinear(m) && !(near(m.b, 0) && near(m.c, 0))) {
        drawTurned(img, m, multiply, opacity, smooth);
    } else if (!unitLinear(m) && drawScaled(texture, color, modulate, sub, m, cover, smooth, opacity)) {
        // From the copy kept scaled.
    } else if (!modulate && !unitLinear(m)) {
        pixman_image* mask = opacity == 255 ? nullptr : solid(static_cast<std::uint32_t>(opacity) << 24);
        composite(img, false, mask, m, sub.width(), sub.height(), smooth, PIXMAN_OP_OVER, &cover);
    } else {
        // Tinted as it goes down, or at its own size: untinted, SpanBlitter lays it as the
        // compositor would, to the bit, with wider loops.
        drawUpright(img, m, cover, multiply, opacity, smooth);
    }
    if (texture.isPlaceholder() && !inLabel_ && sub.x0 == 0 && sub.y0 == 0 && sub.x1 == texture.width() &&
        sub.y1 == texture.height())
        placeholderLabel(texture, dst, world, color, opacity);
}

// Composes the pictures on a clear surface of their own and lays the result down as one. The
// result is kept only when the same key turns up again, so a group that changes every frame does
// not fill the cache.
void Canvas::drawGroup(const GroupPicture* pictures, std::size_t count) {
    if (!surface_ || clip_.empty() || count == 0) return;
    auto direct = [&] { RenderContext::drawGroup(pictures, count); };
    // The device box every picture of the group lands in, and what decides its pixels.
    GroupCache::Key& key = groupKey_;
    key.parts.resize(count);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (std::size_t i = 0; i < count; ++i) {
        const GroupPicture& p = pictures[i];
        // Placeholders carry their label, and pictures that cannot be drawn log why: both as they are.
        if (p.texture->isPlaceholder() || !textures_->drawable(*p.texture)) return direct();
        const Affine w = toPixels_ * p.world;
        if (!finite(w)) return direct();
        const Rect box = w.apply(p.dst);
        lo[0] = std::min(lo[0], box.minX());
        lo[1] = std::min(lo[1], box.minY());
        hi[0] = std::max(hi[0], box.maxX());
        hi[1] = std::max(hi[1], box.maxY());
        // Whatever can change the group's pixels has to be in the key, or a stale picture would be
        // found and laid down. The texture's version stands for changes to its contents.
        GroupCache::Part& part = key.parts[i];
        part.texture = p.texture->serial();
        part.version = p.texture->version();
        part.scale = p.texture->scale();
        part.aliased = p.texture->isAliased();
        part.src = p.src;
        part.dst = p.dst;
        part.color = static_cast<std::uint32_t>(p.color.r) | static_cast<std::uint32_t>(p.color.g) << 8 |
                     static_cast<std::uint32_t>(p.color.b) << 16 |
                     static_cast<std::uint32_t>(p.opacity) << 24;
        part.a = w.a;
        part.b = w.b;
        part.c = w.c;
        part.d = w.d;
        part.tx = w.tx;
        part.ty = w.ty;
    }
    // A pixel of margin: a smoothed edge reaches into the pixel it starts in.
    if (!(hi[0] - lo[0] < GroupCache::kMaxSide) || !(hi[1] - lo[1] < GroupCache::kMaxSide)) return direct();
    // A box from 10.3 to 20.6 gives x0 = 9 and a width of 13, pixels 9 to 21.
    const int x0 = static_cast<int>(std::floor(lo[0])) - 1, y0 = static_cast<int>(std::floor(lo[1])) - 1;
    key.width = static_cast<int>(std::ceil(hi[0])) + 1 - x0;
    key.height = static_cast<int>(std::ceil(hi[1])) + 1 - y0;
    // A figure larger than the frame (zoomed in, mostly off it) is cheaper drawn where it shows.
    if (static_cast<long long>(key.width) * key.height >
        static_cast<long long>(bounds_.width()) * bounds_.height())
        return direct();
    // Offsets are made relative to the group's corner, so a figure moved by whole pixels can match
    // its earlier key, while a move by half a pixel changes the sampling and makes a new one.
    for (GroupCache::Part& part : key.parts) {
        part.tx -= static_cast<float>(x0);
        part.ty -= static_cast<float>(y0);
    }
    if (PixelBox{x0, y0, x0 + key.width, y0 + key.height}.intersect(clip_).empty()) {
        ++stats_.culled;
        return;
    }
    const std::uint64_t hash = GroupCache::hashOf(key);
    GroupCache::Group* group = groups_.find(key, hash);
    // A first sighting is only noted; group stays null and the composed picture is used once.
    if (!group) groups_.remember(key, hash);
    if (group && group->composed) {
        groups_.countReuse();
    } else {
        composeGroup(pictures, count, x0, y0, key.width, key.height);
        // Seen twice lately: worth keeping, when it fits.
        if (group && groups_.roomFor(key.width, key.height))
            groups_.keep(*group, groupSurface_.data(), groupSurface_.width());
        else
            group = nullptr;
    }
    // The group has a transparent margin at least, so it cannot replace the clear.
    settle(PixelBox());
    if (group)
        GroupCache::layOver(*group, surface_->data(), surface_->width(), x0, y0, clip_);
    else
        GroupCache::layOver(groupSurface_.data(), groupSurface_.width(), key.width, key.height, nullptr,
                            nullptr, surface_->data(), surface_->width(), x0, y0, clip_);
    ++stats_.draws;
}

void Canvas::composeGroup(const GroupPicture* pictures, std::size_t count, int x0, int y0, int width,
                          int height) {
    // Grown, never shrunk, so a figure turning from frame to frame reuses it.
    if (groupSurface_.width() < width || groupSurface_.height() < height)
        groupSurface_.resize(std::max(width, groupSurface_.width()),
                             std::max(height, groupSurface_.height()));
    // Only the part in use is wiped; a larger surface may still hold an older group beyond it,
    // which bounds_ and the sizes passed to layOver() keep out.
    groupSurface_.fill(PixelBox{0, 0, width, height}, 0);
    // The frame's state set aside: the pictures go onto the group's own clear picture.
    Surface* surface = surface_;
    const Affine toPixels = toPixels_;
    const PixelBox bounds = bounds_, clip = clip_;
    std::vector<PixelBox> clips;
    clips.swap(clips_);
    // Were the frame's clear left waiting, the first picture would settle it onto the group's
    // surface and spoil its transparency.
    const bool clearPending = clearPending_;
    const Stats stats = stats_;
    surface_ = &groupSurface_;
    // Shifts the frame's map so that device pixel (x0, y0) becomes (0, 0) of the group's surface.
    toPixels_.tx -= static_cast<float>(x0);
    toPixels_.ty -= static_cast<float>(y0);
    bounds_ = PixelBox{0, 0, width, height};
    clip_ = bounds_;
    clearPending_ = false;
    // Named with its class so that the call does not come back to Canvas::drawGroup() and start
    // over.
    RenderContext::drawGroup(pictures, count);
    surface_ = surface;
    toPixels_ = toPixels;
    bounds_ = bounds;
    clip_ = clip;
    clips_.swap(clips);
    clearPending_ = clearPending;
    // Draws made while composing are not counted; drawGroup() counts the finished group as one.
    stats_ = stats;
}

void Canvas::placeholderLabel(const Texture& texture, const Rect& dst, const Affine& world, Color3B color,
                              std::uint8_t opacity) {
    const std::string& label = texture.label();
    if (label.empty()) return;
    Affine w = toPixels_ * world;
    // The root of the map's area factor, which a turn does not alter: scales of 2 and 8 give 4.
    float scale = std::sqrt(std::fabs(w.a * w.d - w.b * w.c));
    float devW = std::fabs(dst.size.width) * scale, devH = std::fabs(dst.size.height) * scale;
    // The smallest of a fixed top size, a share of the height and what lets the letters fit the
    // width. For 200 by 50 device pixels and 10 bytes of label these are 28, 15 and about 32, so
    // 15.
    float px = std::min({28.0f, devH * 0.3f, devW / (0.62f * static_cast<float>(label.size()))});
    // Too small to read below this. A zero scale is stopped here, before the division by it.
    if (px < 7 || !(scale > 0)) return;
    // Dark letters on light pictures, light ones on dark.
    const auto& p = texture.pixels();
    std::size_t mid =
        (static_cast<std::size_t>(texture.height() / 2) * texture.width() + texture.width() / 2) * 4;
    // Brightness of the middle pixel as it appears after the tint, weighted by how strongly the
    // eye takes each colour.
    float lum = 0.299f * p[mid] * color.r / 255 + 0.587f * p[mid + 1] * color.g / 255 +
                0.114f * p[mid + 2] * color.b / 255;
    TextStyle style;
    // drawText() multiplies by the same scale again, so the letters come out at px device pixels.
    style.fontSize = px / scale;
    style.color = lum > 140 ? Color4B(20, 20, 20, 255) : Color4B(250, 250, 250, 255);
    // A mirrored destination has a negative size; the text box needs its true corner and positive
    // sides.
    Rect box(std::min(dst.minX(), dst.maxX()), std::min(dst.minY(), dst.maxY()), std::fabs(dst.size.width),
             std::fabs(dst.size.height));
    inLabel_ = true;
    drawText(label, box, world, style, opacity);
    inLabel_ = false;
}

void Canvas::fillRect(const Rect& dst, const Affine& world, Color4B color) {
    if (!surface_ || color.a == 0 || clip_.empty()) return;
    Affine m = toPixels_ * world;
    if (!finite(m)) return;
    std::uint32_t p = premultiplied(color, 255);
    if (near(m.b, 0) && near(m.c, 0)) {
        PixelBox b = deviceBox(dst, m);
        if (b.empty()) {
            ++stats_.culled;
            return;
        }
        if (clearPending_ && color.a == 255 && b.x0 <= 0 && b.y0 <= 0 && b.x1 >= bounds_.x1 &&
            b.y1 >= bounds_.y1) {
            // An opaque fill of the whole frame before anything else becomes the clear: an opaque
            // full-screen picture laid over it next spares both.
            clearValue_ = p;
            clearIsFill_ = true;
            ++stats_.draws;
            return;
        }
        settle(color.a == 255 ? b : PixelBox());
        // Upright rectangles go by pixel centres and have hard edges. An opaque colour replaces
        // the pixels outright, with no need to read them.
        pixman_box32_t box{b.x0, b.y0, b.x1, b.y1};
        pixman_color_t c = pixmanColor(p);
        pixman_image_fill_boxes(color.a == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, surface_->image(), &c, 1,
                                &box);
        ++stats_.draws;
        return;
    }
    // Turned: a one-pixel picture stretched over the rectangle.
    if (dst.size.width == 0 || dst.size.height == 0) return;
    // pixman uses this variable's memory directly, so the image must be released before the
    // variable goes out of scope.
    std::uint32_t pixel = p;
    pixman_image* one = pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &pixel, 4);
    if (!one) return;
    // Stretches the unit square, which is the single pixel, over the rectangle.
    Affine u;
    u.a = dst.size.width;
    u.d = dst.size.height;
    u.tx = dst.minX();
    u.ty = dst.minY();
    // Drawn without smoothing: blended with the transparency around it, a single pixel would fade
    // from its centre outward instead of filling the rectangle.
    composite(one, false, nullptr, m * u, 1, 1, false, PIXMAN_OP_OVER);
    pixman_image_unref(one);
}

void Canvas::drawText(const std::string& utf8, const Rect& box, const Affine& world, const TextStyle& style,
                      std::uint8_t opacity) {
    if (!surface_ || utf8.empty() || opacity == 0 || clip_.empty()) return;
    Affine w = toPixels_ * world;
    if (!finite(w)) return;
    float scale = std::sqrt(std::fabs(w.a * w.d - w.b * w.c));
    if (!(scale > 1e-4f)) return;
    bool outlined = style.outlineSize > 0 && style.outline.a > 0;
    // The text is rasterized at its size on the device, so a 20 unit font at scale 1.5 is made at
    // 30 pixels. Upright, evenly scaled text then comes out at unit scale and composite() copies
    // it without resampling.
    const TextRasterizer::Block* b =
        texts_.block(utf8, style.fontSize * scale, outlined ? style.outlineSize * scale : 0,
                     std::fabs(box.size.width) * scale, std::fabs(box.size.height) * scale, style.align,
                     style.verticalAlign, style.wrap);
    if (!b) return;
    // Mask pixels (y down from the box's top left) -> node space.
    Affine t;
    // Takes the scale out again, as w will put it back, and turns y over for masks whose rows run
    // downward.
    t.a = 1 / scale;
    t.d = -1 / scale;
    t.tx = box.minX() + static_cast<float>(b->left) / scale;
    t.ty = box.maxY() - static_cast<float>(b->top) / scale;
    Affine m = w * t;
    auto layer = [&](pixman_image* mask, Color4B c) {
        if (!mask || c.a == 0) return;
        if (pixman_image* src = solid(premultiplied(c, opacity)))
            composite(mask, true, src, m, b->width, b->height, true, PIXMAN_OP_OVER);
    };
    // The outline goes down first so that the letters lie on top of it.
    if (outlined) layer(b->outlineImage, style.outline);
    layer(b->fillImage, style.color);
}

void Canvas::pushClip(const Rect& rect, const Affine& world) {
    // Saved even when the new clip turns out empty, so that each popClip() finds its match.
    clips_.push_back(clip_);
    Affine m = toPixels_ * world;
    // deviceBox() cuts by the current clip, so a nested clip can only shrink. A turned rectangle
    // clips to its upright bounding box. A map that is not finite gives an empty clip, which hides
    // what is drawn under it.
    clip_ = finite(m) ? deviceBox(rect, m) : PixelBox();
}

void Canvas::popClip() {
    if (clips_.empty()) {
        // Logged once for the canvas, as a stray pop would likely repeat every frame; the current
        // clip stays as it is.
        if (!warnedPop_) {
            warnedPop_ = true;
            log("Canvas: a clip was closed that was never opened; ignored");
        }
        return;
    }
    clip_ = clips_.back();
    clips_.pop_back();
}

}  // namespace e2d
