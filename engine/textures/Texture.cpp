/*
 * Makes textures from ready pixels or around a pending decode, which the first look at the pixels
 * settles. create fits the buffer to the given size, while createDecoding leaves pixels_ empty and
 * keeps the job. finishDecoding takes the job's picture, or fills in a placeholder when the decode
 * fails or its size differs from the stored one.
 */
#include "engine/textures/Texture.h"

#include <atomic>

#include "engine/base/Log.h"
#include "engine/textures/PendingDecode.h"
#include "engine/textures/TextureLoader.h"

namespace e2d {

namespace {

std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> made{0};  // pictures may be made on a loading thread
    // Counting starts at 1, so the field's default of 0 is no finished texture's serial.
    return ++made;
}

}  // namespace

Texture* Texture::create(int width, int height, std::vector<uint8_t> rgba, const std::string& path) {
    // One negative side empties both, before the cast to size_t could make it a huge count.
    if (width < 0 || height < 0) width = height = 0;
    auto* t = new Texture();
    t->serial_ = nextSerial();
    t->width_ = width;
    t->height_ = height;
    // A 2x3 picture gets exactly 24 bytes: missing ones become transparent black, surplus ones are
    // cut.
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    t->pixels_ = std::move(rgba);
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture* Texture::createDecoding(int width, int height, std::shared_ptr<PendingDecode> decode,
                                 const std::string& path) {
    if (!decode) return create(width, height, {}, path);
    auto* t = new Texture();
    t->serial_ = nextSerial();
    t->width_ = width > 0 ? width : 0;
    t->height_ = height > 0 ? height : 0;
    t->decode_ = std::move(decode);
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture::~Texture() {
    if (decode_) decode_->cancel();
}

void Texture::finishDecoding() const {
    // Emptying decode_ first means later looks skip the job, whose picture can be taken only once.
    std::shared_ptr<PendingDecode> decode = std::move(decode_);
    decode_.reset();
    DecodedPicture picture;
    std::string why;
    const bool ok = decode->take(picture, why);
    if (ok && picture.width == width_ && picture.height == height_) {
        pixels_ = std::move(picture.rgba);
        return;
    }
    if (ok) why = "its pixels do not match its header's size";
    logError("Texture: %s is not a valid PNG (%s)", path_.c_str(), why.c_str());
    TextureLoader::notePlaceholder(path_);
    pixels_ = TextureLoader::placeholderPixels(path_, width_, height_);
    placeholder_ = true;
    label_ = TextureLoader::stem(path_);
}

}  // namespace e2d
