// The hint overlay: never in the way of a touch, the marker's pulse and the hand's slide loop.
#include <gtest/gtest.h>

#include "FormStage.h"
#include "engine/base/Log.h"
#include "engine/ui/Widgets.h"
#include "ui/UIGuideForm.h"
#include "ui/UIManager.h"

namespace formtest {
namespace {

constexpr float kTol = 1e-3f;

class GuideTest : public StageTest {
  protected:
    void SetUp() override {
        // A button of the screen below, and the overlay above everything, as during the first guide.
        button = e2d::ui::Button::create("imgs/test/ok.png");
        button->setContentSize(e2d::Size(120, 60));
        button->setPosition(300, 200);
        button->onClick([this](e2d::ui::Widget*) { ++clicks; });
        // The button lies at order 1 and the overlay at 202, so a touch on the button meets the
        // overlay first. The click counts below show whether it was let through.
        stage()->addChild(button, 1);
        guide = UIGuideForm::create();
        ASSERT_NE(guide, nullptr);
        stage()->addChild(guide, 202);
        ASSERT_NE(guide->hand(), nullptr);
        ASSERT_NE(guide->clickMarker(), nullptr);
    }
    // Compares world positions, so the result does not depend on which node inside the overlay is
    // the parent of the hand or marker.
    void expectAt(const e2d::Node* node, e2d::Vec2 p, const char* when) {
        const e2d::Vec2 w = e2d::host::HeadlessHost::worldPosition(node);
        EXPECT_NEAR(w.x, p.x, kTol) << when;
        EXPECT_NEAR(w.y, p.y, kTol) << when;
    }
    e2d::ui::Button* button = nullptr;
    UIGuideForm* guide = nullptr;
    int clicks = 0;
};

TEST_F(GuideTest, BuiltWithItsHintsHiddenAndRegisteredAsWindow4) {
    EXPECT_EQ(UIManager::getInstance()->findForm(WINDOW_ID_GUIDE), guide);
    EXPECT_FALSE(guide->hand()->isVisible());
    EXPECT_FALSE(guide->clickMarker()->isVisible());
    // The overlay takes no back key, which leaves the key to the forms beneath it.
    EXPECT_EQ(guide->backKeyListener(), nullptr);
}

TEST_F(GuideTest, ATapOnTheMarkerStillReachesTheButtonBelow) {
    guide->showClick(button->position());
    EXPECT_TRUE(host.isEffectivelyVisible("Img_Click"));
    expectAt(guide->clickMarker(), button->position(), "on the button");
    // Also a touch that lands on the marker's picture away from the marker's centre.
    host.tap(guide->clickMarker());
    // The button is 120 x 60, so it reaches 60 and 30 units from its centre; (40, 20) is off the
    // marker's centre but still on the button.
    host.tap(button->position() + e2d::Vec2(40, 20));
    EXPECT_EQ(clicks, 2);
    // A drag through the overlay is the button's too.
    host.drag(button->position(), button->position() + e2d::Vec2(10, 0), 3);
    EXPECT_EQ(clicks, 3);
}

TEST_F(GuideTest, TheMarkerPulsesForeverShownOrNot) {
    e2d::Node* marker = guide->clickMarker();
    const struct {
        double at;
        float scale;
    } pulse[] = {{0.5, 1.2f}, {1.0, 0.8f}, {1.5, 1.2f}, {2.0, 0.8f}};
    double now = 0;
    for (const auto& p : pulse) {
        // The table holds absolute times, so only the difference to the previous row is run.
        host.advance(p.at - now);
        now = p.at;
        EXPECT_NEAR(marker->scale(), p.scale, kTol) << "at " << p.at << " s, hidden";
    }
    guide->showClick(e2d::Vec2(100, 100));
    // The loop stopped at 2.0 s on 0.8, so half a second later a pulse that was neither stopped
    // nor cut short by showClick is back at 1.2.
    host.advance(0.5);
    EXPECT_NEAR(marker->scale(), 1.2f, kTol) << "shown, the pulse goes on";
}

TEST_F(GuideTest, TheHandSlidesAt400UnitsASecondAndPausesASecond) {
    // 400 across and 300 up make 500 units, which take 500 / 400 = 1.25 s or 75 frames. At frame
    // 30 the hand has done 200 of 500, two fifths of the way: (100 + 160, 100 + 120).
    const e2d::Vec2 from(100, 100), to(500, 400);  // 500 units: 1.25 s
    guide->showSlideGuide(from, to);
    EXPECT_TRUE(guide->hand()->isVisible());
    const struct {
        int frame;  // 60 a second
        e2d::Vec2 where;
    } path[] = {
        {0, from},
        {30, e2d::Vec2(260, 220)},  // 0.5 s: 200 units along
        {75, to},                   // 1.25 s
        {134, to},                  // the pause
        {135, from},                // 2.25 s: the pause is over, back at the first point
        {165, e2d::Vec2(260, 220)},
        {210, to},
    };
    // A round is 75 frames of sliding and 60 of pause, so the second starts at frame 135 and its
    // points lie at 135 + 30 and 135 + 75. The first row steps 0 frames and checks that the hand
    // stands at the start at once.
    int now = 0;
    for (const auto& p : path) {
        host.step(p.frame - now);
        now = p.frame;
        expectAt(guide->hand(), p.where, ("frame " + std::to_string(p.frame)).c_str());
    }
}

TEST_F(GuideTest, OneHintAtATime) {
    guide->showSlideGuide(e2d::Vec2(100, 100), e2d::Vec2(500, 400));
    host.advance(0.5);
    guide->showClick(e2d::Vec2(200, 200));
    EXPECT_FALSE(guide->hand()->isVisible());
    // Hiding the hand is not enough: its slide loop must be stopped too, or it would go on moving
    // unseen.
    EXPECT_EQ(guide->hand()->runningActionCount(), 0u);
    EXPECT_TRUE(guide->clickMarker()->isVisible());

    guide->showSlideGuide(e2d::Vec2(100, 100), e2d::Vec2(500, 400));
    EXPECT_FALSE(guide->clickMarker()->isVisible());
    EXPECT_TRUE(guide->hand()->isVisible());

    guide->autoHideGuide();
    EXPECT_FALSE(guide->clickMarker()->isVisible());
    EXPECT_FALSE(guide->hand()->isVisible());
    EXPECT_EQ(guide->hand()->runningActionCount(), 0u);
    // With nothing shown it changes nothing; the pulse keeps running.
    guide->autoHideGuide();
    EXPECT_FALSE(guide->clickMarker()->isVisible());
    // Exactly one action: hiding the marker did not stop its pulse, and showing it did not start a
    // second one on top.
    EXPECT_EQ(guide->clickMarker()->runningActionCount(), 1u);
}

TEST_F(GuideTest, LeavingTheStageTakesItsTouchListenerAway) {
    // The overlay's listener is recognised by its kind and its fixed priority of -2. Should that
    // priority change in the form, this count drops to 0 and the number here has to follow.
    auto countFixed = [] {
        int n = 0;
        for (auto* l : e2d::Engine::instance().dispatcher().listeners())
            if (l->kind() == e2d::Listener::Kind::Touch && l->hasFixedPriority() && l->fixedPriority() == -2)
                ++n;
        return n;
    };
    EXPECT_EQ(countFixed(), 1);
    // The test does not use guide after this line, since leaving the parent may have freed it.
    guide->removeFromParent();
    EXPECT_EQ(countFixed(), 0);
    host.tap(button->position());
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuideTest, AnOverlayNeverOnTheStageLeavesNoListenerBehind) {
    {
        // The reference keeps the overlay alive through the frame and lets go at the end of the
        // block, so it is destroyed without ever having had a parent. The overlay from SetUp is
        // still on the stage during the tap.
        e2d::Ref<UIGuideForm> unused(UIGuideForm::create());
        host.step();
    }
    host.tap(button->position());
    EXPECT_EQ(clicks, 1);
}

TEST(GuideWithoutLayout, BuildsAnEmptyOverlayAndLogsIt) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    e2d::host::BootOptions options;
    // The asset folder does not exist, so the form's layout cannot be loaded. The options have to
    // be filled in before the host is built with them.
    options.assetRoot = std::string(E2D_FIXTURES) + "/no_such_root";
    e2d::host::HeadlessHost host(e2d::host::HeadlessHost::entryOf<BareStageApp>(), options);
    UIGuideForm* guide = UIGuideForm::create();
    ASSERT_NE(guide, nullptr);
    host.runningScene()->addChild(guide);
    EXPECT_EQ(guide->root(), nullptr);
    EXPECT_EQ(guide->hand(), nullptr);
    EXPECT_TRUE(e2d::LogCapture::contains("UIGuideForm"));
    // Hand and marker are null in this state, so each of these calls has to do without them. The
    // second of running time afterwards shows that nothing they left behind fails in a later
    // frame.
    guide->showClick(e2d::Vec2(1, 2));
    guide->showSlideGuide(e2d::Vec2(1, 2), e2d::Vec2(3, 4));
    guide->autoHideGuide();
    host.advance(1.0);
}

}  // namespace
}  // namespace formtest
