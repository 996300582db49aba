// The reward pop-up as it is drawn: its title stays readable in front of the light that turns
// behind the icon, whatever the light's angle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "DialogStage.h"
#include "engine/render/Image.h"
#include "ui/BuySuccessForm.h"

namespace dialogtest {
namespace {

class BuySuccessFormOnScreenTest : public DialogStage {};

// Pixels of the title's own colour inside its box on the screen.
int titlePixels(e2d::host::HeadlessHost& host, const e2d::Image& shot) {
    const e2d::Rect box = e2d::host::HeadlessHost::worldBox(host.find("Txt_Title"));
    const e2d::View* view = e2d::Engine::instance().view();
    const e2d::Vec2 a = view->toPixels(e2d::Vec2(box.minX(), box.maxY()));
    const e2d::Vec2 b = view->toPixels(e2d::Vec2(box.maxX(), box.minY()));
    int n = 0;
    for (int y = std::max(0, static_cast<int>(a.y)); y < std::min(shot.height(), static_cast<int>(b.y)); ++y)
        for (int x = std::max(0, static_cast<int>(a.x)); x < std::min(shot.width(), static_cast<int>(b.x));
             ++x) {
            const e2d::Color4B c = shot.at(x, y);
            if (std::abs(c.r - 255) < 30 && std::abs(c.g - 236) < 30 && std::abs(c.b - 120) < 40) ++n;
        }
    return n;
}

TEST_F(BuySuccessFormOnScreenTest, TheTitleShowsInFrontOfTheTurningLight) {
    BuySuccessForm* popUp = BuySuccessForm::create("imgs/props/prop_5.png", 0, 1.0f, 0, nullptr, 5);
    ASSERT_NE(popUp, nullptr);
    popUp->show();
    host.advance(0.5);
    ASSERT_FALSE(host.text("Txt_Title").empty());
    e2d::Node* light = host.find("Img_PropBg");
    ASSERT_NE(light, nullptr);
    // One turn of the light in eighths: the title shows as much as with no light at all.
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE("after " + std::to_string(0.5 + step * 0.375) + " s");
        const int shown = titlePixels(host, host.screenshot());
        light->setVisible(false);
        const int alone = titlePixels(host, host.screenshot());
        light->setVisible(true);
        EXPECT_GT(alone, 50);
        EXPECT_GE(shown, alone * 95 / 100);
        host.advance(0.375);
    }
}

}  // namespace
}  // namespace dialogtest
