// The skeleton files the game ships: each loads cleanly with the animations, skins and event the
// screens play by name, and their lengths fit the timings the screens are built around.

#include <algorithm>
#include <cmath>

#include "SkeletonFixture.h"

namespace skeleton_test {
namespace {

using e2d::LogCapture;
using e2d::SkeletonNode;

// Points the fixture at the game's own resources, so these tests read the real files and fail when
// one no longer has the names or lengths listed here.
class ShippedSkeletonsTest : public SkeletonFixture {
  protected:
    std::string assetRoot() const override { return std::string(E2D_SOURCE_ROOT) + "/res"; }
};

// What one skeleton must offer. A name listed here must exist in the file; extra animations or
// skins in the file go unnoticed.
struct Shipped {
    const char* json;
    const char* atlas;
    float scale;
    std::vector<std::string> animations;
    std::vector<std::string> skins;  // besides the default one
};

const std::vector<Shipped>& shipped() {
    static const std::vector<Shipped> all = {
        {"skeleton/ui/ui.json",
         "skeleton/ui/ui.atlas",
         1.0f,
         {"xiaoyouxi_chuxian", "xiaoyouxi_stand", "liwuhe_chuxian", "liwuhe_stand"},
         {}},
        {"skeleton/home/fengmian/fengmian.json",
         "skeleton/home/fengmian/fengmian.atlas",
         1.0f,
         {"animation"},
         {}},
        {"skeleton/home/logo/logo.json", "skeleton/home/logo/logo.atlas", 1.0f, {"chuxian", "xunhuan"}, {}},
        {"skeleton/home/start/start.json",
         "skeleton/home/start/start.atlas",
         1.0f,
         {"chuxian", "xunhuan", "start"},
         {}},
        {"skeleton/giftbox/baohe.json",
         "skeleton/giftbox/baohe.atlas",
         0.8f,
         {"baohe01", "baohe03", "baohe04"},
         {"skins", "skins1", "skins2", "skins3"}},
    };
    return all;
}

// No animation is set, so pieceCount() works on the setup pose. It is asked again after each
// setSkin() because a missing region is logged when first shown, and the log check at the end can
// only catch regions of skins that were posed.
TEST_F(ShippedSkeletonsTest, EachLoadsCleanlyWithItsAnimationsAndSkins) {
    for (const Shipped& s : shipped()) {
        // Emptied per skeleton so that a line found below belongs to this one.
        LogCapture::clear();
        SkeletonNode* n = add(s.json, s.atlas, s.scale);
        ASSERT_NE(n, nullptr) << s.json;
        for (const std::string& a : s.animations) {
            EXPECT_TRUE(n->hasAnimation(a)) << s.json << " " << a;
            EXPECT_GT(n->animationDuration(a), 0) << s.json << " " << a;
        }
        EXPECT_TRUE(n->data().hasBounds()) << s.json;
        EXPECT_GT(n->pieceCount(), 0u) << s.json;
        for (const std::string& skin : s.skins) {
            EXPECT_TRUE(n->setSkin(skin)) << s.json << " " << skin;
            EXPECT_GT(n->pieceCount(), 0u) << s.json << " " << skin;
        }
        // Nothing skipped or missing: only the page pictures may still be placeholders.
        for (const std::string& line : LogCapture::lines())
            EXPECT_NE(line.find("placeholder"), std::string::npos) << s.json << ": " << line;
    }
}

// Compares the region names drawn in the setup pose. Each skin's list is checked against those
// before it, so two skins that draw the same regions in the same order fail at the second.
TEST_F(ShippedSkeletonsTest, EveryBoxSkinShowsItsOwnBox) {
    SkeletonNode* n = add("skeleton/giftbox/baohe.json", "skeleton/giftbox/baohe.atlas", 0.8f);
    ASSERT_NE(n, nullptr);
    const char* skins[] = {"skins", "skins1", "skins2", "skins3"};
    std::vector<std::string> seen;
    for (const char* skin : skins) {
        ASSERT_TRUE(n->setSkin(skin));
        std::string drawn = joined(drawnRegions(n));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), drawn), 0) << skin << ": " << drawn;
        seen.push_back(drawn);
    }
}

// The screens' timings: a follow-up starts a fixed time after the first animation, so the first
// must be done by then.
TEST_F(ShippedSkeletonsTest, LengthsFitTheScreensTimings) {
    struct Case {
        const char* json;
        const char* animation;
        float atMost;
        const char* why;
    };
    const Case cases[] = {
        {"skeleton/home/logo/logo.json", "chuxian", 1.0f, "the logo loops 1.0 s after it came in"},
        {"skeleton/home/start/start.json", "chuxian", 1.0f, "the start figure loops from 1.0 s"},
        {"skeleton/home/start/start.json", "start", 1.5f, "the scene changes 1.5 s after the tap"},
        {"skeleton/giftbox/baohe.json", "baohe03", 1.0f, "the picked box shows its coins 1 s later"},
        {"skeleton/giftbox/baohe.json", "baohe04", 1.0f, "the other boxes show theirs 1 s later"},
    };
    for (const Case& c : cases) {
        // Swaps the last four characters and keeps the dot: logo.json becomes logo.atlas. A case
        // therefore needs a path ending in json and an atlas of the same name beside it.
        std::string atlas = std::string(c.json).replace(std::string(c.json).size() - 4, 4, "atlas");
        SkeletonNode* n = add(c.json, atlas);
        ASSERT_NE(n, nullptr) << c.json;
        EXPECT_LE(n->animationDuration(c.animation), c.atMost)
            << c.json << " " << c.animation << ": " << c.why;
    }
}

TEST_F(ShippedSkeletonsTest, TheTeasersFireEventOnTheirWayInAndThenLoop) {
    SkeletonNode* n = add("skeleton/ui/ui.json", "skeleton/ui/ui.atlas");
    ASSERT_NE(n, nullptr);
    ASSERT_NE(n->data().findEvent("event"), nullptr);
    for (const char* kind : {"xiaoyouxi", "liwuhe"}) {
        const std::string first = std::string(kind) + "_chuxian", then = std::string(kind) + "_stand";
        const e2d::SkeletonData::Animation* a = n->data().findAnimation(first);
        ASSERT_NE(a, nullptr) << first;
        // Exactly one event, so events[0] is valid below and a single heard line is the full
        // count.
        ASSERT_EQ(a->events.size(), 1u) << first;
        EXPECT_EQ(a->events[0].event.name, "event") << first;
        const float at = a->events[0].time;

        // As the ad corner plays it: the first once, its loop queued without delay.
        std::vector<std::string> heard;
        // The listener writes to a list that lives for one pass; the next pass installs its own
        // listener before it steps a frame.
        n->setEventListener([&](int track, const std::string& anim, const std::string& event) {
            heard.push_back(std::to_string(track) + " " + anim + " " + event);
        });
        // On the second pass this also replaces the loop left playing by the first and restarts
        // the track at time 0.
        n->setAnimation(0, first, false);
        n->addAnimation(0, then, true, 0);
        // An event at 0.5 gives 30, so 29 frames stay silent and the 30th fires. Taking off 1e-3
        // keeps a product a hair above a whole number from adding a frame.
        const int crossing = static_cast<int>(std::ceil(at * 60 - 1e-3));  // the frame reaching `at`
        frames(crossing - 1);
        EXPECT_TRUE(heard.empty()) << first << " before " << at;
        frames(1);
        EXPECT_EQ(joined(heard), "0 " + first + " event") << first;
        // Brings the total to the frame that reaches the duration: with 1.0 second and a crossing
        // at 30 it runs 30 more, 60 in all. The queued loop takes over in that frame.
        frames(static_cast<int>(std::ceil(a->duration * 60)) - crossing);
        EXPECT_EQ(n->currentAnimation(0), then) << first;
        EXPECT_TRUE(n->isLooping(0)) << first;
        EXPECT_EQ(heard.size(), 1u) << first;  // the loop itself keys no event
    }
}

}  // namespace
}  // namespace skeleton_test
