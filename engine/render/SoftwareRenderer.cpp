/*
 * Renders a node tree into a framebuffer in memory and lets other canvases share its texture
 * copies. Each render sizes the frame, works out the map from design points to pixels, then clears
 * and draws through the canvas. A size out of range returns before any of that changes. The stores
 * are listed by weak pointers, so the list keeps none of them alive.
 */
#include "engine/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"

namespace e2d {

namespace {
// Every renderer's store, oldest first; a renderer's going leaves the one made before it.
std::vector<std::weak_ptr<TextureStore>>& screenStores() {
    static std::vector<std::weak_ptr<TextureStore>> stores;
    return stores;
}
}  // namespace

SoftwareRenderer::SoftwareRenderer() {
    auto gone = [](const std::weak_ptr<TextureStore>& w) { return w.expired(); };
    auto& stores = screenStores();
    // Expired entries can sit in the middle of the list, where screenTextures() does not reach
    // while a newer store lives.
    stores.erase(std::remove_if(stores.begin(), stores.end(), gone), stores.end());
    stores.push_back(canvas_.sharedTextures());
}

std::shared_ptr<TextureStore> SoftwareRenderer::screenTextures() {
    auto& stores = screenStores();
    while (!stores.empty()) {
        if (auto store = stores.back().lock()) return store;
        stores.pop_back();
    }
    return nullptr;
}

std::unique_ptr<Renderer> Renderer::createSoftware() {
    return std::make_unique<SoftwareRenderer>();
}

bool SoftwareRenderer::renderFrame() {
    Engine& engine = Engine::instance();
    return render(engine.runningScene(), engine.view());
}

bool SoftwareRenderer::render(Node* root, const View* view) {
    Size frame = view ? view->frameSize() : Engine::instance().deviceFrameSize();
    float fw = std::round(frame.width), fh = std::round(frame.height);
    // Tested before the cast, as converting NaN or a value too large for int is undefined. A width
    // of 0.4 rounds to 0 and is refused.
    int w = std::isfinite(fw) && fw >= 1 && fw <= 1e6f ? static_cast<int>(fw) : 0;
    int h = std::isfinite(fh) && fh >= 1 && fh <= 1e6f ? static_cast<int>(fh) : 0;
    if (w <= 0 || h <= 0) {
        if (!warnedSize_)
            log("Renderer: a frame of %gx%g pixels cannot be drawn; nothing drawn", frame.width,
                frame.height);
        warnedSize_ = true;
        return false;
    }
    if (!frame_.resize(w, h)) return false;
    warnedSize_ = false;

    if (view) {
        float s = view->scaleX(), t = view->scaleY();
        Rect vp = view->viewport();
        float designH = view->designSize().height;
        // Turns y over: with designH 320, t 2 and a viewport top of 40, y = 0 maps to 40 + 640 =
        // 680 and y = 320 to 40.
        toPixels_ = Affine{s, 0, 0, -t, vp.minX(), vp.minY() + designH * t};
        viewport_ =
            PixelBox{static_cast<int>(std::lround(vp.minX())), static_cast<int>(std::lround(vp.minY())),
                     static_cast<int>(std::lround(vp.maxX())), static_cast<int>(std::lround(vp.maxY()))};
    } else {
        toPixels_ = Affine{1, 0, 0, -1, 0, static_cast<float>(h)};
        viewport_ = PixelBox{0, 0, w, h};
    }

    canvas_.begin(frame_, toPixels_, viewport_);
    canvas_.clearFirst(Color4B(0, 0, 0, 255));
    if (root) root->visit(canvas_);
    canvas_.end();
    return true;
}

std::size_t SoftwareRenderer::bytes() const {
    // Widening the first operand makes the whole product a size_t, so it cannot overflow int.
    return static_cast<std::size_t>(frame_.width()) * frame_.height() * 4 +
           const_cast<Canvas&>(canvas_).textures().bytes() + const_cast<Canvas&>(canvas_).groups().bytes();
}

}  // namespace e2d
