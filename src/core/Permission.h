#pragma once
// Item unlocks: a permanent unlock is a saved bool under the item's own key; a rewarded-video
// unlock lasts until the process ends. Also answers the saved ads switch.

#include <set>
#include <string>

class Permission {
  public:
    static Permission* getInstance();

    bool getItemPermission(const std::string& key) const;
    // Saved and flushed at once; nothing is written when it is unlocked already.
    void unlockItemPermission(const std::string& key);
    // Saved with the store's next flush: for a free item, which needs no saved unlock to be used,
    // so a list refreshing its entries does not flush once per entry.
    void markItemUnlocked(const std::string& key);
    bool isVideoUnlock(const std::string& key) const;
    void setVideoUnlock(const std::string& key);
    bool isEnableShowAd() const;

  private:
    Permission() = default;

    std::set<std::string> videoUnlocks_;
};
