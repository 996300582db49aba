/*
 * Checks how one sound record is read from JSON and how SoundList loads and searches the whole
 * table. The Sound tests parse short JSON texts directly. The SoundList tests point the default
 * file root at a fixture folder before the list is first asked for, because the list is one shared
 * instance that loads its table from there. Afterwards they end the process and restore the root.
 */
#include "core/Sound.h"

#include <gtest/gtest.h>

#include <string>

#include "core/SoundList.h"
#include "engine/base/Lifetime.h"
#include "engine/base/Log.h"
#include "engine/storage/Files.h"

namespace {

// The document is gone once this returns, so a Sound has to own the text its getters give back. A
// text that does not parse fails the test but still returns a Sound, as the function needs a
// result.
Sound parse(const char* json) {
    rapidjson::Document doc;
    doc.Parse(json);
    EXPECT_FALSE(doc.HasParseError()) << json;
    return Sound(doc);
}

TEST(Sound, ReadsEveryKeyAndDefaultsWhatIsMissingOrMistyped) {
    const Sound full = parse(
        R"({"SoundID": 30, "SoundKey": "water", "SoundName": "Water gun", "SceneID": 2, "IsLoop": 1,
            "IsMusic": 2, "IosFile": "ios/", "AndroidFile": "sound/", "MusicFile": "water_gun"})");
    EXPECT_EQ(full.getSoundID(), 30);
    EXPECT_EQ(full.getSoundKey(), "water");
    EXPECT_EQ(full.getSoundName(), "Water gun");
    EXPECT_EQ(full.getSceneID(), 2);
    EXPECT_EQ(full.getIsLoop(), 1);
    EXPECT_TRUE(full.getIsMusic());  // 1 or more
    EXPECT_EQ(full.getIosFile(), "ios/");
    EXPECT_EQ(full.getAndroidFile(), "sound/");
    EXPECT_EQ(full.getMusicFile(), "water_gun");

    const Sound empty = parse("{}");
    EXPECT_EQ(empty.getSoundID(), 0);
    EXPECT_EQ(empty.getSoundKey(), "");
    EXPECT_FALSE(empty.getIsMusic());

    // Nothing is converted: the text "30" does not become 30, true does not count as 1, and 1.5 is
    // not cut down to 1. Each falls back to the same default as a missing key.
    const Sound mistyped = parse(R"({"SoundID": "30", "IsMusic": true, "MusicFile": 5, "SceneID": 1.5})");
    EXPECT_EQ(mistyped.getSoundID(), 0);
    EXPECT_FALSE(mistyped.getIsMusic());
    EXPECT_EQ(mistyped.getMusicFile(), "");
    EXPECT_EQ(mistyped.getSceneID(), 0);
}

TEST(Sound, FileIsFolderNameAndOggOrNothingForNull) {
    struct Case {
        const char* json;
        const char* file;
    };
    // The name is AndroidFile + MusicFile + ".ogg" with nothing added between, so "sound" and
    // "click" give "soundclick.ogg". Only the text "null" gives no file; a missing MusicFile
    // counts as empty and leaves ".ogg".
    const Case cases[] = {
        {R"({"AndroidFile": "sound/", "MusicFile": "click"})", "sound/click.ogg"},
        {R"({"AndroidFile": "sound", "MusicFile": "click"})",
         "soundclick.ogg"},  // the separator is the folder's
        {R"({"AndroidFile": "sound/", "MusicFile": "null"})", ""},
        {R"({"MusicFile": "click"})", "click.ogg"},
        {R"({})", ".ogg"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.json).soundFile(), c.file) << c.json;
}

class SoundListTest : public ::testing::Test {
  protected:
    void TearDown() override {
        e2d::Lifetime::endProcess();
        e2d::Files::instance().setDefaultRoot(saved_);
    }
    // Call it before the first SoundList::getInstance() of a run. Calling it twice without
    // restoring the root would save the fixture folder as the root to go back to.
    void useRoot(const std::string& folder) {
        saved_ = e2d::Files::instance().defaultRoot();
        e2d::Files::instance().setDefaultRoot(std::string(E2D_FIXTURES) + "/" + folder);
    }
    std::string saved_;
};

TEST_F(SoundListTest, KeepsFileOrderSkipsNonRecordsAndFindsTheFirstOfAnId) {
    useRoot("sound");
    SoundList* list = SoundList::getInstance();
    ASSERT_EQ(list->getSounds().size(), 9u);
    EXPECT_EQ(list->getSounds().front().getSoundID(), 1);
    // The last record is the second of the two sparkle sounds. It stays in the list, though a
    // search by ID stops at the first.
    EXPECT_EQ(list->getSounds().back().getMusicFile(), "sparkle_second");
    ASSERT_NE(list->getSoundByID(38), nullptr);
    EXPECT_EQ(list->getSoundByID(38)->getMusicFile(), "sparkle_first");
    EXPECT_EQ(list->getSoundByID(99), nullptr);
    EXPECT_EQ(SoundList::getInstance(), list);
}

TEST_F(SoundListTest, AMissingOrNonArrayTableHasNoSounds) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    const char* const roots[] = {"no_such_folder", "sound_object_root"};
    for (const char* root : roots) {
        useRoot(root);
        EXPECT_TRUE(SoundList::getInstance()->getSounds().empty()) << root;
        EXPECT_EQ(SoundList::getInstance()->getSoundByID(4), nullptr) << root;
        // Without this the second round would be answered by the list already loaded for the first
        // folder.
        e2d::Lifetime::endProcess();
        e2d::Files::instance().setDefaultRoot(saved_);
    }
}

}  // namespace
