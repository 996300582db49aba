#pragma once
// A picture in memory: RGBA pixels, 8 bits a channel, straight (not premultiplied) alpha, rows top
// to bottom. Textures come from PNG files through the search paths; a file the asset pack does not
// hold yet becomes a placeholder (a clear colour from the file name, labelled with the file's stem)
// so every screen can be built, driven and drawn before its art exists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace e2d {

class PendingDecode;

class Texture : public Object {
  public:
    // Takes the pixels (width * height * 4 bytes).
    static Texture* create(int width, int height, std::vector<uint8_t> rgba, const std::string& path = "");
    // A picture whose pixels are still being decoded off the main thread. Its size is the header's,
    // so a screen can be laid out with it at once; the first look at its pixels (or at whether it is
    // a placeholder) waits for the decode. Pixels that prove unreadable become the placeholder.
    static Texture* createDecoding(int width, int height, std::shared_ptr<PendingDecode> decode,
                                   const std::string& path);
    ~Texture() override;
    int width() const { return width_; }
    int height() const { return height_; }
    // In design units: a copy drawn for dense screens has `scale` pixels a unit, so it lays out at
    // the size of its plain copy. Source rectangles (sprites, frames, atlas regions) are in units too.
    Size size() const {
        return Size(static_cast<float>(width_) / scale_, static_cast<float>(height_) / scale_);
    }
    float scale() const { return scale_; }
    void setScale(float pixelsPerUnit) { scale_ = pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f; }
    const std::vector<uint8_t>& pixels() const {
        settle();
        return pixels_;
    }
    std::vector<uint8_t>& pixels() {
        settle();
        return pixels_;
    }
    // True until the pixels have been asked for; whether the decode itself is over says PendingDecode.
    bool isDecoding() const { return decode_ != nullptr; }
    const std::string& path() const { return path_; }
    // Placeholders: the label the renderer writes on them (the file's stem).
    bool isPlaceholder() const {
        settle();
        return placeholder_;
    }
    const std::string& label() const {
        settle();
        return label_;
    }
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
    void settle() const {
        if (decode_) finishDecoding();
    }
    void finishDecoding() const;

    int width_ = 0, height_ = 0;
    // Filled in by the first look when a decode is pending; nothing else changes them then.
    mutable std::shared_ptr<PendingDecode> decode_;
    mutable std::vector<uint8_t> pixels_;
    std::string path_;
    mutable std::string label_;
    mutable bool placeholder_ = false;
    bool aliased_ = false;
    float scale_ = 1.0f;
    unsigned version_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace e2d
