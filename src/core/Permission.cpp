#include "core/Permission.h"

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/Store.h"

namespace {
Permission* g_instance = nullptr;
}  // namespace

Permission* Permission::getInstance() {
    if (!g_instance) {
        g_instance = new Permission();
        e2d::Lifetime::atProcessEnd([] {
            Permission* inst = g_instance;
            g_instance = nullptr;
            delete inst;
        });
    }
    return g_instance;
}

bool Permission::getItemPermission(const std::string& key) const {
    if (key.empty()) return false;
    return e2d::Store::instance().getBool(key, false);
}

void Permission::unlockItemPermission(const std::string& key) {
    // Every record without a key would share the one empty key: unlocking one would unlock them all.
    if (key.empty()) {
        e2d::log("Permission: unlock of an item without a key skipped");
        return;
    }
    e2d::Store& store = e2d::Store::instance();
    // Already unlocked for good: nothing changes, so nothing is written (a flush is an fsync).
    if (store.getBool(key, false)) return;
    store.setBool(key, true);
    store.flush();
}

void Permission::markItemUnlocked(const std::string& key) {
    if (key.empty()) return;
    e2d::Store& store = e2d::Store::instance();
    if (!store.getBool(key, false)) store.setBool(key, true);
}

bool Permission::isVideoUnlock(const std::string& key) const {
    return videoUnlocks_.count(key) > 0;
}

void Permission::setVideoUnlock(const std::string& key) {
    if (key.empty()) {
        e2d::log("Permission: video unlock of an item without a key skipped");
        return;
    }
    videoUnlocks_.insert(key);
}

bool Permission::isEnableShowAd() const {
    return e2d::Store::instance().getBool("Enum_SaveID_IsShowAd", false);
}
