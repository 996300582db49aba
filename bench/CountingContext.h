#pragma once
// A render context that only counts the pictures it is asked to draw: what a node's own drawing
// costs, without the renderer's pixels.

#include <cstdint>
#include <string>

#include "engine/scene/RenderContext.h"

namespace bench {

class CountingContext : public e2d::RenderContext {
  public:
    long pictures = 0;
    void drawTexture(const e2d::Texture&, const e2d::Rect&, const e2d::Rect&, const e2d::Affine&,
                     e2d::Color3B, uint8_t) override {
        ++pictures;
    }
    void fillRect(const e2d::Rect&, const e2d::Affine&, e2d::Color4B) override {}
    void drawText(const std::string&, const e2d::Rect&, const e2d::Affine&, const TextStyle&,
                  uint8_t) override {}
    void pushClip(const e2d::Rect&, const e2d::Affine&) override {}
    void popClip() override {}
};

}  // namespace bench
