// A list of four tools in the washing station scrolls by hand: a finger that swipes on the list's
// background beside the tools brings the fourth one up, whole and tappable.
#include <gtest/gtest.h>

#include "StationStage.h"
#include "engine/ui/ListView.h"

namespace stationtest {
namespace {

class SprayListScrollTest : public StationStage {};

TEST_F(SprayListScrollTest, ASwipeBesideTheToolsBringsTheFourthUp) {
    enterWashing();
    waitForTheList();
    auto* list = dynamic_cast<e2d::ui::ListView*>(host.find("ListView_Prop"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(entries().size(), 4u);
    const e2d::Rect shown = HeadlessHost::worldBox(list);
    const e2d::Rect last = HeadlessHost::worldBox(entries().back()->getTouchWidget());
    ASSERT_LT(last.minY(), shown.minY()) << "the fourth tool starts below the list's bottom";

    // On the background left of the tools, halfway to its edge.
    const float background = HeadlessHost::worldBox(host.find("Img_ListBg")).minX();
    const float tools = HeadlessHost::worldBox(entries().front()->getTouchWidget()).minX();
    const float x = (background + tools) / 2;
    host.drag(Vec2(x, shown.minY() + 40), Vec2(x, shown.maxY() - 40), 20);
    host.advance(0.5);

    const e2d::Rect now = HeadlessHost::worldBox(entries().back()->getTouchWidget());
    EXPECT_GE(now.minY(), shown.minY()) << "the fourth tool is whole in the list";
    EXPECT_LE(now.maxY(), shown.maxY());
}

}  // namespace
}  // namespace stationtest
