#pragma once
// A picture in memory: RGBA pixels, 8 bits a channel, straight (not premultiplied) alpha, rows top
// to bottom. Textures come from PNG files through the search paths; a file the asset pack does not
// hold yet becomes a placeholder (a clear colour from the file name, labelled with the file's stem)
// so every screen can be built, driven and drawn before its art exists.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace e2d {

class Texture : public Object {
  public:
    // Takes the pixels (width * height * 4 bytes).
    static Texture* create(int width, int height, std::vector<uint8_t> rgba, const std::string& path = "");
    int width() const { return width_; }
    int height() const { return height_; }
    // In design units: a copy drawn for dense screens has `scale` pixels a unit, so it lays out at
    // the size of its plain copy. Source rectangles (sprites, frames, atlas regions) are in units too.
    Size size() const {
        return Size(static_cast<float>(width_) / scale_, static_cast<float>(height_) / scale_);
    }
    float scale() const { return scale_; }
    void setScale(float pixelsPerUnit) { scale_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::string& path() const { return path_; }
    // Placeholders: the label the renderer writes on them (the file's stem).
    bool isPlaceholder() const { return placeholder_; }
    const std::string& label() const { return label_; }
    void markPlaceholder(const std::string& label) {
        placeholder_ = true;
        label_ = label;
    }
    // Drawn without smoothing when aliased.
    void setAliased(bool on) { aliased_ = on; }
    bool isAliased() const { return aliased_; }
    // Bumped whenever the pixels change, so a renderer can drop what it derived from them.
    unsigned version() const { return version_; }
    void touch() { ++version_; }
    // Never the same for two textures of one run, so what a renderer keeps for a texture is not
    // taken for one made later at its address.
    std::uint64_t serial() const { return serial_; }

  private:
    Texture() = default;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::string path_;
    std::string label_;
    bool placeholder_ = false;
    bool aliased_ = false;
    float scale_ = 1.0f;
    unsigned version_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace e2d
