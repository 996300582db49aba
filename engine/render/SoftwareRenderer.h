#pragma once
// The renderer on the CPU: pixman composites, FreeType draws the letters (see Canvas).

#include <memory>

#include "engine/render/Canvas.h"
#include "engine/render/Renderer.h"
#include "engine/render/Surface.h"

namespace e2d {

class SoftwareRenderer : public Renderer {
  public:
    SoftwareRenderer();

    // The texture copies of the last made of the renderers alive (null when none is): a render
    // target draws from the copies the screen already has instead of making its own.
    static std::shared_ptr<TextureStore> screenTextures();

    bool renderFrame() override;
    bool render(Node* root, const View* view) override;

    int width() const override { return frame_.width(); }
    int height() const override { return frame_.height(); }
    const std::uint32_t* pixels() const override { return frame_.data(); }
    Color4B pixel(int x, int y) const override { return frame_.pixel(x, y); }
    Image screenshot() const override { return frame_.toImage(); }

    // design space -> frame pixels of the last frame, and the design's box in the frame.
    const Affine& toPixels() const { return toPixels_; }
    const PixelBox& viewport() const { return viewport_; }
    const Canvas::Stats& stats() const { return canvas_.stats(); }
    Canvas& canvas() { return canvas_; }
    // Memory the renderer holds: the frame, the texture copies and the text masks.
    std::size_t bytes() const;

  private:
    Surface frame_;
    Canvas canvas_;
    Affine toPixels_;
    PixelBox viewport_;
    bool warnedSize_ = false;
};

}  // namespace e2d
