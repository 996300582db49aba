/*
 * Reads atlas files into named sprite frames held in one shared map. A file is taken in two
 * passes: the first collects the usable entries and the area they cover, the second loads the
 * texture, with that area as a fallback size, and creates the frames that fit it. Each map entry
 * carries the path of its atlas, which removal and the name queries go by. A path is noted as
 * loaded only at the very end, so a file that failed can be tried again.
 */
#include "engine/sprites/FrameCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/textures/AssetJson.h"
#include "engine/textures/TextureCache.h"

namespace e2d {

namespace {

struct FrameEntry {
    std::string name;
    Rect rect;
    Size original;
    Vec2 trim;
};

bool readFrame(const std::string& atlasPath, const std::string& name, const rapidjson::Value& v,
               FrameEntry& out) {
    Rect rect;
    // Written as "not greater than 0" so that a NaN size is refused too; a plain "<= 0" would let
    // it through.
    if (!AssetJson::rect(v, "rect", rect) || !(rect.size.width > 0) || !(rect.size.height > 0) ||
        rect.origin.x < 0 || rect.origin.y < 0) {
        logWarning("FrameCache: frame \"%s\" in \"%s\" has no usable rect; skipped", name.c_str(),
                   atlasPath.c_str());
        return false;
    }
    out.name = name;
    out.rect = rect;
    // Set before the optional pairs are read: an untrimmed frame is as large as its rect.
    out.original = rect.size;
    AssetJson::pair(v, "originalSize", out.original.width, out.original.height);
    AssetJson::pair(v, "trimOffset", out.trim.x, out.trim.y);
    return true;
}

}  // namespace

FrameCache& FrameCache::instance() {
    static FrameCache cache;
    // Registered again after each process end, which forgets its steps.
    if (!cache.registered_) {
        cache.registered_ = true;
        Lifetime::atProcessEnd([] {
            cache.clear();
            cache.registered_ = false;
        });
    }
    return cache;
}

FrameCache::FrameCache() = default;

FrameCache::~FrameCache() {
    clear();
}

bool FrameCache::addFramesFromFile(const std::string& atlasPath) {
    // To read a changed file again, its frames must be removed first.
    if (isFileLoaded(atlasPath)) return true;
    rapidjson::Document doc;
    if (!AssetJson::parseFile(atlasPath, doc, "FrameCache")) return false;
    std::string textureName;
    if (!AssetJson::string(doc, "texture", textureName) || textureName.empty()) {
        logError("FrameCache: \"%s\" names no texture", atlasPath.c_str());
        return false;
    }
    const rapidjson::Value* frames = AssetJson::member(doc, "frames");
    if (!frames || !frames->IsObject()) {
        logError("FrameCache: \"%s\" has no frames object", atlasPath.c_str());
        return false;
    }

    std::vector<FrameEntry> entries;
    Size bounds;
    for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        FrameEntry e;
        if (!readFrame(atlasPath, name, it->value, e)) continue;
        // Frames ending at 100 x 40 and 60 x 90 give bounds of 100 x 90.
        bounds.width = std::max(bounds.width, e.rect.maxX());
        bounds.height = std::max(bounds.height, e.rect.maxY());
        entries.push_back(e);
    }
    // Without the picture, a placeholder big enough for every frame stands in for it.
    Size placeholder = bounds;
    // A size given by the file takes precedence over the bounds.
    AssetJson::pair(doc, "textureSize", placeholder.width, placeholder.height);
    if (placeholder.width <= 0 || placeholder.height <= 0) placeholder = Size();

    // Rounded up, so that a frame ending at 100.5 still lies inside a placeholder 101 wide.
    Texture* texture =
        TextureCache::instance().load(AssetJson::besideFile(atlasPath, textureName),
                                      Size(std::ceil(placeholder.width), std::ceil(placeholder.height)));
    for (const FrameEntry& e : entries) {
        // Half a pixel of slack for fractional rects: in a texture 256 wide, an edge at 256.5
        // passes and one at 257 does not.
        if (e.rect.maxX() > texture->size().width + 0.5f || e.rect.maxY() > texture->size().height + 0.5f) {
            logWarning("FrameCache: frame \"%s\" in \"%s\" reaches outside its %dx%d texture; skipped",
                       e.name.c_str(), atlasPath.c_str(), texture->width(), texture->height());
            continue;
        }
        frames_[e.name] = Entry{SpriteFrame::create(texture, e.rect, e.original, e.trim), atlasPath};
    }
    // Noted even when every frame was skipped; adding the file again then returns true without
    // reading it.
    files_.insert(atlasPath);
    return true;
}

void FrameCache::removeFramesFromFile(const std::string& atlasPath) {
    // An empty path marks frames added one by one; without this return they would all match and be
    // erased.
    if (atlasPath.empty()) return;
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second.atlas == atlasPath)
            it = frames_.erase(it);
        else
            ++it;
    }
    files_.erase(atlasPath);
}

void FrameCache::addFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    frames_[name] = Entry{frame, std::string()};
}

void FrameCache::removeFrame(const std::string& name) {
    frames_.erase(name);
}

void FrameCache::clear() {
    // The frames are released when this local goes, after both containers are empty.
    auto old = std::move(frames_);
    frames_.clear();
    files_.clear();
}

SpriteFrame* FrameCache::frameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

std::vector<std::string> FrameCache::loadedFiles() const {
    return {files_.begin(), files_.end()};
}

std::vector<std::string> FrameCache::frameNames(const std::string& atlasPath) const {
    std::vector<std::string> out;
    for (const auto& [name, e] : frames_)
        if (e.atlas == atlasPath) out.push_back(name);
    return out;
}

std::string FrameCache::atlasOf(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? std::string() : it->second.atlas;
}

}  // namespace e2d
