// The message box lies whole on the screen once it has opened, in each of its places: centred, and
// raised to make room for the native ad beside a leave confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogStage.h"
#include "ui/AlertDialog.h"

namespace dialogtest {
namespace {

using e2d::Rect;
using e2d::host::HeadlessHost;

std::string text(const Rect& r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ") - (" +
           std::to_string(r.maxX()) + ", " + std::to_string(r.maxY()) + ")";
}

bool inside(const Rect& inner, const Rect& outer) {
    // Edges may touch: a box that ends exactly at the screen's width still counts as inside.
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY() &&
           inner.maxY() <= outer.maxY();
}

class AlertDialogOnScreenTest : public DialogStage {};

TEST_F(AlertDialogOnScreenTest, TheOpenBoxAndItsButtonsLieWholeOnTheScreen) {
    struct Case {
        const char* name;
        int msgId;
        bool confirm;
        bool nativeLoaded;
        bool watchVideo;
        std::vector<const char*> buttons;
    };
    // The first two cases differ only in whether the ad is loaded, so a failure in just one of
    // them points to the placement for that state.
    const Case cases[] = {
        {"leave confirmation beside the native ad", 10, true, true, false, {"Btn_Yes", "Btn_No"}},
        {"leave confirmation without an ad", 10, true, false, false, {"Btn_Yes", "Btn_No"}},
        {"notice", 3, false, false, false, {"Btn_OK"}},
        {"watch-video box", 8, false, false, true, {"Btn_Video", "Btn_Close"}},
    };
    const Rect screen(0, 0, host.designSize().width, host.designSize().height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the box is built and again in each round, because all cases share one host.
        shellAnswers("isNativeLoaded", c.nativeLoaded);
        shellAnswers("isNativeWithPop", false);
        AlertDialog* box = c.watchVideo ? AlertDialog::createWatchVideoDialog(nullptr)
                                        : AlertDialog::createDialog(c.msgId, c.confirm, nullptr);
        // An assertion and not an expectation, since the next line uses the pointer; a failure
        // here ends the remaining cases too.
        ASSERT_NE(box, nullptr);
        box->show();
        // Gives the opening animation time to run, because the boxes measured below are those of
        // the opened dialog.
        host.advance(0.5);
        // Makes sure the case is what its name says; without the ad state it asks for, the
        // positions below would prove nothing about that placement.
        ASSERT_EQ(box->isNativeAdShown(), c.nativeLoaded);

        const Rect dialog = HeadlessHost::worldBox(host.find("Img_Dialog"));
        EXPECT_TRUE(inside(dialog, screen)) << "the box at " << text(dialog);
        // Expectations let the loop go on, so one run reports every button that is hidden or out
        // of place.
        for (const char* name : c.buttons) {
            const Rect button = HeadlessHost::worldBox(host.find(name));
            EXPECT_TRUE(host.isEffectivelyVisible(name)) << name;
            EXPECT_TRUE(inside(button, screen)) << name << " at " << text(button);
        }
        // Takes the box away so that the next round's search by name meets only its own dialog and
        // buttons.
        box->removeFromParent();
    }
}

}  // namespace
}  // namespace dialogtest
