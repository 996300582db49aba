// Reading skeleton files and their atlases: what the game relies on (durations, event keys, skins,
// regions) and that broken input gives null or skips the bad part with a log line.

#include <cmath>
#include <limits>

#include "SkeletonFixture.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {
namespace {

using e2d::LogCapture;
using e2d::Rect;
using e2d::Ref;
using e2d::Size;
using e2d::SkeletonAtlas;
using e2d::SkeletonData;
using e2d::SkeletonJson;
using e2d::Vec2;

using SkeletonReadTest = SkeletonFixture;

// An animation without keys is kept with a length of 0, so a zero duration does not mean the
// lookup failed; findAnimation answers null for that, as the last line checks with "nope".
TEST_F(SkeletonReadTest, DurationIsTheTimeOfTheLastKeyOfAnyTimeline) {
    Ref<SkeletonData> data = SkeletonJson::readFile("timing.json");
    ASSERT_TRUE(data);
    struct Case {
        const char* animation;
        float duration;
    };
    const Case cases[] = {
        {"intro", 1.0f},    // bone keys and an event key at 1.0
        {"loop", 0.5f},     // a key without a time is at 0
        {"pose", 0.0f},     // no keys at all
        {"colour", 2.25f},  // a slot colour key
        {"bend", 3.0f},     // a deform key deep inside; sections the format lacks do not count
        {"long", 3.0f},
    };
    for (const Case& c : cases) {
        const SkeletonData::Animation* a = data->findAnimation(c.animation);
        // ASSERT rather than EXPECT, because the next line dereferences the pointer; it ends the
        // whole test, not just this case.
        ASSERT_NE(a, nullptr) << c.animation;
        EXPECT_FLOAT_EQ(a->duration, c.duration) << c.animation;
    }
    // The expected order is not alphabetical, so keeping the animations in a sorted container
    // would break this.
    EXPECT_EQ(joined(data->animationNames()), "intro loop pose colour bend long");
    EXPECT_EQ(data->findAnimation("nope"), nullptr);
}

TEST_F(SkeletonReadTest, EventKeysComeInTimeOrderWithTheirValues) {
    Ref<SkeletonData> data = SkeletonJson::readFile("timing.json");
    ASSERT_TRUE(data);
    // The reference points into the loaded data, so the Ref above has to stay alive as long as
    // keys is used.
    const auto& keys = data->findAnimation("intro")->events;
    // The loop below runs to keys.size() and indexes want with it, so this count must match the
    // table before any entry is read.
    ASSERT_EQ(keys.size(), 3u);
    struct Want {
        float time;
        const char* name;
        int i;
        float f;
        const char* s;
    };
    const Want want[] = {
        {0.0f, "start", 0, 0, ""},       // no time: at 0
        {0.5f, "hit", 3, 0.5f, "bang"},  // the declared values
        {1.0f, "tick", 7, 0, ""},        // the key's own int wins
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_FLOAT_EQ(keys[i].time, want[i].time) << i;
        EXPECT_EQ(keys[i].event.name, want[i].name) << i;
        EXPECT_EQ(keys[i].event.intValue, want[i].i) << i;
        EXPECT_FLOAT_EQ(keys[i].event.floatValue, want[i].f) << i;
        EXPECT_EQ(keys[i].event.stringValue, want[i].s) << i;
    }
    // The declarations are kept apart from the keys that use them; a key starts from its
    // declaration's values and overrides only what it gives itself, as "tick" does with its int.
    EXPECT_EQ(data->events().size(), 3u);
    EXPECT_NE(data->findEvent("hit"), nullptr);
}

// At scale 0.5 lengths are halved while loading: the head's 30 above the body becomes 15, the body
// attachment's x 5 becomes 2.5 and its 40 wide picture 20. The bounds follow the same rule.
TEST_F(SkeletonReadTest, HeaderBonesSlotsAndSkinsAreScaled) {
    Ref<SkeletonData> data = SkeletonJson::readFile("draw.json", 0.5f);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->hash(), "d1");
    EXPECT_EQ(data->version(), "3.8.99");
    EXPECT_TRUE(data->hasBounds());
    EXPECT_TRUE(near(data->bounds(), Rect(-50, -25, 100, 50))) << str(data->bounds());

    ASSERT_EQ(data->bones().size(), 3u);
    const SkeletonData::Bone& head = data->bones()[2];
    // A parent is an index into bones(), not a name: the head is bone 2 and hangs on the body,
    // bone 1.
    EXPECT_EQ(head.parent, 1);
    EXPECT_FLOAT_EQ(head.y, 15);         // lengths scale
    EXPECT_FLOAT_EQ(head.rotation, 90);  // angles and scales do not
    EXPECT_FLOAT_EQ(head.scaleX, 2);

    EXPECT_EQ(data->slots().size(), 7u);
    // The file's ff000080 is read as red, green, blue, alpha, two hex digits each, so the last
    // pair 80 gives alpha 128.
    EXPECT_EQ(data->slots()[0].color, e2d::Color4B(255, 0, 0, 128));
    // Slot 5 is the one named "empty"; a slot that shows nothing in the setup pose holds an empty
    // name.
    EXPECT_EQ(data->slots()[5].attachment, "");
    EXPECT_EQ(joined(data->skinNames()), "default red blue");

    // A skin is searched by slot index and attachment name. The name need not be the region's:
    // "head" in slot 2 resolves to the region "face".
    const SkeletonData::Attachment* body = data->findSkin("default")->find(1, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->x, 2.5f);
    EXPECT_FLOAT_EQ(body->width, 20);
    const SkeletonData::Attachment* face = data->findSkin("default")->find(2, "head");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->region, "face");                                      // "name" names the region
    EXPECT_EQ(data->findSkin("red")->find(3, "hat")->region, "hat_red");  // "path" does too
    // The mesh stays in the skin's list and is only told apart by isRegion(), so code that draws
    // has to ask before it treats an attachment as a picture.
    EXPECT_FALSE(data->findSkin("default")->find(4, "shape")->isRegion());
}

TEST_F(SkeletonReadTest, TheOlderSkinLayoutAndAHeaderWithoutSizeRead) {
    Ref<SkeletonData> data = SkeletonJson::readFile("nopictures.json");
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->hasBounds());
    // Without a size in the header bounds() is an empty rectangle, so hasBounds() is what tells a
    // missing size from a given one.
    EXPECT_EQ(data->bounds(), Rect());
    ASSERT_NE(data->defaultSkin(), nullptr);
    EXPECT_EQ(data->defaultSkin()->find(0, "p")->type, "point");
}

TEST_F(SkeletonReadTest, MissingOrInvalidFilesGiveNullWithALogLine) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    struct Case {
        const char* name;
        const char* content;  // null: no file
        float scale;
        const char* logged;
    };
    // NaN fails every ordered comparison, so a check written as "scale <= 0" would let it through,
    // and infinity passes "scale > 0". Both need a case of their own.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The scale cases use a file that is otherwise valid, so only the scale can be the reason for
    // null. In "unnamed.json" the three entries fail in different ways (no name, an empty name,
    // not an object), and a list with no bone left counts as a failure of the whole file.
    const Case cases[] = {
        {"missing.json", nullptr, 1, "no file"},
        {"empty.json", "", 1, "empty or unreadable"},
        {"garbage.json", "{ \"bones\": [", 1, "not valid JSON"},
        {"array.json", "[1, 2]", 1, "does not hold a JSON object"},
        {"nobones.json", "{\"skeleton\": {}}", 1, "no bones list"},
        {"bonesobject.json", "{\"bones\": {\"root\": {}}}", 1, "no bones list"},
        {"unnamed.json", "{\"bones\": [{\"x\": 1}, {\"name\": \"\"}, 3]}", 1, "no usable bone"},
        {"zero.json", "{\"bones\": [{\"name\": \"root\"}]}", 0, "not a positive number"},
        {"negative.json", "{\"bones\": [{\"name\": \"root\"}]}", -1, "not a positive number"},
        {"nan.json", "{\"bones\": [{\"name\": \"root\"}]}", nan, "not a positive number"},
        {"inf.json", "{\"bones\": [{\"name\": \"root\"}]}", inf, "not a positive number"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or a line logged by an earlier one could satisfy the check below.
        LogCapture::clear();
        // Null content writes nothing and only builds a path, while "" writes a file of no bytes;
        // the two must be reported differently.
        std::string path = c.content ? scratch(c.name, c.content) : scratch_ + "/" + c.name;
        EXPECT_EQ(SkeletonJson::readFile(path, c.scale), nullptr) << c.name;
        EXPECT_TRUE(LogCapture::contains(c.logged)) << c.name;
    }
}

// One bad entry can take others with it: "orphan" goes because its parent is unknown, and slot
// "s2" then goes because its bone is "orphan". For a repeated name the first entry stays, so "s1"
// remains on "kid".
TEST_F(SkeletonReadTest, BadEntriesAreSkippedAndTheRestReads) {
    const char* text = R"({
      "bones": [ {"name": "root"}, {"name": "orphan", "parent": "nobody"}, {"name": "root"},
                 {"name": "kid", "parent": "root", "x": "far"} ],
      "slots": [ {"name": "s1", "bone": "kid", "color": "zz00ffff"}, {"name": "s2", "bone": "orphan"},
                 {"name": "s1", "bone": "root"} ],
      "skins": { "default": { "s1": { "a": {}, "b": 5 }, "ghost": { "a": {} } } },
      "events": { "e": {} },
      "animations": {
        "a": { "events": [ {"time": 0.2, "name": "e"}, {"time": 0.3, "name": "undeclared"},
                           {"time": "soon", "name": "e"} ],
               "bones": { "kid": { "rotate": [ {"time": -1}, {"time": 0.7} ] } },
               "unknownSection": { "x": [ {"time": 50} ] } },
        "broken": 12
      }
    })";
    Ref<SkeletonData> data = SkeletonJson::readFile(scratch("bad-entries.json", text));
    ASSERT_TRUE(data);
    std::vector<std::string> bones;
    for (const auto& b : data->bones()) bones.push_back(b.name);
    EXPECT_EQ(joined(bones), "root kid");
    // The second bone is "kid", since indexes count only the bones that were kept.
    EXPECT_FLOAT_EQ(data->bones()[1].x, 0);  // a value of the wrong kind is its default
    ASSERT_EQ(data->slots().size(), 1u);
    // "zz" is not hex, so the slot stays but gets the default colour; a bad colour does not cost
    // the slot.
    EXPECT_EQ(data->slots()[0].color, e2d::Color4B());
    // Of the three attachments only "a" in slot "s1" is left: "b" is a number, not an object, and
    // "ghost" names no slot.
    EXPECT_EQ(data->defaultSkin()->attachments.size(), 1u);
    const SkeletonData::Animation* a = data->findAnimation("a");
    ASSERT_NE(a, nullptr);
    // The last usable key is the rotate key at 0.7. The one at -1 is dropped, and the 50 sits in a
    // section the reader does not know, so it adds nothing to the length.
    EXPECT_FLOAT_EQ(a->duration, 0.7f);
    // A key whose time is not a number is dropped, unlike the bone's bad x, which falls back to 0.
    // Otherwise the "soon" event would show up here as a second one at 0.
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_FLOAT_EQ(a->events[0].time, 0.2f);
    EXPECT_EQ(data->findAnimation("broken"), nullptr);

    // The 2 keys reported for "a" are the "soon" event and the rotate key at -1; the undeclared
    // event gets its own line and is not in that count.
    for (const char* line :
         {"unknown parent \"nobody\"", "a taken one (\"root\")", "no known bone (\"orphan\")",
          "a taken one or no known bone (\"root\")", "bad colour \"zz00ffff\"", "unknown slot \"ghost\"",
          "attachment \"b\"", "undeclared event \"undeclared\"", "2 key(s) of animation \"a\"",
          "(\"broken\")"})
        EXPECT_TRUE(LogCapture::contains(line)) << line;
}

TEST_F(SkeletonReadTest, AtlasPagesAndRegions) {
    Ref<SkeletonAtlas> atlas = SkeletonAtlas::createFromFile("draw.atlas");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->pages()[0].path, "draw.png");
    EXPECT_EQ(atlas->pages()[0].size, Size(256, 128));
    EXPECT_EQ(atlas->pages()[1].path, "extra.png");
    EXPECT_EQ(atlas->regions().size(), 6u);

    const SkeletonAtlas::Region* body = atlas->findRegion("body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->page, 0);
    EXPECT_EQ(body->pageRect(), Rect(100, 0, 30, 16));
    // The packed rectangle holds only the trimmed 30 x 16 part; the original size and the offset
    // are what let it be placed within the full 40 x 20 picture.
    EXPECT_EQ(body->original, Size(40, 20));
    EXPECT_EQ(body->offset, Vec2(4, 2));
    const SkeletonAtlas::Region* face = atlas->findRegion("face");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->quarterTurns, 1);
    // size is that of the upright picture; only pageRect() swaps the sides for a turned region.
    EXPECT_EQ(face->size, Size(20, 10));
    EXPECT_EQ(face->pageRect(), Rect(0, 50, 10, 20));  // packed turned: the sides swap
    // Regions are looked up by name across the pages, and the index tells which page's texture to
    // use.
    EXPECT_EQ(atlas->findRegion("hat_blue")->page, 1);
    EXPECT_EQ(atlas->findRegion("nope"), nullptr);
}

TEST_F(SkeletonReadTest, AtlasInTheNewerLayoutWithAnyLineEnds) {
    std::string text =
        "pack.png\n\tsize: 128, 64\n\tfilter: Linear, Linear\n\tpma: true\n"
        "a\n\tbounds: 0, 0, 20, 10\n"
        "b\n\tbounds: 20, 0, 10, 30\n\toffsets: 1, 2, 12, 34\n\trotate: 90\n";
    std::string crlf;
    // The same text with a carriage return before each line feed. A reader that split at the line
    // feed alone would keep the return at the end of names, and findRegion("b") would miss.
    for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    for (const std::string& t : {text, crlf}) {
        Ref<SkeletonAtlas> atlas = SkeletonAtlas::createFromText(t, "dir/sub/pack.atlas");
        ASSERT_TRUE(atlas);
        ASSERT_EQ(atlas->pages().size(), 1u);
        // The picture's path is taken relative to the folder of the atlas path passed in, though
        // the text itself comes from memory.
        EXPECT_EQ(atlas->pages()[0].path, "dir/sub/pack.png");
        EXPECT_EQ(atlas->pages()[0].size, Size(128, 64));
        ASSERT_EQ(atlas->regions().size(), 2u);
        const SkeletonAtlas::Region* b = atlas->findRegion("b");
        EXPECT_EQ(b->offset, Vec2(1, 2));
        EXPECT_EQ(b->original, Size(12, 34));
        // Upright, b is 10 x 30; with rotate 90 it covers 30 x 10 in the page, from the same
        // corner.
        EXPECT_EQ(b->pageRect(), Rect(20, 0, 30, 10));
        EXPECT_EQ(atlas->findRegion("a")->pageRect(), Rect(0, 0, 20, 10));
    }
}

TEST_F(SkeletonReadTest, BadAtlasRegionsAreSkippedAndAnAtlasWithoutRegionsIsNull) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    const std::string page = "\np.png\nsize: 64,64\n";
    struct Case {
        const char* what;
        std::string region;
        const char* logged;
    };
    // The page is 64 x 64. "outside the page" ends at 60 + 8 = 68. "turned outside" would fit
    // unturned (50 + 4 = 54), but turned it is 20 wide and ends at 70, so the sides must be
    // swapped before the check.
    const Case cases[] = {
        {"no size", "r\n  xy: 0, 0\n", "no usable place and size"},
        {"no area", "r\n  xy: 0, 0\n  size: 0, 10\n", "no usable place and size"},
        {"negative place", "r\n  xy: -1, 0\n  size: 4, 4\n", "no usable place and size"},
        {"outside the page", "r\n  xy: 60, 0\n  size: 8, 8\n", "lies outside its page"},
        {"turned outside", "r\n  rotate: true\n  xy: 50, 0\n  size: 4, 20\n", "lies outside its page"},
        {"not numbers", "r\n  xy: a, b\n  size: 4, 4\n", "bad \"xy\""},
        {"too few numbers", "r\n  xy: 1\n  size: 4, 4\n", "bad \"xy\""},
        {"odd turn", "r\n  rotate: 45\n  xy: 0, 0\n  size: 4, 4\n", "bad \"rotate\""},
    };
    for (const Case& c : cases) {
        LogCapture::clear();
        Ref<SkeletonAtlas> alone = SkeletonAtlas::createFromText(page + c.region, "a.atlas");
        // With its only region gone the atlas has nothing to offer, so the result is null and not
        // an empty atlas.
        EXPECT_FALSE(alone) << c.what;
        EXPECT_TRUE(LogCapture::contains(c.logged)) << c.what;
        EXPECT_TRUE(LogCapture::contains("holds no page with a usable region")) << c.what;
        // Beside a good region only the bad one goes.
        Ref<SkeletonAtlas> mixed =
            SkeletonAtlas::createFromText(page + c.region + "good\n  xy: 0, 0\n  size: 4, 4\n", "a.atlas");
        ASSERT_TRUE(mixed) << c.what;
        EXPECT_EQ(mixed->regions().size(), 1u) << c.what;
        EXPECT_NE(mixed->findRegion("good"), nullptr) << c.what;
    }

    LogCapture::clear();
    // A property line ahead of the first page is logged and passed over, and the rest still loads.
    // Region "g" gives no xy and is accepted, whereas a region without a size is not.
    Ref<SkeletonAtlas> early =
        SkeletonAtlas::createFromText("size: 3,3\n" + page + "g\n  size: 2, 2\n", "e.atlas");
    ASSERT_TRUE(early);
    EXPECT_TRUE(LogCapture::contains("comes before any page"));
    // No text, blank lines only, and a page without regions all end the same way: null.
    for (const char* text : {"", "\n\n", "p.png\nsize: 8,8\n"})
        EXPECT_FALSE(SkeletonAtlas::createFromText(text, "x.atlas")) << '"' << text << '"';
    EXPECT_FALSE(SkeletonAtlas::createFromFile("missing.atlas"));
    EXPECT_TRUE(LogCapture::contains("no file \"missing.atlas\""));
}

}  // namespace
}  // namespace skeleton_test
