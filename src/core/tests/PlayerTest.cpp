/*
 * Checks the job state that Player keeps: the finished services, the chosen decorations and the
 * current car and station. Services come from service(), which the tests own, while Player stores
 * bare pointers to them; doneIDs() turns that list into plain numbers for comparison. Player is a
 * single shared instance, so each test ends the process to leave no state for the next.
 */
#include "core/Player.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <vector>

#include "data/Module.h"
#include "data/ServiceItem.h"
#include "engine/base/Lifetime.h"

namespace {

// Builds a record that has only an ID. The caller must keep the returned pointer alive for as long
// as Player lists the record.
std::unique_ptr<ServiceItem> service(int id) {
    rapidjson::Document doc;
    doc.SetObject();
    doc.AddMember("ID", id, doc.GetAllocator());
    return std::make_unique<ServiceItem>(doc);
}

std::vector<int> doneIDs() {
    std::vector<int> ids;
    for (ServiceItem* s : Player::getInstance()->ServicesDone) ids.push_back(s->getID());
    return ids;
}

class PlayerTest : public ::testing::Test {
  protected:
    void TearDown() override { e2d::Lifetime::endProcess(); }
};

TEST_F(PlayerTest, StartsEmpty) {
    Player* p = Player::getInstance();
    EXPECT_TRUE(p->ServicesDone.empty());
    EXPECT_EQ(p->CurrentCar, nullptr);
    EXPECT_EQ(p->CurrentModule, nullptr);
    EXPECT_EQ(p->TyreDecorationId + p->LightDecorationId + p->BumperDecorationId + p->ColorDecorationId +
                  p->PatternDecorationId,
              0);
    EXPECT_EQ(Player::getInstance(), p);
}

TEST_F(PlayerTest, ServicesAreKeptOncePerIDInFinishingOrder) {
    // "twin" is another object with the same ID as "a", which shows that repeats are found by ID
    // and not by address. Adding 3, 1, 3, 3 and null leaves {3, 1}.
    auto a = service(3), twin = service(3), b = service(1);
    Player* p = Player::getInstance();
    p->addService(a.get());
    p->addService(b.get());
    p->addService(twin.get());
    p->addService(a.get());
    p->addService(nullptr);
    EXPECT_EQ(doneIDs(), (std::vector<int>{3, 1}));
    EXPECT_EQ(p->ServicesDone[0], a.get());  // the first of the two records with ID 3

    p->reset();
    // ID 3 was refused as a repeat above; reset forgets the IDs along with the list, so it is
    // accepted again.
    p->addService(a.get());
    EXPECT_EQ(doneIDs(), std::vector<int>{3});
}

TEST_F(PlayerTest, ResetClearsTheJobButKeepsCarAndStation) {
    rapidjson::Document doc;
    doc.SetObject();
    Module station(doc);
    auto* car = reinterpret_cast<CarArmature*>(&station);  // only compared, never used
    Player* p = Player::getInstance();
    p->CurrentCar = car;
    p->CurrentModule = &station;
    p->TyreDecorationId = 1;
    p->LightDecorationId = 5;
    p->BumperDecorationId = 9;
    p->ColorDecorationId = 12;
    p->PatternDecorationId = 18;
    auto s = service(1);
    p->addService(s.get());

    p->reset();
    EXPECT_TRUE(p->ServicesDone.empty());
    EXPECT_EQ(p->TyreDecorationId, 0);
    EXPECT_EQ(p->LightDecorationId, 0);
    EXPECT_EQ(p->BumperDecorationId, 0);
    EXPECT_EQ(p->ColorDecorationId, 0);
    EXPECT_EQ(p->PatternDecorationId, 0);
    EXPECT_EQ(p->CurrentCar, car);
    EXPECT_EQ(p->CurrentModule, &station);
}

TEST_F(PlayerTest, ARestartStartsANewJobState) {
    // A non-zero value is set first, so the zero below can come only from a newly made Player.
    Player::getInstance()->ColorDecorationId = 12;
    e2d::Lifetime::endProcess();
    EXPECT_EQ(Player::getInstance()->ColorDecorationId, 0);
}

}  // namespace
