#pragma once
// Every texture the game shows, loaded once per path. The cache holds one reference to each; a
// texture nobody else holds (reference count 1) is what removeUnusedTextures() drops. A path the
// asset pack lacks, or a file that is not a readable PNG, gives a labelled placeholder instead.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/textures/Texture.h"

namespace e2d {

class TextureCache {
  public:
    static TextureCache& instance();

    // The texture for a path, loaded on first use. placeholderSize is the size a placeholder gets
    // when the file is missing (a layout's size); empty means 64x64.
    Texture* load(const std::string& path, Size placeholderSize = Size());
    Texture* find(const std::string& path) const;  // null when not loaded
    bool contains(const std::string& path) const;
    // Waits until every texture's pixels are decoded (what a screen's first frame would wait for).
    void waitForPictures();
    // Drops every texture only the cache still holds.
    void removeUnusedTextures();
    void remove(const std::string& path);
    std::size_t size() const { return textures_.size(); }
    // Path and number of users (reference count minus the cache's own), in path order.
    std::vector<std::pair<std::string, unsigned>> entries() const;
    void clear();

    ~TextureCache();

  private:
    TextureCache();
    bool registered_ = false;
    std::map<std::string, Texture*> textures_;
};

}  // namespace e2d
