/*
 * Runs Permission against a store file of its own and checks which unlocks reach the disk, which
 * live only in memory and which are refused. Each test opens the store first, then goes through
 * Permission::getInstance(), and compares the answers with what Store::readDisk finds in the file.
 * The store and the Permission instance are shared process state, so the fixture ends the process
 * after each test, and restart() does the same in the middle of one.
 */
#include "core/Permission.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Lifetime.h"
#include "engine/storage/Store.h"

namespace {

class PermissionTest : public ::testing::Test {
  protected:
    // One file per test: ctest runs the tests of a program side by side.
    std::string path_ = std::string(E2D_TEST_BINARY_DIR) + "/permission_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".store";

    // Removes a file that an earlier, aborted run may have left, since old unlocks in it would
    // make the "locked" checks fail. This has to come before open.
    void SetUp() override {
        std::remove(path_.c_str());
        e2d::Store::open(path_);
    }
    void TearDown() override {
        e2d::Lifetime::endProcess();
        std::remove(path_.c_str());
    }
    // What is still unlocked after this must have come from the file. Permission pointers taken
    // before the call belong to the ended process, so callers fetch the instance again.
    void restart() {
        e2d::Lifetime::endProcess();
        e2d::Store::open(path_);
    }
};

TEST_F(PermissionTest, AKeyNeverWrittenIsLocked) {
    Permission* p = Permission::getInstance();
    EXPECT_FALSE(p->getItemPermission("Props_gun_turbo"));
    EXPECT_FALSE(p->isVideoUnlock("Props_gun_turbo"));
    EXPECT_FALSE(p->isEnableShowAd());
}

TEST_F(PermissionTest, PermanentUnlocksAreOnDiskAtOnceAndSurviveARestart) {
    Permission::getInstance()->unlockItemPermission("Deco_tyre_star");
    EXPECT_EQ(e2d::Store::readDisk(path_)["Deco_tyre_star"], "bool:true");
    e2d::Store::kill();  // killed right after the call
    restart();
    EXPECT_TRUE(Permission::getInstance()->getItemPermission("Deco_tyre_star"));
    // Keys match whole and by case: neither the shorter "Deco_tyre" nor the lower-case spelling is
    // opened by the unlock of "Deco_tyre_star".
    EXPECT_FALSE(Permission::getInstance()->getItemPermission("Deco_tyre"));
    EXPECT_FALSE(Permission::getInstance()->getItemPermission("deco_tyre_star"));
}

TEST_F(PermissionTest, OnlyAChangedUnlockIsWrittenAndFlushed) {
    e2d::Store& store = e2d::Store::instance();
    Permission::getInstance()->unlockItemPermission("Deco_tyre_star");
    // Both counts are taken after the first unlock, so any difference below could come only from
    // the two repeated calls.
    const unsigned flushes = store.flushCount();
    const std::size_t writes = store.journal().size();
    Permission::getInstance()->unlockItemPermission("Deco_tyre_star");
    Permission::getInstance()->markItemUnlocked("Deco_tyre_star");
    EXPECT_EQ(store.flushCount(), flushes);
    EXPECT_EQ(store.journal().size(), writes);

    // A free item's unlock is kept, and reaches the disk with the next flush.
    Permission::getInstance()->markItemUnlocked("Props_rag");
    EXPECT_TRUE(Permission::getInstance()->getItemPermission("Props_rag"));
    EXPECT_EQ(store.flushCount(), flushes);
    EXPECT_EQ(e2d::Store::readDisk(path_).count("Props_rag"), 0u);
    store.flush();
    EXPECT_EQ(e2d::Store::readDisk(path_)["Props_rag"], "bool:true");
}

TEST_F(PermissionTest, VideoUnlocksLastUntilTheProcessEnds) {
    Permission* p = Permission::getInstance();
    p->setVideoUnlock("Props_gun_turbo");
    // The second call for the same key must neither fail nor toggle the unlock back.
    p->setVideoUnlock("Props_gun_turbo");
    EXPECT_TRUE(p->isVideoUnlock("Props_gun_turbo"));
    EXPECT_FALSE(p->getItemPermission("Props_gun_turbo"));  // not saved
    EXPECT_EQ(e2d::Store::readDisk(path_).count("Props_gun_turbo"), 0u);
    restart();
    EXPECT_FALSE(Permission::getInstance()->isVideoUnlock("Props_gun_turbo"));
}

TEST_F(PermissionTest, AnEmptyKeyUnlocksNothing) {
    // Items without a key would otherwise all share the one empty key.
    Permission* p = Permission::getInstance();
    p->unlockItemPermission("");
    p->setVideoUnlock("");
    EXPECT_FALSE(p->getItemPermission(""));
    EXPECT_FALSE(p->isVideoUnlock(""));
    EXPECT_FALSE(e2d::Store::instance().has(""));
}

TEST_F(PermissionTest, AdsSwitchReadsTheStoredSetting) {
    e2d::Store::instance().setBool("Enum_SaveID_IsShowAd", true);
    EXPECT_TRUE(Permission::getInstance()->isEnableShowAd());
    // The same instance has to answer false now, so the setting is looked up at each call; a value
    // kept from the first read would fail here.
    e2d::Store::instance().setBool("Enum_SaveID_IsShowAd", false);
    EXPECT_FALSE(Permission::getInstance()->isEnableShowAd());
}

}  // namespace
