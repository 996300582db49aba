/*
 * Draws node trees into an offscreen surface and shows the result as a node. begin() opens a
 * canvas over the cleared surface, visit() draws a tree through it, and end() drops the canvas and
 * copies the pixels into the texture that draw() uses. Saving reads the surface, not the texture.
 * Whether the canvas exists is what tells visit() and end() that drawing is under way.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/RenderContext.h"
#include "engine/storage/Files.h"
#include "engine/textures/Texture.h"

namespace e2d {

RenderTarget* RenderTarget::create(int width, int height) {
    auto* t = new RenderTarget();
    if (!t->initWithSize(width, height)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool RenderTarget::initWithSize(int width, int height) {
    int w = std::clamp(width, 1, Surface::kMaxSide), h = std::clamp(height, 1, Surface::kMaxSide);
    if (w != width || h != height)
        logWarning("RenderTarget: %dx%d is out of range; made %dx%d", width, height, w, h);
    // Halving rounds down and stops at 1, so a refused 401x3 is tried as 200x1, then 100x1. The
    // texture and content size below take the accepted size.
    while (!surface_.resize(w, h)) {  // too many pixels in all: halve until it fits
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    surface_.clear(Color4B(0, 0, 0, 0));
    texture_ = Texture::create(w, h, std::vector<uint8_t>(), "");
    setContentSize(Size(static_cast<float>(w), static_cast<float>(h)));
    return true;
}

RenderTarget::~RenderTarget() {
    // A pending save holds a bare pointer to this target, so it must be cleared before the memory
    // goes.
    PictureSaver::instance().forget(this);
}

void RenderTarget::cleanup() {
    PictureSaver::instance().forget(this);
    Node::cleanup();
}

void RenderTarget::begin() {
    if (canvas_) logWarning("RenderTarget: begin() while drawing; started again");
    // The copies the screen has of the textures spare making them again; with no renderer, a store
    // of its own that goes at end().
    canvas_ = std::make_unique<Canvas>(SoftwareRenderer::screenTextures());
    surface_.clear(Color4B(0, 0, 0, 0));
    visited_.clear();
    roots_.clear();
    // Flips y, since surface rows run downwards: in a picture 100 high, y = 30 lands at 100 - 30 =
    // 70.
    canvas_->begin(surface_, Affine{1, 0, 0, -1, 0, static_cast<float>(surface_.height())});
}

void RenderTarget::record(Node* node) {
    // A hidden node ends the walk here, so its visible children are left out too.
    if (!node->isVisible()) return;
    visited_.push_back(node);
    const auto& kids = node->children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) record(kids[i]);
    for (; i < kids.size(); ++i) record(kids[i]);
}

void RenderTarget::visit(Node* node) {
    if (!node) return;
    if (!canvas_) {
        logWarning("RenderTarget: visit() outside begin() and end(); nothing drawn");
        return;
    }
    if (node == this) {
        logWarning("RenderTarget: a target cannot draw itself into itself; skipped");
        return;
    }
    // A hidden root is still listed here, though record() keeps it out of visited_.
    roots_.push_back(node);
    record(node);
    node->visit(*canvas_);
}

void RenderTarget::end() {
    if (!canvas_) {
        logWarning("RenderTarget: end() without begin(); ignored");
        return;
    }
    canvas_->end();
    canvas_.reset();
    Image image = surface_.toImage();
    auto& px = texture_->pixels();
    if (px.size() == image.pixels().size()) std::memcpy(px.data(), image.pixels().data(), px.size());
    texture_->touch();
}

bool RenderTarget::saveToFile(const std::string& relativeName, bool withAlpha, SaveDone done) {
    if (relativeName.empty()) {
        logWarning("RenderTarget: save without a file name; nothing saved");
        return false;
    }
    if (withAlpha) logWarning("RenderTarget: JPEG keeps no alpha; %s is saved without", relativeName.c_str());
    std::string full = Files::instance().writablePath() + relativeName;
    // The pixels are copied now, so a later begin() cannot change the photo. True means the save
    // was started, not that the file was written.
    PictureSaver::instance().save(this, full, surface_.toImage(), std::move(done));
    return true;
}

void RenderTarget::draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) {
    if (!texture_) return;
    Size s = contentSize();
    // Source in texture pixels, destination in content units: another content size stretches the
    // picture.
    Rect whole(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height()));
    ctx.drawTexture(*texture_, whole, Rect(0, 0, s.width, s.height), world, color, opacity);
}

}  // namespace e2d
