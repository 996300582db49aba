/*
 * Lets a test read back a node's drawing: textured quads are kept in call order, fills are only
 * counted, and text and clips are ignored.
 */
#pragma once
// A drawing context that writes down what nodes ask it to draw.

#include <string>
#include <vector>

#include "engine/scene/RenderContext.h"
#include "engine/textures/Texture.h"

namespace sprites_test {

class RecordingContext : public e2d::RenderContext {
  public:
    struct Quad {
        // Not owned, so compare or read it only while the texture is alive.
        const e2d::Texture* texture;
        e2d::Rect src, dst;
        e2d::Color3B color;
        uint8_t opacity;
    };
    // The world transform is dropped; dst stays in node space as the node passed it.
    void drawTexture(const e2d::Texture& texture, const e2d::Rect& src, const e2d::Rect& dst,
                     const e2d::Affine&, e2d::Color3B color, uint8_t opacity) override {
        quads.push_back({&texture, src, dst, color, opacity});
    }
    void fillRect(const e2d::Rect&, const e2d::Affine&, e2d::Color4B) override { ++fills; }
    void drawText(const std::string&, const e2d::Rect&, const e2d::Affine&, const TextStyle&,
                  uint8_t) override {}
    void pushClip(const e2d::Rect&, const e2d::Affine&) override {}
    void popClip() override {}

    std::vector<Quad> quads;
    int fills = 0;
};

}  // namespace sprites_test
