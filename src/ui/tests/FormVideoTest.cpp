// The forms' rewarded-video and ad services: the watch-video offer, the video started at once, the
// shell's answer reaching every listening form, and a video paying only the request it was
// started for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogStage.h"
#include "engine/base/Log.h"
#include "ui/Form.h"

namespace dialogtest {
namespace {

// A screen that listens for watched videos, as the stations and the menu do, and records what
// reaches it.
class ListeningForm : public Form {
  public:
    static ListeningForm* create(int id) {
        auto* form = new ListeningForm(id);
        if (!form->init()) {
            delete form;
            return nullptr;
        }
        form->autorelease();
        return form;
    }
    ~ListeningForm() override { removeVideoListener(); }

    void finishVideoWatch(const std::string& key) override { rewards.push_back(key); }
    void refresh(e2d::Object*) override { ++refreshes; }

    std::vector<std::string> rewards;
    int refreshes = 0;

  private:
    explicit ListeningForm(int id) : Form(static_cast<WINDOW_ID>(id)) { addVideoListener(); }
};

class FormVideoTest : public DialogStage {
  protected:
    void SetUp() override {
        station = add(WINDOW_ID_TYRE_SELECT, 1);
        menu = add(WINDOW_ID_NAV_MENU, 3);
        e2d::Shell::instance().clearCalls();
        e2d::Notifications::instance().clearPosts();
    }
    ListeningForm* add(int id, int z) {
        ListeningForm* form = ListeningForm::create(id);
        stage()->addChild(form, z);
        return form;
    }
    // The watch-video box's Video button, then the box's close.
    void acceptOffer() {
        host.advance(0.4);
        ASSERT_TRUE(host.tap("Btn_Video"));
        host.advance(0.3);
    }
    // The device shell reports a video watched 1.5 s after it starts.
    void watch() { host.advance(1.5); }

    ListeningForm* station = nullptr;
    ListeningForm* menu = nullptr;
};

TEST_F(FormVideoTest, AnOfferedVideoPaysOnlyWhenTheShellSaysItWasWatched) {
    e2d::Node* entry = e2d::Node::create();
    station->addChild(entry);
    station->playVideo("Deco_tyre_flower", entry);
    EXPECT_EQ(station->getVideoKey(), "Deco_tyre_flower");
    ASSERT_NE(form(WINDOW_ID_ALERT), nullptr) << "the watch-video box";
    EXPECT_EQ(shellCalls("playRewardVideo"), 0) << "nothing before the child accepts";

    acceptOffer();
    EXPECT_EQ(shellCalls("playRewardVideo"), 1);
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
    host.advance(1.4);
    EXPECT_TRUE(station->rewards.empty()) << "the reward waits for the shell";
    host.advance(0.1);
    EXPECT_EQ(posts("ENotify_Finish_WatchVideo"), 1);
    EXPECT_EQ(station->rewards, std::vector<std::string>{"Deco_tyre_flower"});
    EXPECT_TRUE(menu->rewards.empty()) << "the menu did not ask";
    EXPECT_EQ(station->refreshes, 1);
    EXPECT_EQ(menu->refreshes, 1) << "every listener refreshes";
    EXPECT_TRUE(e2d::LogCapture::contains(" Form::watchVideoSuccess"));
}

TEST_F(FormVideoTest, WithNoVideoReadyTheVideoButtonSaysSo) {
    shellAnswers("canPlayVideo", false);
    station->playVideo("Deco_tyre_flower", nullptr);
    acceptOffer();
    EXPECT_EQ(shellCalls("playRewardVideo"), 0);
    ASSERT_NE(form(WINDOW_ID_ALERT), nullptr) << "message 5";
    EXPECT_EQ(host.text("Label_Content"), message(5));
    EXPECT_TRUE(host.isEffectivelyVisible("Btn_OK"));
    EXPECT_FALSE(host.isEffectivelyVisible("Btn_Yes"));
    host.advance(0.4);
    ASSERT_TRUE(host.tap("Btn_OK"));
    host.advance(0.3);
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
    watch();
    EXPECT_TRUE(station->rewards.empty());
}

TEST_F(FormVideoTest, AnOfferClosedWithItsCloseButtonStartsNothing) {
    station->playVideo("Deco_tyre_flower", nullptr);
    host.advance(0.4);
    ASSERT_TRUE(host.tap("Btn_Close"));
    host.advance(0.3);
    EXPECT_EQ(shellCalls("playRewardVideo"), 0);

    // A video the menu asks for later pays the menu alone.
    menu->showRewardVideo("Video_Reward");
    watch();
    EXPECT_TRUE(station->rewards.empty());
    EXPECT_EQ(menu->rewards, std::vector<std::string>{"Video_Reward"});
}

TEST_F(FormVideoTest, AWatchedVideoPaysItsRequestOnce) {
    station->playVideo("Deco_tyre_flower", nullptr);
    acceptOffer();
    watch();
    ASSERT_EQ(station->rewards.size(), 1u);

    // A second video, requested elsewhere: the station only refreshes.
    menu->showRewardVideo("FreeEgg_Reward_Key");
    EXPECT_EQ(shellCalls("playRewardVideo"), 2) << "started at once, no question asked";
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr);
    watch();
    EXPECT_EQ(station->rewards, std::vector<std::string>{"Deco_tyre_flower"});
    EXPECT_EQ(menu->rewards, std::vector<std::string>{"FreeEgg_Reward_Key"});
    EXPECT_EQ(station->refreshes, 2);
    EXPECT_EQ(menu->refreshes, 2);

    // An answer nobody asked for pays nobody.
    e2d::Notifications::instance().post("ENotify_Finish_WatchVideo");
    EXPECT_EQ(station->rewards.size(), 1u);
    EXPECT_EQ(menu->rewards.size(), 1u);
    EXPECT_EQ(station->refreshes, 3);
}

TEST_F(FormVideoTest, TheLatestRequestIsTheOneThatPays) {
    // A video the child never finishes sends no answer; the next request takes its place.
    station->showRewardVideo("Deco_tyre_flower");
    menu->showRewardVideo("Video_Reward");
    watch();
    EXPECT_TRUE(station->rewards.empty());
    EXPECT_EQ(menu->rewards, std::vector<std::string>{"Video_Reward"});
}

TEST_F(FormVideoTest, AFormGoneBeforeTheAnswerIsNeverReached) {
    station->showRewardVideo("Deco_tyre_flower");
    station->removeFromParent();  // the scene switched away: the station is destroyed
    station = nullptr;
    host.step();
    EXPECT_EQ(form(WINDOW_ID_TYRE_SELECT), nullptr);
    watch();
    EXPECT_EQ(posts("ENotify_Finish_WatchVideo"), 1);
    EXPECT_TRUE(menu->rewards.empty());
    EXPECT_EQ(menu->refreshes, 1);

    // A new station made later is not paid for its predecessor's video.
    ListeningForm* next = add(WINDOW_ID_TYRE_SELECT, 1);
    e2d::Notifications::instance().post("ENotify_Finish_WatchVideo");
    EXPECT_TRUE(next->rewards.empty());
}

TEST_F(FormVideoTest, AnOfferWhoseFormIsGoneIsDropped) {
    station->playVideo("Deco_tyre_flower", nullptr);
    host.advance(0.4);
    station->removeFromParent();
    station = nullptr;
    ASSERT_TRUE(host.tap("Btn_Video"));
    host.advance(0.3);
    EXPECT_EQ(shellCalls("playRewardVideo"), 0);
    EXPECT_EQ(form(WINDOW_ID_ALERT), nullptr) << "and no notice either";
    watch();
    EXPECT_TRUE(menu->rewards.empty());
}

TEST_F(FormVideoTest, OnlyListeningFormsHearTheAnswer) {
    EXPECT_EQ(e2d::Notifications::instance().observerCount("ENotify_Finish_WatchVideo"), 2u);
    menu->removeVideoListener();
    EXPECT_EQ(e2d::Notifications::instance().observerCount("ENotify_Finish_WatchVideo"), 1u);
    menu->showRewardVideo("Video_Reward");
    watch();
    EXPECT_TRUE(menu->rewards.empty());
    EXPECT_EQ(menu->refreshes, 0);
    EXPECT_EQ(station->refreshes, 1);

    station->removeFromParent();
    EXPECT_EQ(e2d::Notifications::instance().observerCount("ENotify_Finish_WatchVideo"), 0u);
}

TEST_F(FormVideoTest, TheAdServicesAskTheShell) {
    station->showBanner();
    station->showPopAD();
    EXPECT_EQ(shellCalls("showBannerAD"), 1);
    EXPECT_EQ(shellCalls("showPopAD"), 1);
}

}  // namespace
}  // namespace dialogtest
