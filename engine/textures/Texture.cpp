#include "engine/textures/Texture.h"

#include <atomic>

namespace e2d {

Texture* Texture::create(int width, int height, std::vector<uint8_t> rgba, const std::string& path) {
    if (width < 0 || height < 0) width = height = 0;
    static std::atomic<std::uint64_t> made{0};  // pictures may be made on a loading thread
    auto* t = new Texture();
    t->serial_ = ++made;
    t->width_ = width;
    t->height_ = height;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    t->pixels_ = std::move(rgba);
    t->path_ = path;
    t->autorelease();
    return t;
}

}  // namespace e2d
