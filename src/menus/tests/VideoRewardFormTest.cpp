// The video gift as the child meets it: the offer from the ad corner's gift-box teaser or the
// video-reward icon, its Video and Close buttons, the watched video and the four gift boxes, of
// which only the picked one pays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TandrelEntry.h"
#include "core/SaveManage.h"
#include "data/Message.h"
#include "data/MessageList.h"
#include "engine/base/Log.h"
#include "engine/base/Notifications.h"
#include "engine/shell/Shell.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/storage/Files.h"
#include "engine/storage/Store.h"
#include "engine/ui/Widget.h"
#include "game/GameScene.h"
#include "hosts/headless/HeadlessHost.h"
#include "menus/HomeForm.h"
#include "menus/MenuOpenings.h"
#include "menus/NavAdCorner.h"
#include "menus/NavMenuForm.h"
#include "menus/VideoGetGiftForm.h"
#include "menus/VideoRewardForm.h"
#include "ui/UIManager.h"

namespace videorewardtest {
namespace {

using e2d::host::BootOptions;
using e2d::host::HeadlessHost;

// The save the games here boot with: past the first-run guide and holding 500 coins, so a payment
// shows as a rise above a known sum. Tests change the returned options before handing them to
// Game.
BootOptions device() {
    BootOptions options;
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_INSTALL", true);
    options.presetBool("SAVE_ID_BOOL_IS_FIRST_GUID", false);
    // Signed in on the host's default date: no login reward over the hall.
    options.presetInt("Enum_SaveID_LoginMonth", 2);
    options.presetInt("Enum_SaveID_LoginDate", 4);
    options.presetInt("SAVE_ID_INT_COIN", 500);
    return options;
}

// A shell whose rewarded videos are watched at once, inside the call, or skipped for the first n.
void watchedInsideTheCall() {
    // Redefines the shell's playRewardVideo so that finishWatchView runs before it returns. The
    // code that started the video is then still in the middle of its own call when the game hears
    // that it was watched.
    e2d::Shell::instance().defineStatic(BootOptions::kShellClassPath, "playRewardVideo", "()V",
                                        [](const e2d::ShellArgs&) {
                                            e2d::Shell::instance().callNative("finishWatchView");
                                            return e2d::ShellValue::none();
                                        });
}

void firstVideoSkipped() {
    // The shell keeps the lambda after this function has returned, so the count lives in a shared
    // pointer that the lambda holds by value.
    auto calls = std::make_shared<int>(0);
    e2d::Shell::instance().defineStatic(
        BootOptions::kShellClassPath, "playRewardVideo", "()V", [calls](const e2d::ShellArgs&) {
            // The first call makes the count 1 and reports nothing, which is a skipped video. From
            // the second call on, the count is above 1 and the watched report follows 1.5 s later.
            if (++*calls > 1)
                e2d::Shell::instance().post(1.5,
                                            [] { e2d::Shell::instance().callNative("finishWatchView"); });
            return e2d::ShellValue::none();
        });
}

Form* form(int id) {
    return UIManager::getInstance()->findForm(id);
}

// Looked up afresh at each use and not kept, because the form goes away when it closes. A null
// result is how the tests see that no offer is open.
VideoRewardForm* offer() {
    return dynamic_cast<VideoRewardForm*>(form(WINDOW_ID_VIDEO_REWARD));
}

VideoGetGiftForm* boxes() {
    return dynamic_cast<VideoGetGiftForm*>(form(WINDOW_ID_VIDEO_GET_GIFT));
}

int coins() {
    return SaveManage::getInstance()->getIntSave(SAVE_ID_INT_COIN, 0);
}

// The saved flag for a gift video that was started but not yet heard as watched; a save without it
// counts as not pending.
bool giftPending() {
    return SaveManage::getInstance()->getBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, false);
}

// Counts the whole log of posts since the boot, so a test takes the count beforehand and compares
// the difference.
int posts(const std::string& name) {
    int n = 0;
    for (const auto& p : e2d::Notifications::instance().posts())
        if (p.name == name) ++n;
    return n;
}

// Includes the video the icon plays for itself, so tests measure the offer's own video against a
// count taken just before it.
int videosStarted() {
    return e2d::Shell::instance().callCount("playRewardVideo");
}

std::string message(int id) {
    const Message* m = MessageList::getInstance()->getMessageByID(id);
    return m ? m->getMessageText() : std::string();
}

// The game in the hall, its menu over it.
struct Game {
    // Boots, lets 3 s pass and taps Panel_2 if it can be tapped, then waits out the start delay.
    // If the running scene is no GameScene, nav stays null, which is why each test asserts nav
    // before using it.
    explicit Game(BootOptions options = device()) : host([] { tandrelEntry(nullptr); }, std::move(options)) {
        host.advance(3.0);
        if (host.tap("Panel_2")) host.advance(HomeForm::kStartDelay);
        auto* scene = dynamic_cast<GameScene*>(host.runningScene());
        nav = scene ? scene->getNavForm() : nullptr;
    }

    e2d::Node* menuNode(const char* name) const { return HeadlessHost::findIn(nav, name); }
    bool shown(const char* name) const { return HeadlessHost::isEffectivelyVisible(menuNode(name)); }
    // False as well when the node is missing or is no widget, so it can be polled before the menu
    // has built the node.
    bool touchable(const char* name) const {
        auto* w = dynamic_cast<e2d::ui::Widget*>(menuNode(name));
        return w && w->isTouchEnabled();
    }
    // A button of the offer, once it has grown in.
    bool press(const char* button) { return offer() && host.tap(HeadlessHost::findIn(offer(), button)); }

    // The gift-box teaser comes second, 40 s on the wall clock after the first; a tap on it once
    // its event has made it touchable opens the offer 0.2 s later.
    bool offerFromTheCorner() {
        // The corner node serves both teasers and its tag tells which one is up: 1 for the first,
        // 0 for the gift box. Visibility is tested before the tag is read, so a missing corner is
        // not dereferenced.
        auto teaser = [this](int kind) {
            e2d::Node* corner = menuNode("Panel_AdBlock");
            return shown("Panel_AdBlock") && corner->tag() == kind && touchable("Panel_AdBlock");
        };
        if (!host.runUntil([&] { return teaser(1); }, 4.0)) return false;
        host.advanceWallClock(40);
        if (!host.runUntil([&] { return teaser(0); }, 4.0)) return false;
        host.tap(menuNode("Panel_AdBlock"));
        // Just past the 0.2 s opening delay, so the offer exists but has not finished growing in;
        // callers wait further before pressing its buttons.
        host.advance(0.25);
        return offer() != nullptr;
    }

    // The video icon first plays a video of its own; once one is ready the reward icon shows and
    // opens the offer.
    bool offerFromTheIcon() {
        // This route spends one rewarded video before the offer opens. A test that scripts what
        // the first video does has to come in from the corner instead.
        if (!host.tap(menuNode("Img_VideoAd"))) return false;
        if (!host.runUntil([&] { return shown("Img_VideoReward"); }, 2.5)) return false;
        host.tap(menuNode("Img_VideoReward"));
        host.advance(0.25);
        return offer() != nullptr;
    }

    // Video on a grown-in offer; the watched video brings the boxes up and they grow in.
    bool watchForTheBoxes() {
        // The buttons can be hit only once the offer has grown in, hence the wait before the
        // press. The last second does the same for the boxes, which start at scale 0 and begin to
        // grow after 0.6 s.
        host.advance(0.7);
        if (!press("Btn_Video")) return false;
        if (!host.runUntil([] { return boxes() != nullptr; }, 2.5)) return false;
        host.advance(1.0);
        return true;
    }

    HeadlessHost host;
    NavMenuForm* nav = nullptr;
};

// Tags count from 0 and the layout's names from 1: tag 0 is Block_1 and tag 3 is Block_4.
e2d::Node* box(int tag) {
    return HeadlessHost::findIn(boxes(), ("Block_" + std::to_string(tag + 1)).c_str());
}

// The coin label a box shows once it has opened; null before.
e2d::Node* amountOn(int tag) {
    return box(tag) ? HeadlessHost::findIn(box(tag), "Img_Reward") : nullptr;
}

// Call it only once amountOn gives a node: std::stoi throws on a text without a number.
int amountShownOn(int tag) {
    return std::stoi(HeadlessHost::text(HeadlessHost::findIn(amountOn(tag), "Text_Number")));
}

// Needs a skeleton on the box, so the test with the broken skeleton does not use it.
std::string playing(int tag) {
    return boxes()->boxSkeletons()[static_cast<std::size_t>(tag)]->currentAnimation(0);
}

TEST(VideoRewardFormTest, TheGiftBoxTeaserOpensTheOfferWhoseWatchedVideoBringsFourWaitingBoxes) {
    Game g;
    ASSERT_NE(g.nav, nullptr);
    ASSERT_TRUE(g.offerFromTheCorner());
    EXPECT_EQ(HeadlessHost::text(HeadlessHost::findIn(offer(), "Label_Content")), message(8));
    EXPECT_FALSE(HeadlessHost::isEffectivelyVisible(HeadlessHost::findIn(offer(), "Panel_Spine")));
    g.host.pressBack();
    g.host.advance(0.5);
    ASSERT_NE(offer(), nullptr) << "the back key closes no offer";

    // Counted after the offer is open, so the difference below is this offer's video alone.
    const int videos = videosStarted();
    g.host.advance(0.2);
    ASSERT_TRUE(g.press("Btn_Video"));
    // The button acts 0.2 s after its release, so at 0.25 s the video has started while the offer
    // is still closing; 0.35 s later the offer is gone.
    g.host.advance(0.25);
    EXPECT_EQ(videosStarted(), videos + 1);
    EXPECT_TRUE(giftPending()) << "until the menu hears the video watched";
    g.host.advance(0.35);
    EXPECT_EQ(offer(), nullptr) << "closed after its animation";
    EXPECT_FALSE(g.shown("Panel_AdBlock")) << "the corner starts over";

    ASSERT_TRUE(g.host.runUntil([&] { return g.shown("Panel_Spine"); }, 1.5)) << "the video watched";
    EXPECT_FALSE(giftPending());
    EXPECT_EQ(boxes(), nullptr);
    // The menu's cover comes first and the boxes follow it, so for a moment Panel_Spine is up with
    // no form over it. The limit of 0.15 s holds that gap to its 0.1 s.
    ASSERT_TRUE(g.host.runUntil([] { return boxes() != nullptr; }, 0.15)) << "0.1 s later";
    // In tag order: the first box wears the skin without a number and tag 3 wears skins3.
    const char* skins[] = {"skins", "skins1", "skins2", "skins3"};
    for (int tag = 0; tag < 4; ++tag) {
        SCOPED_TRACE(tag);
        ASSERT_NE(box(tag), nullptr);
        EXPECT_EQ(box(tag)->tag(), tag);
        EXPECT_FLOAT_EQ(box(tag)->scaleX(), 0.0f) << "grows in after 0.6 s";
        e2d::SkeletonNode* skeleton = boxes()->boxSkeletons()[static_cast<std::size_t>(tag)];
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->parent(), box(tag));
        EXPECT_EQ(playing(tag), "baohe01");
        EXPECT_TRUE(skeleton->isLooping(0));
        EXPECT_EQ(skeleton->skin(), skins[tag]);
        EXPECT_EQ(amountOn(tag), nullptr);
    }
    g.host.advance(1.0);
    for (int tag = 0; tag < 4; ++tag) EXPECT_FLOAT_EQ(box(tag)->scaleX(), 1.0f);
    // Nothing but a pick ends them: the back key does nothing.
    g.host.pressBack();
    // Twice the 5 s the boxes last after a pick, which shows that no such countdown runs before
    // one.
    g.host.advance(10);
    EXPECT_NE(boxes(), nullptr);
}

TEST(VideoRewardFormTest, OnlyThePickedBoxPaysTheOthersShowTheirAmountsAndTheBoxesEndAtFiveSeconds) {
    // Each pick gets a freshly booted game, so coins, posts and the store start over. The steps
    // below are frames of 1/60 s counted from the pick: 60 pays, 120 starts the other boxes, 180
    // shows their amounts and 300 ends the form. Each moment is checked one frame early as well,
    // so an event that comes too soon fails too.
    for (const int picked : {2, 0, 3}) {
        SCOPED_TRACE("picked tag " + std::to_string(picked));
        Game g;
        ASSERT_NE(g.nav, nullptr);
        ASSERT_TRUE(g.offerFromTheIcon());
        ASSERT_TRUE(g.watchForTheBoxes());
        const int before = coins();
        const int refreshes = posts("ENotify_Refresh");

        ASSERT_TRUE(g.host.tap(box(picked)));
        // One pick locks all four boxes, the picked one included; only the picked box changes its
        // animation.
        for (int tag = 0; tag < 4; ++tag) {
            EXPECT_EQ(playing(tag), tag == picked ? "baohe03" : "baohe01") << tag;
            EXPECT_FALSE(dynamic_cast<e2d::ui::Widget*>(box(tag))->isTouchEnabled()) << tag;
        }
        // The neighbour wraps round, so a pick of tag 3 tries tag 0.
        g.host.tap(box((picked + 1) % 4));
        EXPECT_EQ(playing((picked + 1) % 4), "baohe01") << "a second pick is not possible";

        g.host.step(59);
        EXPECT_EQ(amountOn(picked), nullptr);
        EXPECT_EQ(coins(), before);
        g.host.step();
        ASSERT_NE(amountOn(picked), nullptr) << "1 s after the pick";
        // The amount is random, so the test reads it from the label and holds the save, the menu's
        // label and the stored file to that same number.
        const int paid = amountShownOn(picked);
        EXPECT_GE(paid, 20);
        EXPECT_LE(paid, 70);
        EXPECT_EQ(coins(), before + paid);
        EXPECT_EQ(posts("ENotify_Refresh"), refreshes + 1);
        EXPECT_EQ(HeadlessHost::text(g.menuNode("Label_Coin")), std::to_string(before + paid));
        g.host.advance(0.5);
        // Half a second into the jump the label is above the middle of its box; by 2 s after the
        // pick it is back at exactly half the box's height.
        EXPECT_GT(amountOn(picked)->position().y, box(picked)->contentSize().height * 0.5f) << "it jumps";

        g.host.step(29);
        for (int tag = 0; tag < 4; ++tag) {
            if (tag != picked) {
                EXPECT_EQ(playing(tag), "baohe01") << tag;
            }
        }
        g.host.step();
        for (int tag = 0; tag < 4; ++tag) {
            if (tag != picked) {
                EXPECT_EQ(playing(tag), "baohe04") << "2 s after the pick, box " << tag;
            }
        }
        EXPECT_EQ(amountOn(picked)->position().y, box(picked)->contentSize().height * 0.5f) << "landed";

        g.host.step(59);
        for (int tag = 0; tag < 4; ++tag) {
            if (tag != picked) {
                EXPECT_EQ(amountOn(tag), nullptr) << tag;
            }
        }
        g.host.step();
        for (int tag = 0; tag < 4; ++tag) {
            if (tag == picked) continue;
            SCOPED_TRACE("box " + std::to_string(tag));
            ASSERT_NE(amountOn(tag), nullptr) << "3 s after the pick";
            EXPECT_FLOAT_EQ(amountOn(tag)->scaleX(), 0.0f) << "grows in";
            EXPECT_GE(amountShownOn(tag), 20);
            EXPECT_LE(amountShownOn(tag), 70);
            EXPECT_EQ(HeadlessHost::picturePath(HeadlessHost::findIn(amountOn(tag), "Img_Reward_Icon")),
                      "imgs/common/ui_common_2.png");
        }
        EXPECT_EQ(coins(), before + paid) << "the other boxes pay nothing";
        g.host.advance(0.5);
        // The picked box's label is checked along with the others: it too stands at full size by
        // now.
        for (int tag = 0; tag < 4; ++tag) EXPECT_FLOAT_EQ(amountOn(tag)->scaleX(), 1.0f) << tag;

        g.host.step(89);
        EXPECT_NE(boxes(), nullptr);
        EXPECT_TRUE(g.shown("Panel_Spine"));
        g.host.step();
        EXPECT_EQ(boxes(), nullptr) << "5 s after the pick";
        EXPECT_FALSE(g.shown("Panel_Spine")) << "the menu heard the end";
        EXPECT_EQ(coins(), before + paid);
        // Reads the file and not the save in memory, so the payment has really been written. With
        // 500 coins before and 45 paid the entry is "int:545".
        EXPECT_EQ(e2d::Store::readDisk(g.host.storeFile()).at("SAVE_ID_INT_COIN"),
                  "int:" + std::to_string(before + paid));
    }
}

TEST(VideoRewardFormTest, TheOfferReportsWhetherAVideoStartedAndCloseChangesNothing) {
    const struct {
        const char* what;
        bool videoReady;
        std::vector<const char*> buttons;  // pressed one after the other, before either acts
        std::vector<bool> reports;
        int videos;
        bool giftPending;
        bool notice;
    } cases[] = {
        {"Close", true, {"Btn_Close"}, {false}, 0, false, false},
        {"Video with a video ready", true, {"Btn_Video"}, {true}, 1, true, false},
        {"Video with none ready", false, {"Btn_Video"}, {false}, 0, false, true},
        {"Video, then Close at once", true, {"Btn_Video", "Btn_Close"}, {true}, 1, true, false},
        {"Close, then Video at once", true, {"Btn_Close", "Btn_Video"}, {false}, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BootOptions options = device();
        options.deviceShellOptions.canPlayVideo = c.videoReady;
        Game g(options);
        ASSERT_NE(g.nav, nullptr);
        std::vector<bool> reports;
        // Opened directly and not through the menu, so the test's own callback receives the
        // report.
        ASSERT_TRUE(openings::openVideoOffer(g.nav, [&](bool started) { reports.push_back(started); }));
        const int before = coins(), videos = videosStarted();
        g.host.advance(0.7);
        for (const char* button : c.buttons) ASSERT_TRUE(g.press(button));
        g.host.advance(0.15);
        EXPECT_TRUE(reports.empty()) << "0.2 s after the release";
        g.host.advance(0.1);
        // Comparing whole lists also checks the number of reports: a second one would give {true,
        // true} where {true} is expected.
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(videosStarted(), videos + c.videos);
        EXPECT_EQ(giftPending(), c.giftPending);
        // The alert comes up only when Video was pressed with no video ready; Close brings none,
        // although it reports false too.
        Form* box = form(WINDOW_ID_ALERT);
        EXPECT_EQ(box != nullptr, c.notice);
        if (box) {
            EXPECT_EQ(HeadlessHost::text(HeadlessHost::findIn(box, "Label_Content")), message(5));
        }
        g.host.advance(0.35);
        EXPECT_EQ(offer(), nullptr);
        EXPECT_EQ(reports, c.reports) << "reported once";
        EXPECT_EQ(coins(), before);
        EXPECT_EQ(boxes(), nullptr);
    }
}

// The pending gift has to be on record before the shell is asked for the video, because here the
// answer comes back before that call returns.
TEST(VideoRewardFormTest, AShellThatReportsTheVideoWatchedInsideTheCallStillBringsTheBoxes) {
    BootOptions options = device();
    options.shellSetup = watchedInsideTheCall;
    Game g(options);
    ASSERT_NE(g.nav, nullptr);
    ASSERT_TRUE(g.offerFromTheIcon());
    g.host.advance(0.7);
    ASSERT_TRUE(g.press("Btn_Video"));
    g.host.advance(0.25);
    // No wait for a video is needed here: the cover is up as soon as the button has acted.
    EXPECT_TRUE(g.shown("Panel_Spine"));
    EXPECT_FALSE(giftPending());
    EXPECT_TRUE(g.host.runUntil([] { return boxes() != nullptr; }, 0.15));
}

TEST(VideoRewardFormTest, TheVideoIconsOwnVideoNeverPaysASkippedGiftVideo) {
    BootOptions options = device();
    options.shellSetup = firstVideoSkipped;
    Game g(options);
    ASSERT_NE(g.nav, nullptr);
    // Comes in from the corner so that the one skipped video is the gift video; the icon's own
    // video would have used it up.
    ASSERT_TRUE(g.offerFromTheCorner());
    g.host.advance(0.7);
    ASSERT_TRUE(g.press("Btn_Video"));
    g.host.advance(0.6);
    ASSERT_TRUE(giftPending()) << "the gift video, skipped";

    const int watched = posts("ENotify_Finish_WatchVideo");
    ASSERT_TRUE(g.host.tap(g.menuNode("Img_VideoAd")));
    ASSERT_TRUE(g.host.runUntil([&] { return posts("ENotify_Finish_WatchVideo") > watched; }, 2.0));
    // Longer than the 0.1 s between the cover and the boxes, so boxes wrongly brought by the
    // icon's video would have shown by now.
    g.host.advance(0.2);
    EXPECT_EQ(boxes(), nullptr) << "the icon's video is not the gift video";
    EXPECT_FALSE(g.shown("Panel_Spine"));
    // The icon's video leaves the flag as it was, so a pending flag alone does not make a watched
    // video pay.
    EXPECT_TRUE(giftPending());

    // The next watched gift video brings the boxes.
    ASSERT_TRUE(g.host.runUntil([&] { return g.shown("Img_VideoReward"); }, 2.5));
    g.host.tap(g.menuNode("Img_VideoReward"));
    g.host.advance(0.25);
    ASSERT_NE(offer(), nullptr);
    EXPECT_TRUE(g.watchForTheBoxes());
}

// A device whose pack breaks the named files; the game's own assets fill in the rest.
BootOptions brokenPack(const char* pack) {
    BootOptions options = device();
    options.assetRoot = std::string(E2D_FIXTURES) + "/" + pack;
    // The setup hook is taken up by the extra search path, so a test that sets shellSetup on these
    // options would lose the game's own assets.
    options.shellSetup = [] { e2d::Files::instance().addSearchPath(std::string(E2D_SOURCE_ROOT) + "/res"); };
    return options;
}

TEST(VideoRewardFormTest, WithoutTheirLayoutsNeitherFormOpensAndTheMenuGoesOn) {
    e2d::ExpectErrors expectErrors;  // the broken layouts are the point
    Game g(brokenPack("broken_video_gift"));
    ASSERT_NE(g.nav, nullptr);
    // The teasers still come and the tap still lands; it is the last step, the offer itself, that
    // fails.
    EXPECT_FALSE(g.offerFromTheCorner());
    EXPECT_TRUE(e2d::LogCapture::contains("VideoRewardForm: \"ui/UI_Reward_Video.csb\" gave no layout"));
    EXPECT_FALSE(g.shown("Panel_AdBlock")) << "the corner starts over at once";
    g.host.advanceWallClock(40);
    EXPECT_TRUE(g.host.runUntil([&] { return g.shown("Panel_AdBlock"); }, 2.1)) << "its check runs again";

    // A gift video watched all the same: the cover never stays without its boxes.
    SaveManage::getInstance()->setBoolSave(SAVE_ID_BOOL_IS_GIFT_VIDEO, true);
    g.nav->showRewardVideo("Video_Reward");
    ASSERT_TRUE(g.host.runUntil([&] { return g.shown("Panel_Spine"); }, 1.6));
    // Just past the 0.1 s after which the boxes would come. Their failure has to take the cover
    // down and clear the flag, or the menu would stay covered.
    g.host.advance(0.15);
    EXPECT_TRUE(e2d::LogCapture::contains("the gift boxes could not be built"));
    EXPECT_EQ(boxes(), nullptr);
    EXPECT_FALSE(g.shown("Panel_Spine"));
    EXPECT_FALSE(giftPending());
}

TEST(VideoRewardFormTest, BoxesWithoutTheirSkeletonStillPayThePickAndEndOnTime) {
    e2d::ExpectErrors expectErrors;  // the broken skeleton is the point
    Game g(brokenPack("gift_without_skeleton"));
    ASSERT_NE(g.nav, nullptr);
    ASSERT_TRUE(g.offerFromTheIcon());
    ASSERT_TRUE(g.watchForTheBoxes());
    // The list still has its four entries, all null, so a box's timing cannot hang on its
    // animation ending.
    for (e2d::SkeletonNode* skeleton : boxes()->boxSkeletons()) EXPECT_EQ(skeleton, nullptr);
    const int before = coins();
    ASSERT_TRUE(g.host.tap(box(1)));
    // The waits add up to the same 1, 3 and 5 s after the pick as with skeletons: the payment, the
    // other boxes' amounts and the end.
    g.host.advance(1.0);
    ASSERT_NE(amountOn(1), nullptr);
    EXPECT_EQ(coins(), before + amountShownOn(1));
    g.host.advance(2.0);
    EXPECT_NE(amountOn(3), nullptr);
    g.host.advance(2.0);
    EXPECT_EQ(boxes(), nullptr);
    EXPECT_FALSE(g.shown("Panel_Spine"));
}

}  // namespace
}  // namespace videorewardtest
