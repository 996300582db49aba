#pragma once
// The picture a widget shows: where it came from and the texture it holds. Holding the texture
// is what keeps it in use for the texture cache's clean-up.

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/textures/Texture.h"

namespace e2d::ui {

// Where a picture path points.
constexpr int kPictureFile = 0;   // a file through the search paths
constexpr int kPictureFrame = 1;  // a sprite frame by name

class Picture {
  public:
    // Loads the picture; a file the asset pack lacks gives the cache's placeholder of
    // placeholderSize (empty: the cache's default). An empty path clears. who names the caller in
    // log lines. Returns whether a texture is held now.
    bool load(const std::string& path, int kind, Size placeholderSize, const char* who);
    void clear();

    const std::string& path() const { return path_; }
    int kind() const { return kind_; }
    Texture* texture() const { return texture_.get(); }
    bool empty() const { return !texture_; }
    Size size() const { return texture_ ? texture_->size() : Size(); }

  private:
    std::string path_;
    int kind_ = kPictureFile;
    Ref<Texture> texture_;
};

}  // namespace e2d::ui
