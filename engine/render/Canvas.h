#pragma once
// The drawing primitives on a surface. Trees are drawn onto it with Node::visit(canvas), which
// walks them in drawing order and hands each node its world transform, displayed opacity and colour.
// Every primitive draws nothing at opacity 0.
//
// Compositing is pixman's: an affine transform per picture, bilinear filtering (nearest for aliased
// textures; upright pictures at their own size go through SpanBlitter, the compositor's OVER to the
// bit on wider loops), a cached premultiplied copy per texture (and per tint kept for a while, baked
// in) and the opacity as a mask, so one pass draws a picture. Other tints are multiplied in per pixel as the
// picture goes down (SpanBlitter upright, AffineBlitter turned), so any number of changing tints of a texture
// share its plain copy. Turned pictures go through AffineBlitter, several times faster than pixman's general
// path. A still picture drawn upright at another size comes from a copy the store keeps scaled (the same
// pixels, copied instead of filtered), and the frame's clear is left out under an opaque first picture; an
// opaque fill of the whole frame drawn first takes the clear's place, so a full-screen picture over it spares
// both.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/GroupCache.h"
#include "engine/render/SpanBlitter.h"
#include "engine/render/Surface.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/TextureStore.h"
#include "engine/scene/RenderContext.h"

union pixman_image;

namespace e2d {

class FontSet;

class Canvas : public RenderContext {
  public:
    explicit Canvas(FontSet& fonts);
    Canvas();  // with the process's fonts
    // Draws from another canvas's texture copies: the owner's frames age them, so end() leaves
    // them alone (and begin() the owner's budget).
    explicit Canvas(std::shared_ptr<TextureStore> borrowed);
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws onto the surface from now on; toPixels maps design space onto its pixels, and nothing is
    // drawn outside clip.
    void begin(Surface& surface, const Affine& toPixels, const PixelBox& clip);
    void begin(Surface& surface, const Affine& toPixels);  // the whole surface
    // The surface is cleared to this colour before the first primitive puts pixels down, except
    // where that one lays opaque pixels over all of its box: a full-screen background then spares
    // the clear. end() clears it when nothing was drawn. Call after begin().
    void clearFirst(Color4B color);
    // Closes open clips and ages the caches (one call a frame).
    void end();
    bool isDrawing() const { return surface_ != nullptr; }

    // RenderContext.
    void drawTexture(const Texture& texture, const Rect& src, const Rect& dst, const Affine& world,
                     Color3B color, std::uint8_t opacity) override;
    void fillRect(const Rect& dst, const Affine& world, Color4B color) override;
    void drawText(const std::string& utf8, const Rect& box, const Affine& world, const TextStyle& style,
                  std::uint8_t opacity) override;
    // A group is composed on a clear picture of its own and laid down as one (GroupCache); the
    // renderer's own canvas keeps the pictures of groups it sees again, a canvas drawing from
    // borrowed copies (a render target's) keeps none, so a photo has the screen's pixels.
    void drawGroup(const GroupPicture* pictures, std::size_t count) override;
    void pushClip(const Rect& rect, const Affine& world) override;
    void popClip() override;

    struct Stats {
        unsigned draws = 0;         // primitives that put pixels down
        unsigned culled = 0;        // primitives wholly outside the clip
        unsigned copies = 0;        // scaled pictures drawn from a copy kept scaled
        unsigned long cleared = 0;  // pixels cleared for clearFirst
    };
    const Stats& stats() const { return stats_; }
    TextureStore& textures() { return *textures_; }
    const std::shared_ptr<TextureStore>& sharedTextures() const { return textures_; }
    TextRasterizer& texts() { return texts_; }
    GroupCache& groups() { return groups_; }

  private:
    pixman_image* solid(std::uint32_t premultiplied);
    // The pixels whose centres fall inside the mapped rectangle: anywhere, and inside the clip.
    static PixelBox centresIn(const Rect& rect, const Affine& m);
    PixelBox deviceBox(const Rect& rect, const Affine& m) const;
    // Before pixels go down: the clear clearFirst asked for, but not under `covered`.
    void settle(const PixelBox& covered);
    // Draws `shape` (width x height pixels, mapped to the surface by m) as the source, or as the
    // mask over a solid `other` source; `other` is otherwise the mask (null: none).
    // Upright scaled shapes cover the pixels whose centres fall in `cover` (shape pixels; null: all).
    void composite(pixman_image* shape, bool shapeIsMask, pixman_image* other, const Affine& m, int width,
                   int height, bool smooth, int op, const Rect* cover = nullptr);
    // An upright scaled picture from the store's scaled copy; false when there is none (yet).
    // `modulate`: the tint is multiplied in as the picture goes down (no copy has it baked in).
    bool drawScaled(const Texture& texture, Color3B color, bool modulate, const PixelBox& sub,
                    const Affine& m, const Rect& cover, bool smooth, std::uint8_t opacity);
    // A turned picture through AffineBlitter.
    void drawTurned(pixman_image* img, const Affine& m, Color3B tint, std::uint8_t opacity, bool smooth);
    // An upright tinted picture, at its own size or scaled, through SpanBlitter.
    void drawUpright(pixman_image* img, const Affine& m, const Rect& cover, Color3B tint,
                     std::uint8_t opacity, bool smooth);
    // The group's pictures laid onto groupSurface_ (cleared, width x height) with the device's
    // corner at (x0, y0), as they would be laid onto the frame.
    void composeGroup(const GroupPicture* pictures, std::size_t count, int x0, int y0, int width, int height);
    void placeholderLabel(const Texture& texture, const Rect& dst, const Affine& world, Color3B color,
                          std::uint8_t opacity);

    std::shared_ptr<TextureStore> textures_;
    bool ownsTextures_ = true;
    TextRasterizer texts_;
    SpanBlitter spans_;
    GroupCache groups_;
    Surface groupSurface_;
    GroupCache::Key groupKey_;  // reused from group to group
    Surface* surface_ = nullptr;
    Affine toPixels_;
    PixelBox bounds_;
    PixelBox clip_;
    std::vector<PixelBox> clips_;
    std::unordered_map<std::uint32_t, pixman_image*> solids_;
    bool clearPending_ = false;
    bool clearIsFill_ = false;  // the pending clear is an opaque full-frame fill's
    std::uint32_t clearValue_ = 0;
    bool warnedPop_ = false;
    bool inLabel_ = false;
    Stats stats_;
};

}  // namespace e2d
