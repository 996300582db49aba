/*
 * Keeps animations alive under string keys in one shared map, with a reference to each until it is
 * replaced, removed or cleared, and has the map emptied at process end.
 */
#include "engine/sprites/AnimationCache.h"

#include "engine/base/Lifetime.h"

namespace e2d {

AnimationCache& AnimationCache::instance() {
    static AnimationCache cache;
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

AnimationCache::AnimationCache() = default;

AnimationCache::~AnimationCache() {
    clear();
}

void AnimationCache::add(Animation* animation, const std::string& key) {
    if (!animation) return;
    animations_[key] = animation;
}

Animation* AnimationCache::get(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::remove(const std::string& key) {
    animations_.erase(key);
}

void AnimationCache::clear() {
    // The references drop when this local goes, after the map is emptied, so code set off by their
    // release finds an empty cache.
    auto old = std::move(animations_);
    animations_.clear();
}

}  // namespace e2d
