/*
 * Draws a rectangle of a texture at the node's content size as a grid of three by three parts:
 * corners keep their size while they fit, edges stretch one way and the centre both ways. Creation
 * settles the source rectangle first, then the cap insets measured inside it, then the content
 * size. parts() works out the nine source and destination pairs from these on each draw, so a
 * resized node needs no further call. Source rows run from the top down, destination heights from
 * the bottom up.
 */
#include "engine/sprites/NineSlice.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/RenderContext.h"
#include "engine/textures/TextureCache.h"

namespace e2d {

namespace {

// Destination lengths of the three parts of one side: caps as they are when they fit, shrunk
// together when they do not.
void spread(float length, float lead, float tail, float out[3]) {
    length = std::max(0.0f, length);
    float caps = lead + tail;
    if (length >= caps) {
        out[0] = lead;
        out[1] = length - caps;
        out[2] = tail;
    } else {
        // A length of 30 for caps of 20 and 40 gives a factor of 0.5: caps of 10 and 20, and no
        // middle.
        float f = caps > 0 ? length / caps : 0;
        out[0] = lead * f;
        out[1] = 0;
        out[2] = tail * f;
    }
}

}  // namespace

NineSlice* NineSlice::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    if (file.empty()) {
        logWarning("NineSlice: no picture file given");
        return nullptr;
    }
    return createWithTexture(TextureCache::instance().load(file), rect, capInsets);
}

NineSlice* NineSlice::createWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets) {
    auto* n = new NineSlice();
    if (!n->initWithTexture(texture, rect, capInsets)) {
        n->release();
        return nullptr;
    }
    n->autorelease();
    return n;
}

bool NineSlice::initWithTexture(Texture* texture, const Rect& rect, const Rect& capInsets) {
    if (!texture) return false;
    texture_ = texture;
    const Rect whole(Vec2(), texture->size());
    // A rectangle without area stands for the whole picture.
    rect_ = rect.size.width > 0 && rect.size.height > 0 ? rect : whole;
    if (rect_.minX() < 0 || rect_.minY() < 0 || rect_.maxX() > whole.maxX() || rect_.maxY() > whole.maxY()) {
        logWarning("NineSlice: rectangle outside its %dx%d picture \"%s\"; the whole picture is used",
                   texture->width(), texture->height(), texture->path().c_str());
        rect_ = whole;
    }
    setAnchor(Vec2(0.5f, 0.5f));
    // Must follow the choice of rect_, since the insets are cut to its size.
    setCapInsets(capInsets);
    setContentSize(rect_.size);
    return true;
}

void NineSlice::setCapInsets(const Rect& insets) {
    const float w = rect_.size.width, h = rect_.size.height;
    // Nothing given means equal thirds: a 90 x 60 picture gets the centre (30, 20, 30, 20).
    if (insets.size.width <= 0 && insets.size.height <= 0 && insets.origin == Vec2()) {
        insets_ = Rect(w / 3, h / 3, w / 3, h / 3);
        return;
    }
    // Keep the centre inside the picture; a centre reaching past an edge is cut at it.
    float x = std::clamp(insets.origin.x, 0.0f, w);
    float y = std::clamp(insets.origin.y, 0.0f, h);
    float cw = std::clamp(insets.size.width, 0.0f, w - x);
    float ch = std::clamp(insets.size.height, 0.0f, h - y);
    Rect used(x, y, cw, ch);
    if (!(used == insets))
        logWarning(
            "NineSlice: centre (%g, %g, %g, %g) does not fit the %gx%g picture; (%g, %g, %g, %g) is used",
            static_cast<double>(insets.origin.x), static_cast<double>(insets.origin.y),
            static_cast<double>(insets.size.width), static_cast<double>(insets.size.height),
            static_cast<double>(w), static_cast<double>(h), static_cast<double>(x), static_cast<double>(y),
            static_cast<double>(cw), static_cast<double>(ch));
    insets_ = used;
}

std::array<NineSlice::Part, 9> NineSlice::parts() const {
    // Source columns and rows inside the picture rectangle (rows counted from its top).
    const float sx[3] = {insets_.minX(), insets_.size.width, rect_.size.width - insets_.maxX()};
    const float sy[3] = {insets_.minY(), insets_.size.height, rect_.size.height - insets_.maxY()};
    float dx[3], dy[3];
    spread(contentSize().width, sx[0], sx[2], dx);
    spread(contentSize().height, sy[0], sy[2], dy);

    std::array<Part, 9> out;
    float srcY = rect_.minY();
    // Starts at the upper edge, and each row takes off its height before it is placed. Rows of 20,
    // 50 and 30 in a height of 100 get their lower edges at 80, 30 and 0.
    float dstTop = dy[0] + dy[1] + dy[2];
    for (int row = 0; row < 3; ++row) {
        float srcX = rect_.minX();
        float dstX = 0;
        dstTop -= dy[row];
        for (int col = 0; col < 3; ++col) {
            Part& p = out[static_cast<std::size_t>(row * 3 + col)];
            p.src = Rect(srcX, srcY, sx[col], sy[row]);
            p.dst = Rect(dstX, dstTop, dx[col], dy[row]);
            srcX += sx[col];
            dstX += dx[col];
        }
        srcY += sy[row];
    }
    return out;
}

void NineSlice::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    if (!texture_) return;
    for (const Part& p : parts()) {
        // Shrunken caps leave a middle without length, and a centre of zero width has no source to
        // stretch, so the gap between its caps stays undrawn.
        if (p.src.size.width <= 0 || p.src.size.height <= 0 || p.dst.size.width <= 0 ||
            p.dst.size.height <= 0)
            continue;
        ctx.drawTexture(*texture_, p.src, p.dst, world, color, opacity);
    }
}

}  // namespace e2d
