#include "engine/ui/Picture.h"

#include "engine/base/Log.h"
#include "engine/textures/TextureCache.h"

namespace e2d::ui {

bool Picture::load(const std::string& path, int kind, Size placeholderSize, const char* who) {
    path_ = path;
    kind_ = kind;
    texture_.reset();
    if (path.empty()) return false;
    if (kind != kPictureFile) {
        // Sprite frames need the frame cache, which this engine layer does not have yet.
        log("%s: picture kind %d is unsupported (%s); nothing shown", who, kind, path.c_str());
        return false;
    }
    texture_ = TextureCache::instance().load(path, placeholderSize);
    if (!texture_) log("%s: no texture for %s", who, path.c_str());
    return !empty();
}

void Picture::clear() {
    path_.clear();
    kind_ = kPictureFile;
    texture_.reset();
}

}  // namespace e2d::ui
