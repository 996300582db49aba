#pragma once
// What draws the game: the running scene into a framebuffer of the view's frame size in device
// pixels, with the design resolution's show-all fit and black borders. The software renderer is
// the one there is; a GPU backend would sit behind the same interface.

#include <cstdint>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/render/Image.h"

namespace e2d {

class Node;
class View;

class Renderer {
  public:
    virtual ~Renderer() = default;

    // The engine's running scene under the engine's view (no view: design points are pixels of the
    // device frame). False, with a log line, when the frame cannot be drawn; the last frame stays.
    virtual bool renderFrame() = 0;
    // Any tree under a view (null: as above), for tests and tools.
    virtual bool render(Node* root, const View* view) = 0;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // The frame as 0xAARRGGBB words, rows top to bottom, every pixel opaque: what a window shows.
    virtual const std::uint32_t* pixels() const = 0;
    virtual Color4B pixel(int x, int y) const = 0;
    virtual Image screenshot() const = 0;

    static std::unique_ptr<Renderer> createSoftware();
};

}  // namespace e2d
