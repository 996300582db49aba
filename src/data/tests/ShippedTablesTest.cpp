// The rules the game relies on, checked on the tables that ship in res/config, so that an edit of
// the data that breaks one fails here instead of in a running game.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "core/SaveMapping.h"
#include "core/SoundList.h"
#include "data/ConfigDataCenter.h"
#include "data/ItemList.h"
#include "data/MessageList.h"

namespace {

// Numbered pictures of the layouts that the car's position lists and ranges must serve.
constexpr int kDirtSpots = 6;      // "Img_Dirty%d" of ui/Node_CarRender.csb
constexpr int kHurtSpots = 4;      // "Img_Hurt%d" of each hurt panel
constexpr int kDustParticles = 5;  // "Particle_%d" of ui/UI_InsideClean.csb
constexpr int kTrashPieces = 5;    // "Img_Trust%d"
constexpr int kSmudges = 4;        // "Img_Rag%d"

// The fixture prepares the files and the registry once per test: the base set-up runs, then the
// process starts at the source root, and "res" joins the search path before the tests ask for a
// table. The helpers below give two views of the same data, the raw JSON rows and the records that
// ItemList builds from them, and many tests compare one against the other.
class ShippedTablesTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        startProcess(E2D_SOURCE_ROOT);
        e2d::Files::instance().addSearchPath("res");
        il_ = ItemList::getInstance();
    }

    // Every record of a table, through the one lookup the registry has for it.
    template <class Record>
    static std::vector<int> idsOf(const std::vector<Record*>& list) {
        // The records are dereferenced without a check, so the list must not hold a null pointer.
        std::vector<int> ids;
        for (Record* r : list) ids.push_back(r->getID());
        return ids;
    }
    // oneTo(3) gives {1, 2, 3}, and zero or less gives an empty list. Comparing a sorted ID list
    // with it rejects a gap, a duplicate and a wrong start in a single expectation.
    static std::vector<int> oneTo(int n) {
        std::vector<int> ids;
        for (int i = 1; i <= n; ++i) ids.push_back(i);
        return ids;
    }
    // The list is taken by value, so the caller's own order stays as it was.
    static std::vector<int> sorted(std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // The IDs of a table read from its document, so tables without a list lookup can be walked.
    static std::vector<int> idsIn(const rapidjson::Document* doc, const char* key = "ID") {
        // A document that is not an array gives an empty list, which the first test reports as a
        // missing or broken table. A row object that lacks the key, or holds something other than
        // an int there, adds -1 instead of being skipped, so the result still has one entry per
        // row and can be compared with row counts.
        std::vector<int> ids;
        if (!doc->IsArray()) return ids;
        for (const auto& e : doc->GetArray()) {
            auto m = e.IsObject() ? e.FindMember(key) : e.MemberEnd();
            ids.push_back(e.IsObject() && m != e.MemberEnd() && m->value.IsInt() ? m->value.GetInt() : -1);
        }
        return ids;
    }
    // IDs come from the document and are then resolved one by one. Callers dereference the entries
    // directly, so an ID in the document must be one that getModuleByID finds.
    std::vector<Module*> modules() const {
        std::vector<Module*> list;
        for (int id : idsIn(ConfigDataCenter::getInstance()->module()))
            list.push_back(il_->getModuleByID(id));
        return list;
    }
    // Works like modules(), with the same condition: an ID in the document has to resolve, because
    // callers use the pointers unchecked.
    std::vector<Props*> props() const {
        std::vector<Props*> list;
        for (int id : idsIn(ConfigDataCenter::getInstance()->props())) list.push_back(il_->getPropsByID(id));
        return list;
    }
    // Walks the kinds 1 to 6 with 0 in place of a car ID. A part of another kind would be left out
    // without a sound, which is why the Parts test compares this list's length with the number of
    // rows in the document.
    std::vector<Decoration*> decorations() const {
        std::vector<Decoration*> list;
        for (int kind = 1; kind <= 6; ++kind) {
            for (Decoration* d : il_->getDecorationByType(kind, 0)) list.push_back(d);
        }
        return list;
    }

    // Borrowed from ItemList::getInstance() in SetUp(); the fixture does not delete it.
    ItemList* il_ = nullptr;
};

// Runs the same checks over a list of tables, so a new table is covered by adding a line to it. A
// failed expectation names the table and the loop goes on, so one run can report several broken
// tables.
TEST_F(ShippedTablesTest, EveryTableIsThereAndNoIDIsHiddenByAnEarlierOne) {
    const ConfigDataCenter* c = ConfigDataCenter::getInstance();
    struct Table {
        const char* name;
        const rapidjson::Document* doc;
        // The column that holds the ID, kept per table because Sound calls it "SoundID" while the
        // others listed here use "ID".
        const char* idKey;
    };
    const Table tables[] = {
        {"Module", c->module(), "ID"},
        {"Car", c->car(), "ID"},
        {"Props", c->props(), "ID"},
        {"ServiceItem", c->serviceItem(), "ID"},
        {"Decoration", c->decoration(), "ID"},
        {"Demand", c->demand(), "ID"},
        {"CarColor", c->carColor(), "ID"},
        {"Face", c->face(), "ID"},
        {"LoginReward", c->loginreward(), "ID"},
        {"EggDrop", c->eggdrop(), "ID"},
        {"UmengEvent", c->umengEvent(), "ID"},
        {"Message", c->message(), "ID"},
        {"Sound", c->sound(), "SoundID"},
    };
    for (const Table& t : tables) {
        std::vector<int> ids = idsIn(t.doc, t.idKey);
        EXPECT_FALSE(ids.empty()) << t.name << ": missing, broken or empty";
        // A set drops repeats, so the IDs {1, 2, 2} leave two entries against three rows and the
        // sizes differ. The -1 that idsIn() puts in for a bad ID is looked up separately, because
        // a single one would not change the sizes.
        std::set<int> unique(ids.begin(), ids.end());
        EXPECT_EQ(unique.size(), ids.size()) << t.name << ": an ID used twice";
        EXPECT_EQ(unique.count(-1), 0u) << t.name << ": a row without an integer ID";
        // Every list field stays within what a brace list may hold.
        for (const auto& row : t.doc->GetArray()) {
            if (!row.IsObject()) continue;
            for (const auto& m : row.GetObject()) {
                // A text counts as a list when its first character is an opening brace. An empty
                // string has its terminator there, so it is passed over like other plain text.
                if (!m.value.IsString() || m.value.GetString()[0] != '{') continue;
                std::string s = m.value.GetString();
                std::size_t close = s.find('}');
                EXPECT_NE(close, std::string::npos) << t.name << " " << m.name.GetString() << ": " << s;
                // The opening brace sits at index 0, so the content is close - 1 characters long:
                // in "{1,2}" the closing brace is at 4 and the content is 3. Without a closing
                // brace the whole string is measured instead, which also avoids computing with
                // npos.
                EXPECT_LE(close == std::string::npos ? s.size() : close - 1, 127u)
                    << t.name << " " << m.name.GetString() << ": list too long";
            }
        }
    }
}

// Ties the stations to the screens that serve them: the window ID decides how many services a
// station must list.
TEST_F(ShippedTablesTest, Stations) {
    // The hall's panels carry the tags 1 to 6; the station screens have steps by window.
    const std::map<int, std::size_t> stepsByWindow = {{8, 3}, {9, 3}, {10, 3}, {11, 1}, {12, 2}, {13, 2}};
    std::vector<Module*> list = modules();
    // Sorting first makes the order of the rows irrelevant; what matters is that the IDs are
    // exactly 1 to 6.
    EXPECT_EQ(sorted(idsOf(list)), oneTo(6));
    std::set<int> windows;
    bool anyLocked = false;
    for (Module* m : list) {
        const std::string name = "station " + std::to_string(m->getID());
        windows.insert(m->getWinID());
        // This has to stop the test, because at() on the next line throws for a window that is not
        // in the map.
        ASSERT_EQ(stepsByWindow.count(m->getWinID()), 1u) << name;
        EXPECT_EQ(m->getContainService().size(), stepsByWindow.at(m->getWinID())) << name;
        for (int s : m->getContainService())
            EXPECT_NE(il_->getServiceItemByID(s), nullptr) << name << " service " << s;
        EXPECT_EQ(m->getPic().size(), 2u) << name;
        // Lock type 0 needs no price. Any other type must cost at least 1, and one such station
        // must exist for anyLocked to hold at the end.
        if (m->getLockType() != 0) {
            anyLocked = true;
            EXPECT_GE(m->getPrice(), 1) << name;
        }
        EXPECT_NE(MessageList::getInstance()->getMessageByID(m->getMsgId()), nullptr) << name;
    }
    // With six stations, six different windows mean that no two stations open the same screen.
    EXPECT_EQ(windows.size(), 6u);
    EXPECT_TRUE(anyLocked);
}

// Walks the document's IDs and resolves each through the registry. The record is used without a
// null check, so a row's ID must be one that the lookup finds.
TEST_F(ShippedTablesTest, Services) {
    for (int id : idsIn(ConfigDataCenter::getInstance()->serviceItem())) {
        ServiceItem* s = il_->getServiceItemByID(id);
        EXPECT_GE(s->getPic().size(), 1u) << "service " << id;
        EXPECT_GT(s->getOutPut(), 0) << "service " << id;
    }
}

// Checks tools one at a time first, then as a group: the lock types and the ways of working have
// to be covered by the table as a whole, which no single row can show.
TEST_F(ShippedTablesTest, Tools) {
    // The interior and outside stations take these by fixed id.
    for (int id : {4, 10, 12, 13, 14, 15}) EXPECT_NE(il_->getPropsByID(id), nullptr) << "tool " << id;
    std::set<int> locks;
    for (Props* p : props()) {
        const std::string name = "tool " + std::to_string(p->getID());
        locks.insert(p->getLockType());
        EXPECT_TRUE(p->getLockType() >= 0 && p->getLockType() <= 2) << name;
        // A locked tool must belong to the kinds 1 to 3 and have a price; a free one may be of any
        // kind and its price is not looked at.
        if (p->getLockType() != 0) {
            EXPECT_TRUE(p->getPType() >= 1 && p->getPType() <= 3)
                << name << ": locked outside the washing kinds";
            EXPECT_GE(p->getPrice(), 1) << name;
        }
        EXPECT_GE(p->getPic().size(), 1u) << name;
        EXPECT_EQ(p->getAniNames().size(), 2u) << name;
        EXPECT_FALSE(p->getAniFile().empty()) << name;
        EXPECT_GE(p->getSustain(), 1) << name;
        EXPECT_NE(MessageList::getInstance()->getMessageByID(p->getMsgId()), nullptr) << name;
    }
    // Equality works in both directions: it fails when a lock type is not used by any tool as well
    // as when an unknown one turns up.
    EXPECT_EQ(locks, (std::set<int>{0, 1, 2}));

    // Each washing step has its tools, and every way a tool works is there.
    struct Step {
        int kind;
        std::set<int> operations;
    };
    // The sets must match exactly. For kind 3, tools with operations 3 and 4 pass, while 3 alone
    // or an additional 1 fails. Several tools may share an operation, since the set keeps it once.
    for (const Step& step : {Step{1, {1, 2}}, Step{2, {3}}, Step{3, {3, 4}}}) {
        std::set<int> found;
        for (Props* p : il_->getPropsByType(step.kind)) found.insert(p->getOperatePType());
        EXPECT_EQ(found, step.operations) << "washing kind " << step.kind;
    }
}

// Checks each part's own fields, then the two relations that need whole lists: parts against car
// models, and paint parts against colours.
TEST_F(ShippedTablesTest, Parts) {
    std::set<int> locks;
    for (int kind = 1; kind <= 6; ++kind)
        EXPECT_FALSE(il_->getDecorationByType(kind, 0).empty()) << "kind " << kind;
    // If one row out of 40 had kind 7, the walk over kinds 1 to 6 would find 39 parts and the
    // sizes would differ.
    EXPECT_EQ(decorations().size(), idsIn(ConfigDataCenter::getInstance()->decoration()).size())
        << "a part of a kind outside 1 to 6";
    for (Decoration* d : decorations()) {
        const std::string name = "part " + std::to_string(d->getID());
        locks.insert(d->getLockType());
        EXPECT_TRUE(d->getLockType() >= 0 && d->getLockType() <= 2) << name;
        if (d->getLockType() != 0) {
            EXPECT_GE(d->getCoin(), 1) << name;
        }
        EXPECT_EQ(d->getPic().size(), 2u) << name;
        EXPECT_NE(MessageList::getInstance()->getMessageByID(d->getMsgId()), nullptr) << name;
        // An empty model list passes, as there is nothing to resolve; a listed model must be an
        // existing car.
        for (int model : d->getApplyModel())
            EXPECT_NE(il_->getCarByID(model), nullptr) << name << " model " << model;
    }
    EXPECT_EQ(locks, (std::set<int>{0, 1, 2}));
    for (Car* car : il_->getCarList()) {
        // Here the second argument is a real car ID instead of 0, so the lookup has to find at
        // least one part of kinds 2 and 3 for that car.
        EXPECT_FALSE(il_->getDecorationByType(2, car->getID()).empty()) << "lights of car " << car->getID();
        EXPECT_FALSE(il_->getDecorationByType(3, car->getID()).empty()) << "bumpers of car " << car->getID();
    }
    // The body-colour part at position k paints colour k.
    std::vector<Decoration*> paints = il_->getDecorationByType(4, 0);
    // Compares the number of paints and colours, so that neither list can grow without the other.
    EXPECT_EQ(paints.size(), il_->getCarColorList().size());
}

// Stations, tools and parts put their keys into one shared pool together with the settings. A key
// used by two items, even of different tables, would make them share one saved value.
TEST_F(ShippedTablesTest, LockableItemsHaveTheirOwnKeys) {
    std::set<std::string> reserved = {"Enum_SaveID_IsShowAd",      "Enum_SaveID_LoginDay",
                                      "Enum_SaveID_LoginDateTime", "Enum_SaveID_LoginMonth",
                                      "Enum_SaveID_LoginDate",     "HAS_RUN_MINIGAME"};
    // Adds the keys of the mapped slots to the fixed names above. The walk starts at slot 1 and
    // stops before kSaveMappingSize, so slot 0 is not reserved.
    for (int slot = 1; slot < static_cast<int>(kSaveMappingSize); ++slot) {
        reserved.insert(SaveMapping::getSaveKey(static_cast<SAVE_ID>(slot)));
    }
    // Maps a key to the item that claimed it first, so that a clash can name both sides.
    std::map<std::string, std::string> owners;
    auto claim = [&](const std::string& key, const std::string& item) {
        EXPECT_FALSE(key.empty()) << item << ": no key";
        EXPECT_EQ(reserved.count(key), 0u) << item << ": key " << key << " is a saved setting";
        // emplace() leaves an existing entry alone and returns it with fresh set to false, so
        // it->second is the earlier owner and not the item being claimed now.
        auto [it, fresh] = owners.emplace(key, item);
        EXPECT_TRUE(fresh) << item << " shares the key " << key << " with " << it->second;
    };
    for (Module* m : modules()) claim(m->getKey(), "station " + std::to_string(m->getID()));
    for (Props* p : props()) claim(p->getKey(), "tool " + std::to_string(p->getID()));
    for (Decoration* d : decorations()) claim(d->getKey(), "part " + std::to_string(d->getID()));
}

// Checks that a demand's stations and chances line up by position and that its chances cover a
// whole roll of 1 to 100.
TEST_F(ShippedTablesTest, Demands) {
    for (int id = 0; id <= 4; ++id) {
        Demand* d = il_->getDemandByID(id);
        // The record is dereferenced below, so a missing demand has to end the test here.
        ASSERT_NE(d, nullptr) << "demand " << id;
        std::vector<int> slots = d->getModules();
        std::vector<float> chances = d->getRandom();
        EXPECT_EQ(chances.size(), slots.size()) << "demand " << id << ": one chance per slot";
        EXPECT_FALSE(slots.empty()) << "demand " << id;
        for (int m : slots) EXPECT_NE(il_->getModuleByID(m), nullptr) << "demand " << id << " station " << m;
        // The hall's running bound, in single precision as the hall computes it.
        int bound = 0;
        // The cast drops the fraction at each step, so a sum of 1 or more on paper can still fall
        // short. Three chances of 0.335 give 33, then 66, then 99, and fail; four of 0.25 give 25,
        // 50, 75 and 100, and pass.
        for (float c : chances) bound = static_cast<int>(c * 100.0f + static_cast<float>(bound));
        EXPECT_GE(bound, 100) << "demand " << id << ": rolls above " << bound << " draw no station";
    }
    // The station-mix rule redraws until a list passes, so the later demand must allow both kinds.
    std::vector<int> pool = il_->getDemandByID(4)->getModules();
    // Stations 1 and 2 form one kind and the rest the other. A pool of {1, 2} fails the all_of
    // check and {3, 4} fails the any_of check, while {1, 3} passes both.
    auto basic = [](int m) { return m == 1 || m == 2; };
    EXPECT_TRUE(std::any_of(pool.begin(), pool.end(), basic));
    EXPECT_FALSE(std::all_of(pool.begin(), pool.end(), basic));
}

TEST_F(ShippedTablesTest, ColoursCarsAndFacesAreNumberedFromOne) {
    // The expected list is built from the table's own size, so rows can be added freely as long as
    // the numbering has no hole: {1, 2, 4} is compared with {1, 2, 3} and fails.
    EXPECT_EQ(sorted(idsOf(il_->getCarColorList())), oneTo(static_cast<int>(il_->getCarColorList().size())));
    EXPECT_EQ(sorted(idsOf(il_->getCarList())), oneTo(static_cast<int>(il_->getCarList().size())));
    EXPECT_EQ(sorted(idsOf(il_->getFaceList())), oneTo(static_cast<int>(il_->getFaceList().size())));
    // An empty list would equal the empty result of oneTo(0) and pass above, so cars and colours
    // are checked for content separately.
    EXPECT_FALSE(il_->getCarList().empty());
    EXPECT_FALSE(il_->getCarColorList().empty());
    for (Face* f : il_->getFaceList()) EXPECT_GE(f->getPic().size(), 1u) << "face " << f->getID();
}

// Fixed-size lists are checked by exact length, while the spots on the car go through a table that
// pairs a position list with the number of pictures it must serve.
TEST_F(ShippedTablesTest, CarModels) {
    struct Spots {
        const char* name;
        // Getters are wrapped in functions so that one loop can treat the seven kinds of spot
        // alike.
        std::function<std::vector<e2d::Vec2>(Car*)> positions;
        std::function<std::vector<int>(Car*)> range;  // null where no screen draws a count
        // The smallest number of positions a car must supply, and the upper limit for its range.
        int pictures;
    };
    const Spots spots[] = {
        {"dirt", [](Car* c) { return c->getBlotPos(); }, [](Car* c) { return c->getBlotRange(); },
         kDirtSpots},
        {"scratches", [](Car* c) { return c->getGroovePos(); }, [](Car* c) { return c->getGrooveRange(); },
         kHurtSpots},
        {"oil", [](Car* c) { return c->getOilPos(); }, [](Car* c) { return c->getOilRange(); }, kHurtSpots},
        {"cracks", [](Car* c) { return c->getCrackPos(); }, [](Car* c) { return c->getCrackRange(); },
         kHurtSpots},
        {"dust", [](Car* c) { return c->getDustPos(); }, nullptr, kDustParticles},
        {"trash", [](Car* c) { return c->getTrashPos(); }, nullptr, kTrashPieces},
        {"smudges", [](Car* c) { return c->getBesmirchPos(); }, nullptr, kSmudges},
    };
    for (Car* car : il_->getCarList()) {
        const std::string name = "car " + std::to_string(car->getID());
        EXPECT_EQ(car->getPics().size(), 2u) << name;
        EXPECT_EQ(car->getModelPic().size(), 4u) << name;
        EXPECT_GE(car->getTopPic().size(), 1u) << name;
        EXPECT_EQ(car->getTyrePos().size(), 2u) << name;
        EXPECT_EQ(car->getTyreScale().size(), 2u) << name;
        EXPECT_EQ(car->getLightPos().size(), 2u) << name;
        EXPECT_EQ(car->getBumperPos().size(), 1u) << name;
        EXPECT_EQ(car->getDrawPos().size(), 1u) << name;
        EXPECT_EQ(car->getWaterPos().size(), 3u) << name;
        for (const Spots& s : spots) {
            // More positions than pictures are fine; fewer would leave a picture without a place.
            EXPECT_GE(static_cast<int>(s.positions(car).size()), s.pictures) << name << " " << s.name;
            if (!s.range) continue;
            std::vector<int> range = s.range(car);
            // Both ends are indexed next, so a list of another length must stop the test.
            ASSERT_EQ(range.size(), 2u) << name << " " << s.name;
            EXPECT_GE(range[0], 0) << name << " " << s.name;
            EXPECT_LE(range[0], range[1]) << name << " " << s.name;
            // Together the three checks demand 0 <= low <= high <= pictures. A range of {2, 6} is
            // good for the six dirt pictures but too high for the four cracks.
            EXPECT_LE(range[1], s.pictures) << name << " " << s.name;
        }
    }
}

// Reads the count and icon through the registry, but the two texts straight from the JSON row, so
// both languages are checked.
TEST_F(ShippedTablesTest, LoginRewards) {
    EXPECT_EQ(sorted(idsIn(ConfigDataCenter::getInstance()->loginreward())), oneTo(3));
    for (const auto& row : ConfigDataCenter::getInstance()->loginreward()->GetArray()) {
        const int id = row["ID"].GetInt();
        LoginReward* r = il_->getLoginRewardByID(id);
        EXPECT_GE(r->getCount(), 1) << "day " << id;
        EXPECT_FALSE(r->getIcon().empty()) << "day " << id;
        for (const char* key : {"Text", "Text_CN"}) {
            // HasMember() must come first, because RapidJSON's operator[] asserts on a member that
            // is absent.
            EXPECT_TRUE(row.HasMember(key) && row[key].IsString() && row[key].GetStringLength() > 0)
                << "day " << id << " " << key;
        }
    }
}

// Treats the prizes as windows on a roll from 1 to 1000 and proves that each roll falls into
// exactly one of them. Then it checks the reward fields, whose meaning depends on the prize's
// type.
TEST_F(ShippedTablesTest, EggPrizes) {
    ASSERT_NE(il_->getEggDropByID(25), nullptr) << "the free egg's prize";
    // One slot per roll, indexed by the roll itself, so slot 0 stays unused. The value is the ID
    // of the prize that owns the roll, and 0 stands for no owner yet.
    std::vector<int> owner(1001, 0);
    for (EggDrop* e : il_->getEggDropList()) {
        const std::string name = "prize " + std::to_string(e->getID());
        std::vector<int> w = e->getRandom();
        ASSERT_EQ(w.size(), 2u) << name;
        // Both ends belong to the window, so 1_50 covers 50 rolls and the next window has to begin
        // at 51.
        EXPECT_TRUE(1 <= w[0] && w[0] <= w[1] && w[1] <= 1000) << name << " window " << w[0] << "_" << w[1];
        // The expectation above does not stop the test, so the bounds are clamped to keep the
        // index inside owner. With windows 1_50 and 50_80, the overlap is reported at roll 50.
        for (int roll = std::max(w[0], 1); roll <= std::min(w[1], 1000); ++roll) {
            EXPECT_EQ(owner[roll], 0) << name << " overlaps prize " << owner[roll] << " at " << roll;
            owner[roll] = e->getID();
        }
        std::vector<int> coin = e->getCoin();
        switch (e->getType()) {
            // A coin prize: the amount is the first entry of the list, and it needs its own icon.
            case 0:
                ASSERT_GE(coin.size(), 1u) << name;
                EXPECT_GE(coin[0], 1) << name;
                EXPECT_FALSE(e->getIcon().empty()) << name;
                break;
            case 1:
            case 2: {
                // -1 means that the item was not found and 0 that it is free, so the two
                // expectations below tell a dangling item ID from a prize that gives nothing new.
                // Type 1 looks among the tools, type 2 among the parts.
                int lock = -1;
                if (e->getType() == 1 && il_->getPropsByID(e->getItemId()))
                    lock = il_->getPropsByID(e->getItemId())->getLockType();
                if (e->getType() == 2 && il_->getDecorationByID(e->getItemId())) {
                    lock = il_->getDecorationByID(e->getItemId())->getLockType();
                }
                EXPECT_NE(lock, -1) << name << ": no item " << e->getItemId();
                EXPECT_NE(lock, 0) << name << ": the item is free anyway";
                ASSERT_GE(coin.size(), 1u) << name << ": coins in place of an item already owned";
                break;
            }
            case 3:
                // This type needs a pair, and its second value must be at least 1.
                ASSERT_EQ(coin.size(), 2u) << name;
                EXPECT_GE(coin[1], 1) << name;
                EXPECT_FALSE(e->getIcon().empty()) << name;
                break;
            default:
                ADD_FAILURE() << name << ": type " << e->getType();
        }
    }
    // Stops at the first gap, so a hole of 100 rolls gives one failure and not 100.
    for (int roll = 1; roll <= 1000; ++roll) {
        if (owner[roll] == 0) {
            ADD_FAILURE() << "roll " << roll << " wins no prize";
            break;
        }
    }
}

// The IDs 1 to 15 must exist and carry a name to report; further rows in the table are allowed.
TEST_F(ShippedTablesTest, AnalyticsEvents) {
    for (int id : oneTo(15)) {
        UmengEvent* e = il_->getUmengEventByID(id);
        ASSERT_NE(e, nullptr) << "event " << id;
        EXPECT_FALSE(e->getEventId().empty()) << "event " << id;
    }
}

TEST_F(ShippedTablesTest, Messages) {
    // Starts with message IDs that no table row supplies here, then adds those that stations,
    // tools and parts refer to. An ID may occur twice, which merely repeats its check.
    std::vector<int> ids = {1, 3, 5, 8, 10, 13, 22, 23, 24, 25, 26, 27, 28};
    for (Module* m : modules()) ids.push_back(m->getMsgId());
    for (Props* p : props()) ids.push_back(p->getMsgId());
    for (Decoration* d : decorations()) ids.push_back(d->getMsgId());
    for (int id : ids) {
        Message* m = MessageList::getInstance()->getMessageByID(id);
        // Ends the test at the first missing message, since the names are read from the pointer
        // right after.
        ASSERT_NE(m, nullptr) << "message " << id;
        EXPECT_FALSE(m->getName_EN().empty()) << "message " << id;
        EXPECT_FALSE(m->getName_CN().empty()) << "message " << id;
    }
    // A tip of 0 means "no tip": no message may answer it.
    EXPECT_EQ(MessageList::getInstance()->getMessageByID(0), nullptr);
}

TEST_F(ShippedTablesTest, Sounds) {
    // The IDs 1 to 38 must each lead to a record with a file name; whether that file exists is not
    // tested.
    for (int id : oneTo(38)) {
        const Sound* s = SoundList::getInstance()->getSoundByID(id);
        ASSERT_NE(s, nullptr) << "sound " << id;
        EXPECT_FALSE(s->soundFile().empty()) << "sound " << id;
    }
}

}  // namespace
