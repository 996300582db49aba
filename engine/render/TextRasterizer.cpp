/*
 * Turns strings into 8-bit coverage masks, one for the fill and one for the outline, wrapped as
 * pixman images and cached between frames. block rounds its arguments into a key and looks it up;
 * on a miss, build decodes the text, has layout break it into lines, sizes the masks and stamps
 * the glyphs. measure shares the decoding and layout but caches no block. endFrame is meant to run
 * once a frame, since it advances the count that block stamps on each use and drops blocks left
 * unused.
 */
#include "engine/render/TextRasterizer.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/FontSet.h"

namespace e2d {

namespace {

// Long enough for a looping animation (a label swaying with its picture, a second or so a loop) to
// find its sizes again instead of setting the text anew every loop.
constexpr unsigned long kKeepFrames = 90;

// Malformed input becomes U+FFFD and decoding goes on. The byte that cuts a sequence short is not
// consumed: E2 82 41 gives one U+FFFD, then the letter A.
void decodeUtf8(const std::string& s, std::vector<std::uint32_t>& out) {
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* end = p + s.size();
    while (p < end) {
        unsigned c = *p++;
        // The leading bits give the number of bytes that follow; -1 is a stray continuation byte
        // or F8 and above.
        int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (more < 0) {
            out.push_back(0xFFFD);
            continue;
        }
        std::uint32_t v = more == 0 ? c : more == 1 ? (c & 0x1f) : more == 2 ? (c & 0x0f) : (c & 0x07);
        bool ok = true;
        for (int i = 0; i < more; ++i) {
            if (p >= end || (*p & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            v = v << 6 | (*p++ & 0x3f);
        }
        out.push_back(ok && v <= 0x10FFFF ? v : 0xFFFD);
    }
}

// Stamps a glyph with its top left at (x, y), dropping what falls outside the mask. Overlaps keep
// the larger coverage, so neighbouring glyphs neither overflow a byte nor erase each other.
void put(std::vector<std::uint8_t>& mask, int stride, int maskW, int maskH, const FontSet::Glyph& g, int x,
         int y) {
    for (int row = 0; row < g.height; ++row) {
        int my = y + row;
        if (my < 0 || my >= maskH) continue;
        const std::uint8_t* src = &g.bitmap[static_cast<std::size_t>(row) * g.width];
        std::uint8_t* dst = &mask[static_cast<std::size_t>(my) * stride];
        for (int col = 0; col < g.width; ++col) {
            int mx = x + col;
            if (mx < 0 || mx >= maskW) continue;
            if (src[col] > dst[mx]) dst[mx] = src[col];
        }
    }
}

// Draws a frame t pixels thick, measured inwards from the w x h rectangle; once 2 * t reaches w or
// h, no hole is left.
void box(std::vector<std::uint8_t>& mask, int stride, int maskW, int maskH, int x0, int y0, int w, int h,
         int t) {
    for (int y = y0; y < y0 + h; ++y) {
        if (y < 0 || y >= maskH) continue;
        for (int x = x0; x < x0 + w; ++x) {
            if (x < 0 || x >= maskW) continue;
            bool edge = x < x0 + t || x >= x0 + w - t || y < y0 + t || y >= y0 + h - t;
            if (edge) mask[static_cast<std::size_t>(y) * stride + x] = 255;
        }
    }
}

// The image borrows the vector's memory, so the mask must not be resized or freed while the image
// is in use.
pixman_image* wrapMask(std::vector<std::uint8_t>& mask, int w, int h, int stride) {
    return pixman_image_create_bits_no_clear(PIXMAN_a8, w, h, reinterpret_cast<std::uint32_t*>(mask.data()),
                                             stride);
}

void releaseBlock(TextRasterizer::Block& b) {
    if (b.fillImage) pixman_image_unref(b.fillImage);
    if (b.outlineImage) pixman_image_unref(b.outlineImage);
    b.fillImage = b.outlineImage = nullptr;
}

}  // namespace

TextRasterizer::~TextRasterizer() {
    clear();
}

// Pointers returned earlier by block are dead after this.
void TextRasterizer::clear() {
    for (auto& [k, b] : blocks_) releaseBlock(b);
    blocks_.clear();
}

// The returned block belongs to the cache and must not be kept past its removal by endFrame or
// clear. Null means there is nothing to draw.
const TextRasterizer::Block* TextRasterizer::block(const std::string& utf8, float fontPx, float outlinePx,
                                                   float boxWidth, float boxHeight, int align,
                                                   int verticalAlign, bool wrap) {
    if (utf8.empty() || !(fontPx > 0.5f) || !std::isfinite(fontPx)) return nullptr;
    if (fontPx > 2048) fontPx = 2048;
    if (!(outlinePx > 0) || !std::isfinite(outlinePx)) outlinePx = 0;
    if (outlinePx > 256) outlinePx = 256;
    if (!std::isfinite(boxWidth) || boxWidth < 0) boxWidth = 0;
    if (!std::isfinite(boxHeight) || boxHeight < 0) boxHeight = 0;
    // Half pixels are close enough and keep the number of sizes down.
    int size = static_cast<int>(std::lround(fontPx * 2)) * 32;
    // Size and outline are in 64ths of a pixel, in steps of 32: a fontPx of 12.3 gives
    // lround(24.6) = 25, times 32 = 800, or 12.5 pixels.
    int outline = static_cast<int>(std::lround(outlinePx * 2)) * 32;
    int bw = static_cast<int>(std::lround(std::min(boxWidth, 65535.0f)));
    int bh = static_cast<int>(std::lround(std::min(boxHeight, 65535.0f)));
    // The fixed-length numbers come first and the text last, so different requests cannot share a
    // key, whatever bytes the text holds.
    int params[7] = {size, outline, bw, bh, align, verticalAlign, wrap ? 1 : 0};
    key_.assign(reinterpret_cast<const char*>(params), sizeof params);
    key_.append(utf8);
    auto it = blocks_.find(key_);
    if (it == blocks_.end()) {
        it = blocks_.emplace(key_, Block()).first;
        // build gets the rounded values rather than the caller's, so a block depends on its key
        // alone.
        build(it->second, utf8, size, outline, static_cast<float>(bw), static_cast<float>(bh), align,
              verticalAlign, wrap);
    }
    it->second.used = frame_;
    // Text that left no mark stays cached too, which saves laying it out again on each call.
    return it->second.fillImage ? &it->second : nullptr;
}

// layout's widths and build's pen must step alike, or aligned lines would miss their measured
// place. Glyph steps are rounded to whole pixels; a missing glyph steps 0. Without a font the step
// is a share of the size: 16.8 for a letter at 24 pixels.
float TextRasterizer::advance(FontSet& fonts, std::uint32_t c, bool cjk, int size, bool haveFont) {
    if (c == '\n' || c == '\r') return 0;
    float px = static_cast<float>(size) / 64.0f;
    if (!haveFont) return c == ' ' ? px * 0.35f : px * 0.7f;
    const FontSet::Glyph* g = fonts.glyph(c, cjk, size, 0);
    return g ? std::round(g->advance) : 0;
}

// Breaks greedily: a line grows until the next character would pass boxWidth, then ends at its
// last space, or just before that character if it has no usable space. Ranges are half open, and
// the newline or space at a break belongs to neither line. A trailing newline leaves an empty last
// line. Returns whether there is a font.
bool TextRasterizer::layout(FontSet& fonts, const std::vector<std::uint32_t>& cps, bool cjk, int size,
                            float boxWidth, bool wrap, std::vector<Line>& lines) {
    bool haveFont = fonts.hasAnyFont();
    lines.clear();
    wrap = wrap && boxWidth > 0;
    Line cur;
    const std::size_t none = static_cast<std::size_t>(-1);
    std::size_t lastSpace = none;
    float widthAtSpace = 0;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        std::uint32_t c = cps[i];
        if (c == '\n') {
            cur.end = i;
            lines.push_back(cur);
            cur = Line();
            cur.begin = i + 1;
            lastSpace = none;
            continue;
        }
        float adv = advance(fonts, c, cjk, size, haveFont);
        // i > cur.begin keeps at least one character on a line however narrow the box is. A space
        // never forces a break, so it may hang over the edge.
        if (wrap && cur.width + adv > boxWidth && i > cur.begin && c != ' ') {
            if (lastSpace != none && lastSpace > cur.begin) {
                Line done = cur;
                done.end = lastSpace;
                done.width = widthAtSpace;
                lines.push_back(done);
                cur = Line();
                cur.begin = lastSpace + 1;
                // The characters since the space move to the new line and are measured again. With
                // steps of 10 and a box of 50, "abc defg" overflows at e: "abc" ends 30 wide, and
                // the new line starts with d's 10 before e is added.
                for (std::size_t j = cur.begin; j < i; ++j)
                    cur.width += advance(fonts, cps[j], cjk, size, haveFont);
            } else {
                cur.end = i;
                lines.push_back(cur);
                cur = Line();
                cur.begin = i;
            }
            lastSpace = none;
        }
        if (c == ' ') {
            lastSpace = i;
            // Taken before the space's own step, so the space at a break does not shift an aligned
            // line.
            widthAtSpace = cur.width;
        }
        cur.width += adv;
    }
    cur.end = cps.size();
    lines.push_back(cur);
    return haveFont;
}

void TextRasterizer::measure(FontSet& fonts, const std::string& utf8, float fontSize, float& width,
                             float& height) {
    width = height = 0;
    if (utf8.empty() || !(fontSize > 0) || !std::isfinite(fontSize)) return;
    // Laid out at a comfortable pixel size and scaled, so small sizes measure like large ones.
    const float px = 64;
    int size = static_cast<int>(px * 64);
    std::vector<std::uint32_t> cps;
    decodeUtf8(utf8, cps);
    bool cjk = std::any_of(cps.begin(), cps.end(), FontSet::isCjk);
    std::vector<Line> lines;
    layout(fonts, cps, cjk, size, 0, false, lines);
    FontSet::Metrics m = fonts.metrics(cjk, size);
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    width = widest * fontSize / px;
    height = std::round(m.lineHeight) * static_cast<float>(lines.size()) * fontSize / px;
}

// Lays the text out with the box's corner at (0, 0), then shifts it by b.left and b.top, the
// masks' corner in that space, which may be negative. Both masks share one size and offset.
// Without any mark the images stay null.
void TextRasterizer::build(Block& b, const std::string& utf8, int size, int outline, float boxWidth,
                           float boxHeight, int align, int verticalAlign, bool wrap) {
    decodeUtf8(utf8, codepoints_);
    // One CJK character sets the flag for the whole text, so its metrics and glyphs are all
    // requested the same way.
    bool cjk = std::any_of(codepoints_.begin(), codepoints_.end(), FontSet::isCjk);
    bool haveFont = layout(fonts_, codepoints_, cjk, size, boxWidth, wrap, lines_);
    b.boxes = !haveFont;
    float px = static_cast<float>(size) / 64.0f;
    FontSet::Metrics m = fonts_.metrics(cjk, size);
    auto advanceOf = [&](std::uint32_t c) { return advance(fonts_, c, cjk, size, haveFont); };
    std::vector<Line>& lines = lines_;

    float lineHeight = std::max(1.0f, std::round(m.lineHeight));
    float ascender = std::round(m.ascender);
    float total = lineHeight * static_cast<float>(lines.size());
    // Margin on each side for the outline, plus 2 pixels for glyphs reaching past their advance;
    // an outline of 128 gives 4.
    int pad = outline / 64 + 2;
    // Negative is top, zero centre, positive bottom. Text taller than its box sticks out: a total
    // of 60 in a height of 40 starts at -10 centred, -20 at the bottom.
    float top = verticalAlign < 0    ? 0
                : verticalAlign == 0 ? std::round((boxHeight - total) * 0.5f)
                                     : boxHeight - total;
    std::vector<float> xs(lines.size());
    float minX = 0, maxX = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float w = lines[i].width;
        xs[i] = align < 0 ? 0 : align == 0 ? std::round((boxWidth - w) * 0.5f) : boxWidth - w;
        if (i == 0 || xs[i] < minX) minX = xs[i];
        if (i == 0 || xs[i] + w > maxX) maxX = xs[i] + w;
    }
    b.left = static_cast<int>(std::floor(minX)) - pad;
    b.top = static_cast<int>(std::floor(top)) - pad;
    // Blocks beyond kMaxSide lose their right and bottom parts, as put and box drop pixels outside
    // the mask.
    b.width = std::min(kMaxSide, static_cast<int>(std::ceil(maxX)) - b.left + pad);
    b.height = std::min(kMaxSide, static_cast<int>(std::ceil(top + total)) - b.top + pad);
    if (b.width <= 0 || b.height <= 0) return;
    // pixman needs rows of whole 32-bit words: a width of 13 gets a stride of 16.
    int stride = (b.width + 3) & ~3;
    b.fill.assign(static_cast<std::size_t>(stride) * b.height, 0);
    if (outline > 0) b.outline.assign(b.fill.size(), 0);

    bool marked = false;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float pen = xs[li] - static_cast<float>(b.left);
        int baseline = static_cast<int>(top + lineHeight * static_cast<float>(li) + ascender) - b.top;
        for (std::size_t i = lines[li].begin; i < lines[li].end; ++i) {
            std::uint32_t c = codepoints_[i];
            if (c == '\r') continue;
            int x = static_cast<int>(pen);
            if (!haveFont) {
                if (c != ' ' && c != '\t') {
                    // With no font, a hollow box stands on the baseline for each character but
                    // spaces, tabs and carriage returns: at 24 pixels, 13 wide, 16 high and 2
                    // thick.
                    int w = std::max(2, static_cast<int>(px * 0.55f)),
                        h = std::max(2, static_cast<int>(px * 0.7f));
                    int t = std::max(1, static_cast<int>(px / 12));
                    box(b.fill, stride, b.width, b.height, x + static_cast<int>(px * 0.07f), baseline - h, w,
                        h, t);
                    // The outline's frame starts outline / 64 further out and is twice that
                    // thicker, so it borders the fill's frame on its inner side as well.
                    if (outline > 0)
                        box(b.outline, stride, b.width, b.height,
                            x + static_cast<int>(px * 0.07f) - outline / 64, baseline - h - outline / 64,
                            w + 2 * (outline / 64), h + 2 * (outline / 64), t + 2 * (outline / 64));
                    marked = true;
                }
                pen += advanceOf(c);
                continue;
            }
            if (const FontSet::Glyph* g = fonts_.glyph(c, cjk, size, 0)) {
                if (g->width > 0) {
                    put(b.fill, stride, b.width, b.height, *g, x + g->left, baseline - g->top);
                    marked = true;
                }
                pen += std::round(g->advance);
            }
            // Uses x from before the pen moved, so the outline lands around its own fill glyph.
            if (outline > 0)
                if (const FontSet::Glyph* o = fonts_.glyph(c, cjk, size, outline))
                    if (o->width > 0)
                        put(b.outline, stride, b.width, b.height, *o, x + o->left, baseline - o->top);
        }
    }
    if (!marked) return;
    b.fillImage = wrapMask(b.fill, b.width, b.height, stride);
    if (outline > 0) b.outlineImage = wrapMask(b.outline, b.width, b.height, stride);
}

void TextRasterizer::endFrame() {
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        // A block last used in frame 10 outlives the sweep of frame 99 and goes in that of frame
        // 100.
        if (frame_ - it->second.used >= kKeepFrames) {
            releaseBlock(it->second);
            it = blocks_.erase(it);
        } else {
            ++it;
        }
    }
    // Advanced after the sweep, so blocks used in the frame now ending count as age 0.
    ++frame_;
}

}  // namespace e2d
