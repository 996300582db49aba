/*
 * Maps each path to one texture and owns one reference to it, taken in load() and given back by
 * remove(), removeUnusedTextures() or clear(). The pointers handed out are borrowed, so a caller
 * that keeps one past the next clean-up must hold its own reference. The single instance lives on
 * after a process end, which empties it.
 */
#include "engine/textures/TextureCache.h"

#include "engine/base/Lifetime.h"
#include "engine/textures/TextureLoader.h"

namespace e2d {

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    // Registered again after each process end, which forgets its steps.
    if (!cache.registered_) {
        cache.registered_ = true;
        Lifetime::atProcessEnd([] {
            cache.clear();
            TextureLoader::forgetLoggedPlaceholders();
            cache.registered_ = false;
        });
    }
    return cache;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    clear();
}

Texture* TextureCache::load(const std::string& path, Size placeholderSize) {
    auto it = textures_.find(path);
    // A hit ignores placeholderSize: the first load of a path settles the size.
    if (it != textures_.end()) return it->second;
    Texture* t = TextureLoader::load(path, placeholderSize);
    t->retain();  // the cache's reference; create() left one in the autorelease pool
    textures_.emplace(path, t);
    return t;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second;
}

bool TextureCache::contains(const std::string& path) const {
    return textures_.count(path) != 0;
}

void TextureCache::waitForPictures() {
    for (auto& entry : textures_)
        if (entry.second->isDecoding()) entry.second->pixels();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() <= 1) {
            it->second->release();
            // erase() gives the next entry, so the iterator is stepped by hand only past a kept
            // one.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::remove(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) return;
    it->second->release();
    textures_.erase(it);
}

std::vector<std::pair<std::string, unsigned>> TextureCache::entries() const {
    std::vector<std::pair<std::string, unsigned>> out;
    out.reserve(textures_.size());
    // A texture loaded this frame shows one user until the pool drains: count 2, less the cache's
    // 1.
    for (const auto& [path, t] : textures_) out.emplace_back(path, t->referenceCount() - 1);
    return out;
}

void TextureCache::clear() {
    // Emptied before the first release, so code run by a release would find no dying pointers in
    // the map.
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& [path, t] : all) t->release();
}

}  // namespace e2d
