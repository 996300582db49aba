/*
 * Checks how table files become cached documents: parsing once per path, empty arrays for broken
 * files, search path order and the table behind each ConfigDataCenter accessor. Each test writes
 * its own files into a private folder and then opens them by relative path. Since the reader
 * caches by path, a file has to be written before its first open; a later write to it goes unseen,
 * and two tests use just that.
 */
#include "data/JsonReader.h"

#include <fstream>
#include <string>

#include "DataTestSupport.h"
#include "data/ConfigDataCenter.h"

namespace {

class JsonReaderTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        // The folder carries the test's name, so tests do not share files. It is emptied and
        // rebuilt before startProcess() makes it the asset root.
        root_ = std::string(E2D_TEST_BINARY_DIR) + "/json_reader_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string cmd = "rm -rf '" + root_ + "' && mkdir -p '" + root_ + "/config'";
        // A failed assertion here makes GoogleTest skip the test body, so no test runs without its
        // folder.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        startProcess(root_);
    }
    void TearDown() override {
        // The process ends before its asset folder is deleted.
        DataTest::TearDown();
        std::system(("rm -rf '" + root_ + "'").c_str());
    }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be opened on the next line. Binary mode keeps the bytes as given. The
        // folder must already exist, as the stream does not create it.
        std::ofstream(root_ + "/" + name, std::ios::binary) << text;
    }
    static bool isEmptyArray(const rapidjson::Document* doc) { return doc->IsArray() && doc->Empty(); }

    std::string root_;
};

TEST_F(JsonReaderTest, SamePathIsParsedOnceAndKeepsItsDocument) {
    write("config/Face.json", R"([{"ID": 1}])");
    rapidjson::Document* first = JsonReader::getInstance()->open("config/Face.json");
    ASSERT_TRUE(first->IsArray());
    ASSERT_EQ(first->Size(), 1u);

    // The file is not read again: a changed file leaves the cached document as it was.
    write("config/Face.json", R"([{"ID": 1}, {"ID": 2}])");
    // Comparing pointers shows that the same document came back, not an equal copy.
    EXPECT_EQ(JsonReader::getInstance()->open("config/Face.json"), first);
    EXPECT_EQ(first->Size(), 1u);
}

TEST_F(JsonReaderTest, MissingFileIsAnEmptyTableThatIsNotTriedAgain) {
    rapidjson::Document* doc = JsonReader::getInstance()->open("config/Face.json");
    EXPECT_TRUE(isEmptyArray(doc));
    // The file now exists, but the empty array from the first try is already stored under this
    // path and wins.
    write("config/Face.json", R"([{"ID": 1}])");
    EXPECT_EQ(JsonReader::getInstance()->open("config/Face.json"), doc);
    EXPECT_TRUE(isEmptyArray(doc));
}

TEST_F(JsonReaderTest, StrictParseTurnsEveryBrokenFileIntoAnEmptyTable) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"blank", "  \n"},
        {"trailing comma", R"([{"ID": 1},])"},
        {"comment", "// rows\n[{\"ID\": 1}]"},
        {"single quotes", "[{'ID': 1}]"},
        {"NaN", R"([{"ID": NaN}])"},
        {"Infinity", R"([{"ID": Infinity}])"},
        {"two roots", R"([] [])"},
        {"text after the root", R"([{"ID": 1}] x)"},
        {"cut short", R"([{"ID": 1})"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs a path of its own: with a shared one, the cache would answer later cases
        // with the first result and their text would go unparsed.
        std::string path = "config/broken_" + std::to_string(n++) + ".json";
        write(path, c.text);
        EXPECT_TRUE(isEmptyArray(JsonReader::getInstance()->open(path))) << c.name;
    }
}

TEST_F(JsonReaderTest, DeepNestingIsReadWithoutRunningTheStackOut) {
    // A hostile or damaged table nested a million deep is still just a table with one row.
    const std::size_t depth = 1000000;
    // The file is a million opening brackets followed by a million closing ones. The outermost
    // array holds a single element, the next array, so its size is 1.
    write("config/deep.json", std::string(depth, '[') + std::string(depth, ']'));
    rapidjson::Document* doc = JsonReader::getInstance()->open("config/deep.json");
    ASSERT_TRUE(doc->IsArray());
    EXPECT_EQ(doc->Size(), 1u);
}

TEST_F(JsonReaderTest, AcceptedTextIsParsedAsItStands) {
    write("config/a.json", "\n [ {\"ID\": 1} ] \n\t");
    write("config/object.json", R"({"ID": 3})");
    write("config/null.json", "null");
    EXPECT_EQ(JsonReader::getInstance()->open("config/a.json")->Size(), 1u);
    // Roots that are not arrays come back as parsed; the table readers count them as empty.
    EXPECT_TRUE(JsonReader::getInstance()->open("config/object.json")->IsObject());
    EXPECT_TRUE(JsonReader::getInstance()->open("config/null.json")->IsNull());
}

TEST_F(JsonReaderTest, PathsDifferingInCaseAreSeparateEntries) {
    write("config/Face.json", R"([{"ID": 1}])");
    rapidjson::Document* exact = JsonReader::getInstance()->open("config/Face.json");
    // The second path misses the cache because its key differs by one letter. The empty result
    // also needs a file lookup that tells case apart.
    rapidjson::Document* other = JsonReader::getInstance()->open("config/face.json");
    EXPECT_NE(exact, other);
    EXPECT_EQ(exact->Size(), 1u);
    EXPECT_TRUE(isEmptyArray(other));
}

TEST_F(JsonReaderTest, SearchPathsDecideWhichCopyIsRead) {
    // The set-up creates only the config folder directly under the root, so the two search folders
    // are made here.
    ASSERT_EQ(std::system(("mkdir -p '" + root_ + "/res/config' '" + root_ + "/res_cn/config'").c_str()), 0);
    write("res/config/Message.json", R"([{"ID": 1}])");
    write("res_cn/config/Message.json", R"([{"ID": 1}, {"ID": 2}])");
    write("res/config/Face.json", R"([{"ID": 1}])");
    e2d::Files::instance().addSearchPath("res", true);
    e2d::Files::instance().addSearchPath("res_cn", true);
    // The search path added last is asked first: Message comes from res_cn with 2 rows. Face
    // exists only in res, so the search goes on to that copy with 1 row.
    EXPECT_EQ(ConfigDataCenter::getInstance()->message()->Size(), 2u);
    EXPECT_EQ(ConfigDataCenter::getInstance()->face()->Size(), 1u);
}

TEST_F(JsonReaderTest, EveryAccessorOpensItsOwnTable) {
    struct Case {
        const char* file;
        rapidjson::Document* (ConfigDataCenter::*accessor)() const;
    };
    const Case cases[] = {
        {"Sound", &ConfigDataCenter::sound},
        {"Message", &ConfigDataCenter::message},
        {"Module", &ConfigDataCenter::module},
        {"Car", &ConfigDataCenter::car},
        {"Props", &ConfigDataCenter::props},
        {"ServiceItem", &ConfigDataCenter::serviceItem},
        {"Decoration", &ConfigDataCenter::decoration},
        {"Demand", &ConfigDataCenter::demand},
        {"CarColor", &ConfigDataCenter::carColor},
        {"Face", &ConfigDataCenter::face},
        {"LoginReward", &ConfigDataCenter::loginreward},
        {"EggDrop", &ConfigDataCenter::eggdrop},
        {"UmengEvent", &ConfigDataCenter::umengEvent},
    };
    // Each file holds as many rows as its place in the list, so a swapped path shows.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string rows;
        // The row with index i in the list gets i + 1 empty objects: Sound holds "{}", Module, the
        // third, holds "{},{},{}".
        for (std::size_t r = 0; r <= i; ++r) rows += (r ? "," : "") + std::string("{}");
        write(std::string("config/") + cases[i].file + ".json", "[" + rows + "]");
    }
    const ConfigDataCenter* config = ConfigDataCenter::getInstance();
    std::size_t rows = 0;
    for (const Case& c : cases) {
        rapidjson::Document* doc = (config->*c.accessor)();
        // The counter rises before the comparison, so it matches the sizes written above: 1 for
        // Sound, 2 for Message, up to 13 for UmengEvent.
        EXPECT_EQ(doc->Size(), ++rows) << c.file;
        // The accessor must go through the shared reader, so opening the path directly yields the
        // same pointer.
        EXPECT_EQ(doc, JsonReader::getInstance()->open(std::string("config/") + c.file + ".json")) << c.file;
    }
}

}  // namespace
