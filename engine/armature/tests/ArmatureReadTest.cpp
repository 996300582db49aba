// Reading armature files and the data cache that loads and unloads them.

#include "ArmatureFixture.h"
#include "engine/armature/ArmatureJson.h"
#include "engine/base/Log.h"

namespace armature_test {
namespace {

using e2d::ArmatureData;
using e2d::ArmatureDataCache;
using e2d::ArmatureJson;
using e2d::FrameCache;
using e2d::LogCapture;

using ArmatureReadTest = ArmatureFixture;

TEST_F(ArmatureReadTest, UnusableFilesAddNothing) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    struct Case {
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"armatures\": [", "not valid JSON"},
        {"[1, 2]", "does not hold a JSON object"},
        {"{}", "holds no usable armature"},
        {"{\"armatures\": {\"A\": {}}}", "holds no usable armature"},
        {"{\"armatures\": [{\"name\": \"A\", \"bones\": []}]}", "has no usable bone"},
        {"{\"armatures\": [{\"name\": \"\", \"bones\": [{\"name\": \"b\"}]}]}", "without a name"},
    };
    for (const Case& c : cases) {
        LogCapture::clear();
        ArmatureJson::File file;
        EXPECT_FALSE(ArmatureJson::readText(c.text, "case.json", file)) << c.text;
        EXPECT_TRUE(file.armatures.empty()) << c.text;
        EXPECT_TRUE(LogCapture::contains(c.logged)) << c.text;
    }
    LogCapture::clear();
    EXPECT_FALSE(ArmatureDataCache::instance().addFile("missing.json"));
    EXPECT_TRUE(LogCapture::contains("nothing added from \"missing.json\""));
    EXPECT_FALSE(ArmatureDataCache::instance().isFileLoaded("missing.json"));
}

TEST_F(ArmatureReadTest, BadPartsAreSkippedAndMovementsKeepTheirIndices) {
    ASSERT_TRUE(ArmatureDataCache::instance().addFile("Messy.json"));
    const ArmatureData* d = ArmatureDataCache::instance().find("Messy");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ArmatureDataCache::instance().find("NoBones"), nullptr);
    EXPECT_EQ(d->bones().size(), 2u);  // a and d: the second a, b (unknown parent) and c (under b) go
    EXPECT_EQ(d->findBone("d"), 1);
    EXPECT_EQ(d->bones()[1].setup.x, 0.0f);          // "far" is no number
    EXPECT_EQ(d->bones()[1].setup.opacity, 255.0f);  // brought into range
    EXPECT_EQ(d->frameRate(), 60.0f);
    ASSERT_EQ(d->movements().size(), 3u);
    EXPECT_EQ(d->movements()[1].name, "");  // unreadable, kept in its place
    EXPECT_EQ(d->movements()[1].frames, 0);
    const ArmatureData::Movement& third = d->movements()[2];
    EXPECT_EQ(third.name, "third");
    EXPECT_EQ(third.frames, 8);  // not a whole number: the last key
    ASSERT_EQ(third.tracks.size(), 1u);
    EXPECT_EQ(third.tracks[0].keys.size(), 1u);
    EXPECT_TRUE(LogCapture::contains("a second armature \"Messy\" skipped"));
    EXPECT_TRUE(LogCapture::contains("keys of an unknown bone \"ghost\" skipped"));
    EXPECT_TRUE(LogCapture::contains("no parent \"ghost\" before it"));
    EXPECT_TRUE(LogCapture::contains("an atlas that is not a file name skipped"));
}

TEST_F(ArmatureReadTest, RemovingAFileTakesAwayItsArmaturesAndTheAtlasesItAdded) {
    ArmatureDataCache& cache = ArmatureDataCache::instance();
    EXPECT_TRUE(cache.isFileLoaded("Parts.json"));
    EXPECT_TRUE(FrameCache::instance().isFileLoaded("parts.plist"));
    EXPECT_EQ(cache.names(), (std::vector<std::string>{"Parts", "Slow", "Timing"}));
    EXPECT_TRUE(cache.addFile("Parts.json"));  // again: nothing changes
    e2d::ArmatureNode* kept = add("Parts");
    ASSERT_NE(kept, nullptr);

    cache.removeFile("Parts.json");
    EXPECT_EQ(cache.find("Parts"), nullptr);
    EXPECT_FALSE(FrameCache::instance().isFileLoaded("parts.plist"));
    EXPECT_NE(cache.find("Timing"), nullptr);
    EXPECT_EQ(e2d::ArmatureNode::create("Parts"), nullptr);
    // A node made before keeps its data and its pictures.
    EXPECT_TRUE(kept->play("open"));
    frames(5);
    EXPECT_EQ(drawOf(kept).calls.size(), 2u);

    // An atlas someone else added stays theirs.
    ASSERT_TRUE(FrameCache::instance().addFramesFromFile("parts.plist"));
    ASSERT_TRUE(cache.addFile("Parts.json"));
    cache.removeFile("Parts.json");
    EXPECT_TRUE(FrameCache::instance().isFileLoaded("parts.plist"));
}

TEST_F(ArmatureReadTest, ALaterFileTakesOverANameAndKeepsIt) {
    ArmatureDataCache& cache = ArmatureDataCache::instance();
    ASSERT_TRUE(cache.addFile("Override.json"));
    ASSERT_NE(cache.find("Slow"), nullptr);
    EXPECT_EQ(cache.find("Slow")->frameRate(), 12.0f);
    cache.removeFile("Timing.json");
    EXPECT_EQ(cache.find("Timing"), nullptr);
    ASSERT_NE(cache.find("Slow"), nullptr);  // taken over: it stays with the later file
    cache.removeFile("Override.json");
    EXPECT_EQ(cache.find("Slow"), nullptr);
}

}  // namespace
}  // namespace armature_test
