/*
 * Checks how SaveManage maps numbered slots to store keys, writes them to disk at once and falls
 * back to the caller's default. Each test has a temporary folder with its own settings file,
 * opened before SaveManage is first used. Results are read back through SaveManage, from the file
 * itself with Store::readDisk, or from the store's flush count. Numbers that are no slot must
 * leave all of that untouched.
 */
#include "core/SaveManage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/Store.h"

namespace {

class SaveManageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the folder's name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/savemanage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/settings.store";
        e2d::Store::open(path_);
        // Log lines of earlier tests would otherwise satisfy the search for a message.
        e2d::LogCapture::clear();
    }
    void TearDown() override {
        e2d::Store::kill();
        e2d::Lifetime::endProcess();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
    std::string path_;
};

TEST_F(SaveManageTest, EverySlotsKeyIsItsName) {
    const char* const names[] = {
        "SAVE_ID_BOOL_IS_SOUND_ON",
        "SAVE_ID_BOOL_IS_FIRST_INSTALL",
        "SAVE_ID_INT_COIN",
        "SAVE_ID_BOOL_IS_OVER_CAR_CONTROL",
        "SAVE_ID_INT_FREE_EGG_LAST_TIME",
        "SAVE_ID_BOOL_IS_BUY_DAY_EGG",
        "SAVE_ID_INT_DAY_EGG_GET_TIME",
        "SAVE_ID_BOOL_IS_FIRST_GET_FREE_EGG",
        "SAVE_ID_BOOL_IS_GIFT_VIDEO",
        "SAVE_ID_BOOL_IS_FIRST_GUID",
        "SAVE_ID_BOOL_IS_MODULE_GUID1",
        "SAVE_ID_BOOL_IS_MODULE_GUID2",
        "SAVE_ID_BOOL_IS_MODULE_GUID3",
        "SAVE_ID_BOOL_IS_MODULE_GUID4",
        "SAVE_ID_BOOL_IS_MODULE_GUID5",
        "SAVE_ID_BOOL_IS_MODULE_GUID6",
    };
    // Slots count from 1 and the array from 0, so slot 3 is compared with names[2],
    // "SAVE_ID_INT_COIN". A slot added or moved in the enum needs the same change in the array,
    // because the name is the key under which existing saves are found.
    for (int id = 1; id <= 16; ++id) {
        EXPECT_EQ(SaveMapping::getSaveKey(static_cast<SAVE_ID>(id)), names[id - 1]) << "slot " << id;
    }
    EXPECT_EQ(SaveMapping::getSaveKey(SAVE_ID_INT_COIN), "SAVE_ID_INT_COIN");
}

TEST_F(SaveManageTest, SettersFlushAtOnceSoAKillKeepsThem) {
    SaveManage* save = SaveManage::getInstance();
    save->setIntSave(SAVE_ID_INT_COIN, 1250);
    EXPECT_EQ(e2d::Store::instance().flushCount(), 1u);
    save->setBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, true);
    // Two setter calls, two flushes: no setter waits for a later one to write its value.
    EXPECT_EQ(e2d::Store::instance().flushCount(), 2u);

    // The test itself never flushes, so the values read after reopening can only have been written
    // by the setters.
    e2d::Store::kill();
    e2d::Lifetime::endProcess();
    e2d::Store::open(path_);
    save = SaveManage::getInstance();
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_COIN, 0), 1250);
    EXPECT_TRUE(save->getBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, false));
}

TEST_F(SaveManageTest, UnwrittenSlotsGiveTheCallersDefault) {
    SaveManage* save = SaveManage::getInstance();
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_COIN, 0), 0);
    // Asking the same slot again with another default gives that default, so the first read did
    // not store its own 0.
    EXPECT_EQ(save->getIntSave(SAVE_ID_INT_COIN, 77), 77);
    EXPECT_TRUE(save->getBoolSave(SAVE_ID_BOOL_IS_SOUND_ON, true));
    EXPECT_FALSE(save->getBoolSave(SAVE_ID_BOOL_IS_BUY_DAY_EGG, false));
}

TEST_F(SaveManageTest, OneSlotWrittenChangesOnlyItsOwnKey) {
    SaveManage* save = SaveManage::getInstance();
    // Relies on the six slots having consecutive numbers in the enum.
    for (int id = SAVE_ID_BOOL_IS_MODULE_GUID1; id <= SAVE_ID_BOOL_IS_MODULE_GUID6; ++id) {
        save->setBoolSave(static_cast<SAVE_ID>(id), true);
    }
    // With all six true, one is turned back to false. If two slots shared a key, a second false
    // would appear, or a key would be absent from the file.
    save->setBoolSave(SAVE_ID_BOOL_IS_MODULE_GUID3, false);
    const std::map<std::string, std::string> disk = e2d::Store::readDisk(path_);
    for (int i = 1; i <= 6; ++i) {
        const std::string key = "SAVE_ID_BOOL_IS_MODULE_GUID" + std::to_string(i);
        ASSERT_EQ(disk.count(key), 1u) << key;
        EXPECT_EQ(disk.at(key), i == 3 ? "bool:false" : "bool:true") << key;
    }
}

TEST_F(SaveManageTest, ANumberOutsideTheSlotsReadsAndWritesNothing) {
    SaveManage* save = SaveManage::getInstance();
    // 0 and 17 lie just outside the slots 1 to 16, where an off-by-one check would show; the other
    // two are further out.
    const int outside[] = {0, -1, 17, 1000};
    for (int raw : outside) {
        SCOPED_TRACE("number " + std::to_string(raw));
        const SAVE_ID id = static_cast<SAVE_ID>(raw);
        EXPECT_EQ(SaveMapping::getSaveKey(id), "");
        save->setIntSave(id, 5);
        save->setBoolSave(id, true);
        // The default 9 differs from the 5 written just before, so a value that had been stored
        // under an empty key would be noticed.
        EXPECT_EQ(save->getIntSave(id, 9), 9);
        EXPECT_FALSE(save->getBoolSave(id, false));
    }
    EXPECT_TRUE(e2d::Store::instance().keys().empty());
    EXPECT_EQ(e2d::Store::instance().flushCount(), 0u);
    EXPECT_TRUE(e2d::LogCapture::contains("no save slot 17"));
}

}  // namespace
