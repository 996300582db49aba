#pragma once
// The text atlas that goes with a skeleton file: page pictures and the named regions packed on them
// (docs/asset-formats.md, "Skeletons"). Pictures are not loaded here; a page only knows its file
// (beside the atlas) and its size, which is what a missing picture's placeholder gets.

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace e2d {

class SkeletonAtlas : public Object {
  public:
    struct Page {
        std::string name;  // as written in the atlas
        std::string path;  // the picture's path beside the atlas file
        Size size;         // empty when the atlas gives none
    };
    struct Region {
        std::string name;
        int page = 0;
        // Where the picture lies in the page (pixels, origin top left); the size is the picture's
        // upright size even when it is packed turned.
        Vec2 position;
        Size size;
        int quarterTurns = 0;  // 0..3: packed turned this many quarter turns clockwise
        Size original;         // before whitespace was stripped
        Vec2 offset;           // the kept part's bottom-left corner inside the original
        // The rectangle the region covers in the page (width and height swapped when turned once or
        // three times).
        Rect pageRect() const;
    };

    // Null, with a log line, when the file is missing, empty or holds no page with a region.
    static SkeletonAtlas* createFromFile(const std::string& path);
    // The same from text; `path` names the atlas for the page paths and the log.
    static SkeletonAtlas* createFromText(const std::string& text, const std::string& path);

    const std::string& path() const { return path_; }
    const std::vector<Page>& pages() const { return pages_; }
    const std::vector<Region>& regions() const { return regions_; }
    const Region* findRegion(const std::string& name) const;  // the first one of that name

  private:
    SkeletonAtlas() = default;
    bool parse(const std::string& text);

    std::string path_;
    std::vector<Page> pages_;
    std::vector<Region> regions_;
};

}  // namespace e2d
