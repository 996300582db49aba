#pragma once
// Turns a path into a texture: the PNG file found through the search paths, or a placeholder when
// the file is missing or unreadable. The cache is the usual way in; this is what it calls.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/textures/PngDecoder.h"
#include "engine/textures/Texture.h"

namespace e2d {

class TextureLoader {
  public:
    // Largest side a placeholder or a decoded picture may have.
    static constexpr int kMaxSide = PngDecoder::kMaxSide;
    static constexpr int kDefaultSide = 64;

    // Never null: a missing or broken file gives a placeholder (autoreleased, like create()).
    // On a dense screen the pack's double-size copy ("x@2x.png" beside "x.png") is taken when it
    // is there, with a scale of 2 so it lays out at the plain copy's size.
    static Texture* load(const std::string& path, Size placeholderSize = Size());
    // Above this many device pixels a design unit, a plain copy would be blown up past the point
    // where it looks soft, so the double-size copy is wanted.
    static constexpr float kDenseAbove = 1.5f;
    // 2 when the engine's view maps a unit to more than kDenseAbove pixels, else 1.
    static int wantedScale();
    // "imgs/a/b.png" -> "imgs/a/b@2x.png".
    static std::string denseName(const std::string& path);
    // PNG bytes to a texture; null (with a log line naming the path and why) when the header or the
    // file's chunks are refused. The pixels are decoded on the worker pool meanwhile (Texture).
    static Texture* decodePng(std::vector<unsigned char> bytes, const std::string& path);
    // A solid picture in the path's own colour, labelled with the file's stem.
    static Texture* placeholder(const std::string& path, Size size = Size());
    // Its pixels at a size already clamped (what a picture whose data proves bad is shown as).
    static std::vector<uint8_t> placeholderPixels(const std::string& path, int width, int height);
    static Color3B placeholderColor(const std::string& path);
    static std::string stem(const std::string& path);
    // The pixel size a placeholder gets for a requested size (empty: the default; clamped, logged).
    static void placeholderDimensions(const std::string& path, Size requested, int& width, int& height);
    // Placeholder paths are noted (a warning) once per process; a simulated restart starts over.
    static void notePlaceholder(const std::string& path);
    static void forgetLoggedPlaceholders();
};

}  // namespace e2d
