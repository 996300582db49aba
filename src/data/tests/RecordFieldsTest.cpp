// The value kinds of the record fields, read from small tables through the registry.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/ItemList.h"

namespace {

// The text() overloads turn each kind of field into one string, so a single table of cases can
// compare them all. Lists are written in square brackets with bars between the items: "idle" and
// "work" give "[idle|work]". An empty list gives "[]", which stays distinct from an empty string.
std::string text(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "|" : "") + items[i];
    return "[" + out + "]";
}

// Serves the lists of numbers; for strings and points the plain overloads win over the template.
// The stream prints six significant digits by default, so 0.8 held as a float still reads "0.8".
template <class T>
std::string text(const std::vector<T>& items) {
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < items.size(); ++i) out << (i ? "|" : "") << items[i];
    out << "]";
    return out.str();
}

std::string text(e2d::Vec2 p) {
    std::ostringstream out;
    out << "(" << p.x << "," << p.y << ")";
    return out.str();
}

// Must stand after the overload for a single point, which it calls for each item; that name has to
// be declared by then.
std::string text(const std::vector<e2d::Vec2>& points) {
    std::string out;
    for (std::size_t i = 0; i < points.size(); ++i) out += (i ? "|" : "") + text(points[i]);
    return "[" + out + "]";
}

std::string text(e2d::Color3B c) {
    // The channels pass through int, so a channel held in a byte prints as a number and not as a
    // character.
    return text(std::vector<int>{c.r, c.g, c.b});
}
std::string text(const std::string& s) {
    return s;
}
std::string text(int v) {
    return std::to_string(v);
}
// An exact match for bool, so flags read "true" or "false" instead of being promoted to int and
// printed as 1 or 0.
std::string text(bool v) {
    return v ? "true" : "false";
}

class RecordFieldsTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        startProcess(E2D_FIXTURES "/kinds");
    }
};

// One row of the table: a label for the failure message, a function that reads one field through
// the registry, and the expected rendering.
struct Case {
    const char* name;
    std::function<std::string(ItemList*)> read;
    const char* want;
};

// A record that a case reads must exist; a missing one reads as "null" so the case still fails cleanly.
#define FIELD(lookup, getter) \
    [](ItemList* il) { return il->lookup ? text(il->lookup->getter()) : std::string("null"); }

// Pins down what each kind of reader makes of good and odd input. Integers given as text, as a
// fraction or beyond 32 bits become 0. A flag is true only for a positive whole number: 2 counts,
// while -1, a fraction, text and a JSON true do not. A value of the wrong kind where a list is
// expected gives an empty list.
TEST_F(RecordFieldsTest, ValueKinds) {
    // Short and long input is tolerated: a point of one item gets y = 0, as in (300,0), and one of
    // three items drops the last. A colour of two items gets blue = 0. A roll window without its
    // low end starts at 0, giving [0|7], but a window of one number stays a list of one, so code
    // that uses it must not count on two items.
    const Case cases[] = {
        // I
        {"integer", FIELD(getModuleByID(1), getPrice), "120"},
        {"integer under its own key name", FIELD(getModuleByID(1), getWinID), "8"},
        {"text ID reads as 0", FIELD(getModuleByID(0), getMsgId), "0"},
        {"fraction reads as 0", FIELD(getModuleByID(0), getLockType), "0"},
        {"beyond 32 bits reads as 0", FIELD(getModuleByID(0), getPrice), "0"},
        {"member name instead of key", FIELD(getModuleByID(0), getWinID), "0"},
        {"first of two IDs", FIELD(getModuleByID(3), getKey), "first"},
        {"second of two IDs is never seen", FIELD(getModuleByID(4), getKey), "null"},
        // F
        {"IsSkin 0", FIELD(getServiceItemByID(1), getIsSkin), "false"},
        {"IsSkin missing", FIELD(getServiceItemByID(2), getIsSkin), "false"},
        {"IsSkin 2", FIELD(getServiceItemByID(3), getIsSkin), "true"},
        {"IsSkin text", FIELD(getServiceItemByID(4), getIsSkin), "false"},
        {"IsSkin fraction", FIELD(getServiceItemByID(5), getIsSkin), "false"},
        {"IsSkin negative", FIELD(getServiceItemByID(6), getIsSkin), "false"},
        {"IsSkin true", FIELD(getServiceItemByID(7), getIsSkin), "false"},
        {"IsFinish is not in the table", FIELD(getServiceItemByID(3), getIsFinish), "false"},
        {"IsControled 1", FIELD(getDemandByID(0), getIsControled), "true"},
        // S
        {"missing Key", FIELD(getModuleByID(1), getKey), ""},
        {"number as Key", FIELD(getModuleByID(0), getKey), ""},
        {"part name from Node", FIELD(getDecorationByID(1), getName), "tyre"},
        {"Name is not the part's key", FIELD(getDecorationByID(2), getName), ""},
        {"AniFile", FIELD(getPropsByID(2), getAniFile), "ui/rag.csb"},
        {"PType for Ptype", FIELD(getPropsByID(1), getPType), "0"},
        {"Ptype", FIELD(getPropsByID(2), getPType), "2"},
        {"OperateType", FIELD(getPropsByID(1), getOperatePType), "2"},
        // L, LI, LF
        {"names", FIELD(getPropsByID(1), getAniNames), "[idle|work]"},
        {"names used as paths", FIELD(getServiceItemByID(1), getPic), "[imgs/s/one.png]"},
        {"integer list", FIELD(getModuleByID(1), getContainService), "[4|10|-2|0]"},
        {"list that is a number", FIELD(getModuleByID(5), getContainService), "[]"},
        {"fit list naming a model twice", FIELD(getDecorationByID(1), getApplyModel), "[1|2|2]"},
        {"number list", FIELD(getDemandByID(0), getRandom), "[0.5|0.3|0.2]"},
        {"counts list", FIELD(getDemandByID(0), getModules), "[1|2|3]"},
        // P
        {"point of one item", FIELD(getModuleByID(1), getCarPos), "(300,0)"},
        {"point without braces", FIELD(getModuleByID(0), getCarPos), "(0,0)"},
        {"point of three items", FIELD(getModuleByID(5), getCarPos), "(620,310)"},
        // RGB
        {"colour low bytes", FIELD(getCarColorByID(1), getColor), "[0|44|255]"},
        {"colour of two items", FIELD(getCarColorByID(2), getColor), "[255|128|0]"},
        {"colour without braces", FIELD(getCarColorByID(3), getColor), "[0|0|0]"},
        // PIC
        {"pictures with an empty name", FIELD(getModuleByID(1), getPic),
         "[imgs/m/a.png|imgs/m/.png|imgs/m/b.png]"},
        {"pictures without a prefix", FIELD(getModuleByID(0), getPic), "[solo.png]"},
        {"no pictures", FIELD(getModuleByID(3), getPic), "[]"},
        {"parts read Pics", FIELD(getDecorationByID(1), getPic), "[imgs/d/icon.png|imgs/d/on_car.png]"},
        {"parts ignore Pic", FIELD(getDecorationByID(2), getPic), "[]"},
        {"tool picture", FIELD(getPropsByID(2), getPic), "[rag.png]"},
        {"car layers", FIELD(getCarByID(1), getModelPic),
         "[cars/c1/body.png|cars/c1/l1.png|cars/c1/l2.png|cars/c1/l3.png]"},
        {"car top layers", FIELD(getCarByID(1), getTopPic), "[cars/c1/top.png]"},
        {"car layers without ModelPath", FIELD(getCarByID(2), getModelPic), "[body.png]"},
        {"hall pictures as they stand", FIELD(getCarByID(1), getPics), "[hall/body.png|hall/top.png]"},
        // LP
        {"point list", FIELD(getCarByID(1), getBlotPos), "[(10,20)|(30,0)]"},
        {"point list odd items", FIELD(getCarByID(1), getGroovePos), "[(0,5)|(7,0)|(-3,-4)]"},
        {"missing point list", FIELD(getCarByID(2), getBlotPos), "[]"},
        {"tyre scales", FIELD(getCarByID(1), getTyreScale), "[0.8|0.75]"},
        {"range", FIELD(getCarByID(1), getBlotRange), "[2|5]"},
        // U
        {"roll window", FIELD(getEggDropByID(1), getRandom), "[1|250]"},
        {"roll window of one number", FIELD(getEggDropByID(2), getRandom), "[300]"},
        {"roll window in braces", FIELD(getEggDropByID(3), getRandom), "[0|2]"},
        {"roll window without low end", FIELD(getEggDropByID(4), getRandom), "[0|7]"},
        {"roll window that is a number", FIELD(getEggDropByID(5), getRandom), "[]"},
        {"coin list", FIELD(getEggDropByID(2), getCoin), "[20|81]"},
    };
    ItemList* il = ItemList::getInstance();
    // EXPECT lets the remaining cases run after a failure, and the label tells which one failed.
    // The expected text is compared by content, since the other side is a std::string.
    for (const Case& c : cases) EXPECT_EQ(c.read(il), c.want) << c.name;
}

TEST_F(RecordFieldsTest, AnElementThatIsNotAnObjectIsARecordOfMissingValues) {
    std::vector<Car*> cars = ItemList::getInstance()->getCarList();
    // The third element of the table is not an object, yet it still counts as a car. The assertion
    // also guards the indexing below, which would run past the end of a shorter list.
    ASSERT_EQ(cars.size(), 3u);
    EXPECT_EQ(cars[2]->getID(), 0);
    EXPECT_TRUE(cars[2]->getModelPic().empty());
    EXPECT_TRUE(cars[2]->getKey().empty());
    EXPECT_TRUE(cars[2]->getTyrePos().empty());
}

// The parser accepts neither a trailing comma nor a comment, and one such fault costs the whole
// table, not just the row it stands in: the reader stores an empty array instead.
TEST_F(RecordFieldsTest, TablesWithATrailingCommaOrACommentHaveNoRecords) {
    EXPECT_TRUE(ItemList::getInstance()->getFaceList().empty());
    EXPECT_EQ(ItemList::getInstance()->getFaceByID(1), nullptr);
    EXPECT_EQ(ItemList::getInstance()->getUmengEventByID(1), nullptr);
}

TEST_F(RecordFieldsTest, LoginTextsFollowTheLanguageAtLoad) {
    // This first use of the registry loads the table while the language is 0, which fixes the
    // English text in the record.
    LoginReward* english = ItemList::getInstance()->getLoginRewardByID(1);
    ASSERT_NE(english, nullptr);
    e2d::App::setCurrentLanguage(1);
    // Unlike a message, a reward keeps the text it was loaded with, so the switch to Chinese has
    // no effect here.
    EXPECT_EQ(english->getText(), "Day 1");

    restart(E2D_FIXTURES "/kinds");
    // The language has to be set before the getInstance() below, because the load happens there
    // and picks the wording.
    e2d::App::setCurrentLanguage(1);
    ItemList* il = ItemList::getInstance();
    EXPECT_EQ(il->getLoginRewardByID(1)->getText(), "第1天");
    EXPECT_EQ(il->getLoginRewardByID(2)->getText(), "");  // no Chinese text: no fallback
    e2d::App::setCurrentLanguage(0);
    // Switching back does not bring the English text either; that would take another load.
    EXPECT_EQ(il->getLoginRewardByID(1)->getText(), "第1天");
}

TEST_F(RecordFieldsTest, BrokenAndMissingTablesLoadEmpty) {
    // Leaves the tables chosen by the set-up and starts again on the broken ones; the registry
    // must not be asked for before this.
    restart(E2D_FIXTURES "/broken");
    ItemList* il = ItemList::getInstance();
    EXPECT_EQ(il->getModuleByID(1), nullptr);       // empty file
    EXPECT_TRUE(il->getCarList().empty());          // root is an object
    EXPECT_EQ(il->getPropsByID(1), nullptr);        // text after the root
    EXPECT_EQ(il->getServiceItemByID(1), nullptr);  // single quotes
    EXPECT_EQ(il->getDecorationByID(1), nullptr);   // NaN
    // The one table here that loads: blanks after the root are still valid JSON, whereas the text
    // after the root in the Props table is not.
    EXPECT_NE(il->getDemandByID(1), nullptr);       // white space after the root is fine
    EXPECT_TRUE(il->getCarColorList().empty());     // missing
    EXPECT_TRUE(il->getEggDropList().empty());      // missing
    // The lookups by kind also cope with tables that have no records, and return empty lists.
    EXPECT_TRUE(il->getDecorationByType(3, 0).empty());
    EXPECT_TRUE(il->getPropsByType(1).empty());
}

}  // namespace
