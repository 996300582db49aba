#pragma once
// Frame animations kept under keys, so a screen builds them once and any node can play them.

#include <map>
#include <string>

#include "engine/base/Object.h"
#include "engine/sprites/Animation.h"

namespace e2d {

class AnimationCache {
  public:
    static AnimationCache& instance();

    // A second animation under the same key replaces the first; null is ignored.
    void add(Animation* animation, const std::string& key);
    Animation* get(const std::string& key) const;  // null when absent
    void remove(const std::string& key);
    bool contains(const std::string& key) const { return animations_.count(key) != 0; }
    std::size_t size() const { return animations_.size(); }
    void clear();

    ~AnimationCache();

  private:
    AnimationCache();
    bool registered_ = false;
    std::map<std::string, Ref<Animation>> animations_;
};

}  // namespace e2d
