// The message box as a player meets it: confirmations, notices, the watch-video box, the back key
// and the native ad beside the leave confirmations.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "DialogStage.h"
#include "engine/base/Log.h"
#include "ui/AlertDialog.h"
#include "ui/Form.h"

namespace dialogtest {
namespace {

// Builds message boxes on a headless host, acts on them by tapping named buttons or pressing back,
// and reads the outcome from the visible panels, the form found under WINDOW_ID_ALERT and the list
// of answers. The fixture's open helpers show a box and let 0.4 s pass, so the taps that follow
// meet a settled box. An answer comes 0.3 s after a tap, once the box has closed, so time has to
// run before the list is read. The native ad cases set the shell's replies before they create a
// box, and a second fixture repeats the opening with a broken asset pack.
constexpr float kTol = 1e-3f;

class AlertDialogTest : public DialogStage {
  protected:
    // Shows the box and lets its opening animation finish.
    AlertDialog* open(AlertDialog* box) {
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        // The null is handed on, and callers that use the pointer assert on it themselves.
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        box->show();
        host.advance(0.4);
        return box;
    }
    AlertDialog* openDialog(int msgId, bool confirm) {
        // The callback appends to the fixture's list, so a test that opens several boxes has to
        // clear the list or count on earlier answers still being there.
        return open(AlertDialog::createDialog(msgId, confirm,
                                              [this](AlertDialogButtonEnum b) { answers.push_back(b); }));
    }
    AlertDialog* openWatchVideo() {
        return open(
            AlertDialog::createWatchVideoDialog([this](AlertDialogButtonEnum b) { answers.push_back(b); }));
    }
    // The text of the label inside the named content panel.
    std::string content(const char* panel) const {
        // The search starts inside the panel because the confirmation panel and the video panel
        // each have a Label_Content of their own. A search of the whole scene could read the wrong
        // one.
        return e2d::host::HeadlessHost::text(
            e2d::host::HeadlessHost::findIn(host.find(panel), "Label_Content"));
    }
    bool shown(const char* name) const { return host.isEffectivelyVisible(name); }

    std::vector<AlertDialogButtonEnum> answers;
};

TEST_F(AlertDialogTest, AConfirmationReportsItsButton0_3SecondsAfterTheRelease) {
    struct Case {
        const char* button;
        AlertDialogButtonEnum expected;
    };
    const Case cases[] = {{"Btn_Yes", ALERT_BUTTON_YES}, {"Btn_No", ALERT_BUTTON_NO}};
    // Both passes use the same window id. The second box can only be told from the first because
    // the first has removed itself by the end of its pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        answers.clear();
        AlertDialog* box = openDialog(10, true);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(content("Panel_Dialog"), message(10));
        EXPECT_TRUE(shown("Panel_Dialog"));
        EXPECT_FALSE(shown("Panel_Video"));
        EXPECT_TRUE(shown("Btn_Yes"));
        EXPECT_TRUE(shown("Btn_No"));
        EXPECT_FALSE(shown("Btn_OK"));

        // The count covers the whole audio record, the previous pass included, so the click is
        // checked as a difference.
        const int clicks = effectsPlayed(4);
        ASSERT_TRUE(host.tap(c.button));
        EXPECT_EQ(effectsPlayed(4), clicks + 1);
        // With frames of 1/60 s the closing takes 18 frames. This stops one short of 0.3 s, and
        // the single step below brings the answer, which pins the moment to one frame.
        advanceJustBefore(0.3);
        EXPECT_TRUE(answers.empty()) << "not before the close animation has ended";
        EXPECT_EQ(form(WINDOW_ID_ALERT), box);
        host.step();
        // Fatal on purpose: the next line reads answers[0], which must exist.
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], c.expected);
        EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr) << "the box has removed itself";
        EXPECT_EQ(host.find("Img_Dialog"), nullptr);
    }
}

TEST_F(AlertDialogTest, ANoticeShowsOnlyOkAndReportsIt) {
    AlertDialog* box = openDialog(3, false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(content("Panel_Dialog"), message(3));
    EXPECT_TRUE(shown("Btn_OK"));
    EXPECT_FALSE(shown("Btn_Yes"));
    EXPECT_FALSE(shown("Btn_No"));
    EXPECT_EQ(host.find("Btn_OK")->tag(), ALERT_BUTTON_OK);

    // Where the hidden Yes sits nothing answers.
    const e2d::Rect yes = host.worldBox(host.find("Btn_Yes"));
    // A tap by position reaches whatever lies at that point, whether or not the button there is
    // visible.
    host.tap(e2d::Vec2(yes.midX(), yes.midY()));
    // Longer than the 0.3 s closing, so a tap accepted by mistake would have delivered its answer
    // and removed the box by now.
    host.advance(0.5);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(form(WINDOW_ID_ALERT), box);

    ASSERT_TRUE(host.tap("Btn_OK"));
    host.advance(0.3);
    EXPECT_EQ(answers, std::vector<AlertDialogButtonEnum>{ALERT_BUTTON_OK});
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
}

TEST_F(AlertDialogTest, OneAnswerPerBoxEvenWhenTwoButtonsArePressed) {
    openDialog(1, true);
    ASSERT_TRUE(host.tap("Btn_No"));
    // One frame later the first closing is still running, so the second tap lands on a box that
    // has already accepted No.
    host.step();
    ASSERT_TRUE(host.tap("Btn_Yes"));
    // Long enough for a closing started by either tap, so a second answer would be in the list.
    host.advance(0.6);
    EXPECT_EQ(answers, std::vector<AlertDialogButtonEnum>{ALERT_BUTTON_NO});
}

TEST_F(AlertDialogTest, AMessageWithoutEntryShowsAnEmptyText) {
    openDialog(9999, false);
    EXPECT_EQ(content("Panel_Dialog"), "");
    EXPECT_TRUE(shown("Btn_OK"));
}

TEST_F(AlertDialogTest, TheWatchVideoBoxOffersTheVideoAndItsCloseButtonNeverCallsBack) {
    AlertDialog* box = openWatchVideo();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getMsgID(), 8);
    EXPECT_EQ(box->getDialogMode(), 1);
    EXPECT_FALSE(shown("Panel_Dialog"));
    EXPECT_TRUE(shown("Panel_Video"));
    EXPECT_EQ(content("Panel_Video"), message(8));
    e2d::Node* video = host.find("Btn_Video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->tag(), ALERT_BUTTON_VIDEO);
    EXPECT_GT(video->runningActionCount(), 0u) << "the Video button keeps calling for attention";

    ASSERT_TRUE(host.tap("Btn_Close"));
    // Well past the 0.3 s after which an answer would arrive, so the empty list means none is
    // coming.
    host.advance(1.0);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);

    // No clearing is needed before this second box, since closing the first one added nothing to
    // the list.
    openWatchVideo();
    ASSERT_TRUE(host.tap("Btn_Video"));
    advanceJustBefore(0.3);
    EXPECT_TRUE(answers.empty());
    host.step();
    EXPECT_EQ(answers, std::vector<AlertDialogButtonEnum>{ALERT_BUTTON_VIDEO});
}

// A screen below the box that would leave for the menu on the back key.
class StationBelow : public Form {
  public:
    // Registered for autorelease on construction, which is why the test creates it with new and
    // never deletes it.
    StationBelow() : Form(WINDOW_ID_SPRAY) { autorelease(); }
};

TEST_F(AlertDialogTest, TheBackKeyIsSwallowedWhileTheBoxIsOpen) {
    auto* station = new StationBelow();
    ASSERT_TRUE(station->init());
    stage()->addChild(station, 1);
    AlertDialog* box = openDialog(13, true);
    // Posts made while the station and the box were set up must not count, because the checks
    // below expect exactly 0 and later exactly 1.
    e2d::Notifications::instance().clearPosts();

    host.pressBack();
    host.advance(0.5);
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 0);
    EXPECT_EQ(form(WINDOW_ID_ALERT), box) << "the box stays open";
    EXPECT_TRUE(answers.empty());

    // Gone, the key reaches the station again.
    ASSERT_TRUE(host.tap("Btn_No"));
    // The box holds the key until it is gone, so the closing has to finish before back is pressed
    // again.
    host.advance(0.3);
    host.pressBack();
    EXPECT_EQ(posts("ENotify_Finish_GoBackMenu"), 1);
}

TEST_F(AlertDialogTest, TheBoxHidesTheBannerWhenBuiltAndWhenShown) {
    const int before = shellCalls("hideBannerAD");
    AlertDialog* box = AlertDialog::createDialog(3, false, nullptr);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shellCalls("hideBannerAD"), before + 2) << "the base and the box, when constructed";
    box->show();
    // A lower bound counted from the start: two calls from construction plus two from entering the
    // scene. Further calls are allowed.
    EXPECT_GE(shellCalls("hideBannerAD"), before + 4) << "the base and the box, when it enters";
}

TEST_F(AlertDialogTest, TheLeaveConfirmationsMakeRoomForALoadedNativeAd) {
    struct Case {
        const char* name;
        int msgId;
        bool confirm;
        bool nativeLoaded;
        bool nativeWithPop;
        bool adShown;
    };
    // The ad needs four things at once: message 1, 10 or 13, a confirmation, a loaded ad, and no
    // pop-up of the ad's own. Each of the last four rows breaks exactly one of them, so a failing
    // row names the condition that is ignored.
    const Case cases[] = {
        {"leave confirmation, ad loaded", 10, true, true, false, true},
        {"quit confirmation, ad loaded", 1, true, true, false, true},
        {"station leave, ad loaded", 13, true, true, false, true},
        {"ad loaded but with its own pop-up", 10, true, true, true, false},
        {"no ad loaded", 10, true, false, false, false},
        {"another message", 12, true, true, false, false},
        {"a notice of a leave message", 10, false, true, false, false},
    };
    const float height = static_cast<float>(host.designSize().height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reply stays in force until it is replaced, so each case sets both and inherits nothing
        // from the case before.
        shellAnswers("isNativeLoaded", c.nativeLoaded);
        shellAnswers("isNativeWithPop", c.nativeWithPop);
        // The counts below are absolute. Without this the second case would already find one
        // showNativeAdWithRect, left by the first, where it expects 0.
        e2d::Shell::instance().clearCalls();

        AlertDialog* box = AlertDialog::createDialog(c.msgId, c.confirm, nullptr);
        ASSERT_NE(box, nullptr);
        box->show();
        EXPECT_EQ(box->isNativeAdShown(), c.adShown);
        e2d::Node* dialog = host.find("Img_Dialog");
        ASSERT_NE(dialog, nullptr);
        // On the 640 high design this is 480 with the ad and 320 without.
        EXPECT_NEAR(dialog->positionY(), c.adShown ? height * 0.75f : height * 0.5f, kTol);
        EXPECT_NEAR(dialog->positionX(), host.designSize().width * 0.5f, kTol);
        host.advance(0.4);
        EXPECT_NEAR(dialog->scaleX(), c.adShown ? 0.95f : 1.0f, kTol);
        EXPECT_EQ(shellCalls("showNativeAdWithRect"), 0) << "not before 0.5 s";
        // Completes the 0.5 s after showing at which the ad is requested. The opening has ended
        // 0.1 s earlier.
        host.advance(0.1);
        EXPECT_EQ(shellCalls("showNativeAdWithRect"), c.adShown ? 1 : 0);
        if (c.adShown) {
            const auto& calls = e2d::Shell::instance().calls();
            const auto& last = calls.back();
            EXPECT_EQ(last.name, "showNativeAdWithRect");
            ASSERT_EQ(last.args.size(), 5u);
            EXPECT_EQ(last.args[0].i, -1);
            EXPECT_EQ(last.args[1].i, 0) << "the upper half of the window";
        }

        const int hidden = shellCalls("hideNativeAd");
        // Taken off directly, with no button and no closing animation. Nothing else holds the box,
        // so it is destroyed within this call and its last hideNativeAd is already in the next
        // count.
        box->removeFromParent();
        EXPECT_EQ(shellCalls("hideNativeAd"), hidden + (c.adShown ? 2 : 1))
            << "hidden when it leaves the scene (with the ad) and when it is destroyed";
    }
}

}  // namespace
}  // namespace dialogtest

namespace dialogtest {
namespace {

// Runs with the fixture folder searched ahead of the game's pack, so a layout path finds the
// broken copy first.
class AlertDialogBadPackTest : public BrokenPackStage {};

TEST_F(AlertDialogBadPackTest, ABoxWithoutItsLayoutLeavesAtOnceWithoutAnAnswer) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    int answers = 0;
    AlertDialog* box = AlertDialog::createDialog(10, true, [&](AlertDialogButtonEnum) { ++answers; });
    ASSERT_NE(box, nullptr);
    box->show();
    host.step();
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains(
        "AlertDialog: \"ui/UI_MessageBox.csb\" gave no layout; the box shows nothing"));
    // Gives a late callback time to show itself; the box is already gone after one frame.
    host.advance(1.0);
    EXPECT_EQ(answers, 0);
    // Nothing holds the back key any more.
    host.pressBack();
}

}  // namespace
}  // namespace dialogtest
