#pragma once
// Item unlocks: a permanent unlock is a saved bool under the item's own key; a rewarded-video
// unlock lasts until the process ends. Also answers the saved ads switch.

#include <set>
#include <string>

class Permission {
  public:
    static Permission* getInstance();

    bool getItemPermission(const std::string& key) const;
    // Saved and flushed at once.
    void unlockItemPermission(const std::string& key);
    bool isVideoUnlock(const std::string& key) const;
    void setVideoUnlock(const std::string& key);
    bool isEnableShowAd() const;

  private:
    Permission() = default;

    std::set<std::string> videoUnlocks_;
};
