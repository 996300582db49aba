#pragma once
// What a node draws with. A renderer walks the running scene in drawing order and calls each
// visible node's draw() with its world transform (node space -> design space), its displayed
// opacity and colour; the node turns itself into these primitives. The renderer maps design space
// to device pixels with the view's fit. Implementations: the software renderer (engine/render).

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

namespace e2d {

class Texture;

class RenderContext {
  public:
    virtual ~RenderContext() = default;
    // A rectangle of the texture (in texture pixels, origin top left) drawn onto the node-space
    // rectangle dst through the world transform, tinted by colour, faded by opacity (0..255).
    virtual void drawTexture(const Texture& texture, const Rect& src, const Rect& dst, const Affine& world,
                             Color3B color, uint8_t opacity) = 0;
    // Pictures a node draws as one figure (an armature's bones, a skeleton's slots), in drawing
    // order. Each comes out as drawTexture draws it; a renderer may keep the figure composed and lay
    // it down whole while it would look the same (within rounding), which a looping movement's
    // frames do over and over.
    struct GroupPicture {
        const Texture* texture;
        Rect src, dst;
        Affine world;
        Color3B color;
        uint8_t opacity;
    };
    virtual void drawGroup(const GroupPicture* pictures, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const GroupPicture& p = pictures[i];
            drawTexture(*p.texture, p.src, p.dst, p.world, p.color, p.opacity);
        }
    }
    // A node-space rectangle filled with one colour.
    virtual void fillRect(const Rect& dst, const Affine& world, Color4B color) = 0;
    // Text laid out inside the node-space box (left/centre/right: align -1/0/1), at a font size in
    // design units, with an optional outline (outlineSize 0: none).
    struct TextStyle {
        float fontSize = 24;
        Color4B color{255, 255, 255, 255};
        Color4B outline{0, 0, 0, 0};
        float outlineSize = 0;
        int align = 0;
        int verticalAlign = 0;
        // Lines break at '\n' only, unless wrap is set: then also where a line would leave the box
        // (at a space when there is one).
        bool wrap = false;
    };
    virtual void drawText(const std::string& utf8, const Rect& box, const Affine& world,
                          const TextStyle& style, uint8_t opacity) = 0;
    // Clipping to a node-space rectangle, nested.
    virtual void pushClip(const Rect& rect, const Affine& world) = 0;
    virtual void popClip() = 0;
};

}  // namespace e2d
