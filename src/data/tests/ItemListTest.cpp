/*
 * Checks the lookups by ID, kind, key and model on small fixture tables, then the stored sign-in
 * cycle. Each test begins with no settings file and a newly started process, so the tables load
 * afresh. The lookups return pointers into one shared set of records, which the test of run-time
 * writes depends on. The sign-in test moves a fixed clock by hand and restarts the process to see
 * which values survive on disk.
 */
#include "data/ItemList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "engine/base/Clock.h"

namespace {

class ItemListTest : public DataTest {
  protected:
    void SetUp() override {
        // The base set-up must come first: it deletes the old settings file, which startProcess()
        // then opens anew.
        DataTest::SetUp();
        startProcess(E2D_FIXTURES "/lookups");
    }
    void TearDown() override {
        // The clock setting is shared by the whole test program, so a fixed time must not outlast
        // this test.
        e2d::WallClock::useSystem();
        DataTest::TearDown();
    }

    template <class Record>
    static std::vector<int> ids(const std::vector<Record*>& list) {
        std::vector<int> out;
        for (Record* r : list) out.push_back(r->getID());
        return out;
    }
    template <class Record>
    static std::vector<std::string> keys(const std::vector<Record*>& list) {
        std::vector<std::string> out;
        for (Record* r : list) out.push_back(r->getKey());
        return out;
    }
};

TEST_F(ItemListTest, LookupsByIDFindTheFirstInFileOrder) {
    ItemList* il = ItemList::getInstance();
    ASSERT_NE(il->getPropsByID(1), nullptr);
    EXPECT_EQ(il->getPropsByID(1)->getKey(), "gun_a");
    EXPECT_EQ(il->getModuleByID(2)->getKey(), "m2");
    EXPECT_EQ(il->getServiceItemByID(1)->getOutPut(), 10);
    EXPECT_EQ(il->getDecorationByID(1)->getKey(), "bumper_12");
    EXPECT_EQ(il->getUmengEventByID(13)->getEventId(), "deny");
    EXPECT_EQ(il->getPropsByID(2), nullptr);
    EXPECT_EQ(il->getCarByID(3), nullptr);
    EXPECT_EQ(il->getEggDropByID(0), nullptr);
    EXPECT_EQ(il->getDemandByID(4)->getID(), 4);
    EXPECT_EQ(il->getLoginRewardByID(3)->getID(), 3);
    // Lists keep file order and are not sorted: 25 stands before 1.
    EXPECT_EQ(ids(il->getEggDropList()), (std::vector<int>{25, 1}));
    EXPECT_EQ(ids(il->getCarColorList()), (std::vector<int>{1, 2}));
    EXPECT_EQ(ids(il->getFaceList()), (std::vector<int>{1, 2}));
}

TEST_F(ItemListTest, ToolLookupsByKindAndKey) {
    ItemList* il = ItemList::getInstance();
    EXPECT_EQ(il->getPropsByTypeAndID(1, 4), nullptr);  // tool 4 is of kind 2
    ASSERT_NE(il->getPropsByTypeAndID(2, 4), nullptr);
    EXPECT_EQ(il->getPropsByTypeAndID(2, 4)->getKey(), "rag");
    EXPECT_EQ(il->getPropsByTypeAndID(1, 1)->getKey(), "gun_a");

    EXPECT_EQ(il->getPropsByKey("gun_a")->getID(), 1);
    // Keys match whole and with case: "Gun_C" finds tool 7, while "gun_c" and the prefix "gun"
    // find nothing.
    EXPECT_EQ(il->getPropsByKey("Gun_C")->getID(), 7);
    EXPECT_EQ(il->getPropsByKey("gun_c"), nullptr);
    EXPECT_EQ(il->getPropsByKey("gun"), nullptr);
    EXPECT_EQ(il->getPropsByKey(""), nullptr);

    // Two tools of kind 1 share the key "gun_a". The list keeps both, while the key lookup above
    // gives only the first, with ID 1.
    EXPECT_EQ(keys(il->getPropsByType(1)), (std::vector<std::string>{"gun_a", "gun_b", "gun_a"}));
    EXPECT_TRUE(il->getPropsByType(9).empty());
}

TEST_F(ItemListTest, PartsByKindAndModel) {
    struct Case {
        int kind, model;
        std::vector<int> want;
    };
    // Model 0 or below turns the model filter off, so kind 3 gives parts 1, 3 and 4. Model 1
    // narrows that to 1 and 3, and model 5 fits none of them.
    const Case cases[] = {
        {3, 2, {1, 1}},  // named twice: listed twice
        {3, 1, {1, 3}}, {3, 0, {1, 3, 4}}, {3, -1, {1, 3, 4}}, {3, 5, {}},
        {2, 2, {}},     {2, 1, {2}},       {4, 0, {1}},        {7, 0, {}},
    };
    ItemList* il = ItemList::getInstance();
    for (const Case& c : cases) {
        EXPECT_EQ(ids(il->getDecorationByType(c.kind, c.model)), c.want)
            << "kind " << c.kind << " model " << c.model;
    }
    // This part shares ID 1 with "bumper_12", which the ID lookup returns, so it is reached by key
    // or by kind.
    EXPECT_EQ(il->getDecorationByKey("dup_id")->getType(), 4);
    EXPECT_EQ(il->getDecorationByKey("missing"), nullptr);
}

TEST_F(ItemListTest, RunTimeWritesAreSeenByEveryLookup) {
    ItemList* il = ItemList::getInstance();
    il->getServiceItemByID(2)->setIsFinish(true);
    EXPECT_TRUE(il->getServiceItemByID(2)->getIsFinish());
    // Index 1 of kind 1 is "gun_b"; the key lookup must then return the same object with the new
    // lock type.
    il->getPropsByType(1)[1]->setLockType(2);
    EXPECT_EQ(il->getPropsByKey("gun_b")->getLockType(), 2);
    il->getDecorationByType(3, 2)[0]->setLockType(2);
    EXPECT_EQ(il->getDecorationByID(1)->getLockType(), 2);
    EXPECT_EQ(il->getCarList()[1], il->getCarByID(2));
}

TEST_F(ItemListTest, TheSignInCycleAcrossRestarts) {
    // 15 March, noon UTC.
    const std::int64_t noon = 1710504000;
    const std::int64_t day = 24 * 3600;
    e2d::WallClock::setUtcOffset(0);
    e2d::WallClock::setFixed(noon);

    EXPECT_EQ(ItemList::getInstance()->getLoginDay(), 0);
    EXPECT_TRUE(ItemList::getInstance()->isLoginRewardAvailable());  // nothing stored yet

    // A claim stores two things: the calendar date, which decides whether today is already used,
    // and the day number of the cycle with its time.
    auto claim = [&](int dayNumber) {
        e2d::LocalTime now = e2d::WallClock::local();
        ItemList::getInstance()->saveLoginDate(now.month, now.day);
        ItemList::getInstance()->saveLastLoginTime(dayNumber, static_cast<int>(e2d::WallClock::now()));
    };

    claim(1);
    EXPECT_EQ(ItemList::getInstance()->getLoginDay(), 1);
    EXPECT_FALSE(ItemList::getInstance()->isLoginRewardAvailable());

    // A restart drops the loaded objects but keeps the settings file, so day 1 and the refusal
    // must come back from disk.
    restart(E2D_FIXTURES "/lookups");
    EXPECT_EQ(ItemList::getInstance()->getLoginDay(), 1);
    EXPECT_FALSE(ItemList::getInstance()->isLoginRewardAvailable());
    e2d::WallClock::setFixed(noon + day);
    EXPECT_TRUE(ItemList::getInstance()->isLoginRewardAvailable());
    claim(2);

    restart(E2D_FIXTURES "/lookups");
    e2d::WallClock::setFixed(noon + 2 * day);
    EXPECT_TRUE(ItemList::getInstance()->isLoginRewardAvailable());
    claim(3);
    auto disk = e2d::Store::readDisk(storePath());
    EXPECT_EQ(disk["Enum_SaveID_LoginDay"], "int:3");
    EXPECT_EQ(disk["Enum_SaveID_LoginDateTime"], "int:" + std::to_string(noon + 2 * day));
    // Months count from 0, so March is stored as 2, while the day of the month counts from 1.
    EXPECT_EQ(disk["Enum_SaveID_LoginMonth"], "int:2");
    EXPECT_EQ(disk["Enum_SaveID_LoginDate"], "int:17");

    // A full cycle waits for its closing write, whatever the date.
    for (int later : {3, 40, 365}) {
        e2d::WallClock::setFixed(noon + later * day);
        EXPECT_FALSE(ItemList::getInstance()->isLoginRewardAvailable()) << "day +" << later;
    }
    // Closing the cycle sets the day number back to 0 but leaves the stored date of the third
    // claim, 17 March. That is why the same day is still refused below and the next day is open.
    ItemList::getInstance()->saveLastLoginTime(0, 0);
    restart(E2D_FIXTURES "/lookups");
    e2d::WallClock::setFixed(noon + 2 * day);
    EXPECT_FALSE(ItemList::getInstance()->isLoginRewardAvailable());  // same day as the last claim
    e2d::WallClock::setFixed(noon + 3 * day);
    EXPECT_TRUE(ItemList::getInstance()->isLoginRewardAvailable());
    EXPECT_EQ(ItemList::getInstance()->getLoginDay(), 0);
}

}  // namespace
