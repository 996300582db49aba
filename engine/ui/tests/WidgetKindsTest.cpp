/*
 * Checks the concrete widget kinds: their defaults, how their size follows pictures and strings,
 * what a visit draws and what a clone carries over. A test builds a widget, changes it and reads
 * its getters, or passes a recording context to visit and compares rectangles and colours. The
 * expected numbers rest on three pictures whose sizes are fixed in the shared texture cache before
 * each test, so changing one of those sizes changes expectations throughout. Variants sit in
 * tables, and a trace names the row that failed.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>

#include "UiFixture.h"
#include "engine/base/Log.h"
#include "engine/sprites/FrameCache.h"
#include "engine/textures/TextureCache.h"

namespace {

using namespace ui_test;
using e2d::Color3B;
using e2d::Color4B;
using e2d::TextureCache;
using e2d::ui::AtlasText;
using e2d::ui::Button;
using e2d::ui::ImageView;
using e2d::ui::ListView;
using e2d::ui::LoadingBar;
using e2d::ui::Panel;
using e2d::ui::Text;

class WidgetKinds : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The cache is shared between tests, and a picture already in it would keep the size it
        // was first loaded with.
        TextureCache::instance().clear();
        // Pictures the asset pack lacks become placeholders of the size first asked for; asking
        // here pins each picture's size whatever the widget asks later.
        TextureCache::instance().load("ui_test/small.png", Size(30, 20));
        TextureCache::instance().load("ui_test/big.png", Size(50, 40));
        TextureCache::instance().load("ui_test/digits.png", Size(100, 20));  // ten 10 x 20 cells
    }
    void TearDown() override {
        // The derived order is reversed from SetUp: the engine is reset first, then the cache is
        // emptied so that no picture carries over into the next test.
        UiFixture::TearDown();
        TextureCache::instance().clear();
    }
};

TEST_F(WidgetKinds, DefaultsOfEveryKind) {
    struct Case {
        const char* name;
        // A factory rather than a widget, so that each one is created inside the loop, under its
        // own trace.
        std::function<Widget*()> make;
        Vec2 anchor;
        bool touch;
    };
    // Panel and list view are the two kinds anchored at a corner instead of the centre; list view
    // and button are the two that start with touch on.
    const Case cases[] = {
        {"widget", [] { return Widget::create(); }, {0.5f, 0.5f}, false},
        {"panel", [] { return Panel::create(); }, {0, 0}, false},
        {"list view", [] { return ListView::create(); }, {0, 0}, true},
        {"image view", [] { return ImageView::create(); }, {0.5f, 0.5f}, false},
        {"button", [] { return Button::create(); }, {0.5f, 0.5f}, true},
        {"text", [] { return Text::create(); }, {0.5f, 0.5f}, false},
        {"atlas text", [] { return AtlasText::create(); }, {0.5f, 0.5f}, false},
        {"loading bar", [] { return LoadingBar::create(); }, {0.5f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Widget* w = c.make();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->anchor(), c.anchor);
        EXPECT_TRUE(w->opacityCascades());
        EXPECT_TRUE(w->colorCascades());
        EXPECT_EQ(w->isTouchEnabled(), c.touch);
        EXPECT_TRUE(w->swallowsTouches());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(w->clone()->anchor(), c.anchor) << "a copy is of the same kind";
    }
}

TEST_F(WidgetKinds, SizeFromPictureFollowsEachNewPicture) {
    struct Kind {
        const char* name;
        std::function<Widget*()> make;
        // The cast in each row holds because make in the same row creates that very type. The
        // wrapper also hides that a button's setter has another name.
        std::function<void(Widget*, const std::string&)> load;
    };
    const Kind kinds[] = {
        {"image view", [] { return ImageView::create(); },
         [](Widget* w, const std::string& p) { static_cast<ImageView*>(w)->setPicture(p); }},
        {"button", [] { return Button::create(); },
         [](Widget* w, const std::string& p) { static_cast<Button*>(w)->setNormalPicture(p); }},
        {"loading bar", [] { return LoadingBar::create(); },
         [](Widget* w, const std::string& p) { static_cast<LoadingBar*>(w)->setPicture(p); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        Widget* w = k.make();
        k.load(w, "ui_test/small.png");
        EXPECT_EQ(w->contentSize(), Size(30, 20)) << "a widget without a size takes its first picture's";
        k.load(w, "ui_test/big.png");
        EXPECT_EQ(w->contentSize(), Size(30, 20)) << "then keeps its own";
        // No picture is loaded at this point: the switch itself must apply the size of the picture
        // already shown, 50 x 40.
        w->setSizeFromPicture(true);
        EXPECT_EQ(w->contentSize(), Size(50, 40)) << "turned on: the picture's size at once";
        k.load(w, "ui_test/small.png");
        EXPECT_EQ(w->contentSize(), Size(30, 20));
        k.load(w, "ui_test/big.png");
        EXPECT_EQ(w->contentSize(), Size(50, 40));
        // With following off again, a size set by hand outlasts the next picture: 7 x 7 stays
        // although the picture is 30 x 20.
        w->setSizeFromPicture(false);
        w->setContentSize(Size(7, 7));
        k.load(w, "ui_test/small.png");
        EXPECT_EQ(w->contentSize(), Size(7, 7));
    }
}

TEST_F(WidgetKinds, AMissingPictureIsAPlaceholderOfTheWidgetsSize) {
    ImageView* v = ImageView::create();
    // The size has to be set before the picture, because the placeholder is made at the size asked
    // for when it is first loaded.
    v->setContentSize(Size(120, 80));
    v->setPicture("ui_test/not_in_the_pack.png");
    ASSERT_NE(v->texture(), nullptr);
    EXPECT_TRUE(v->texture()->isPlaceholder());
    EXPECT_EQ(v->texture()->size(), Size(120, 80));
    EXPECT_EQ(v->picturePath(), "ui_test/not_in_the_pack.png");

    // Emptied so that the match below can come only from the frame lookup.
    e2d::LogCapture::clear();
    // Unlike a missing file, a missing frame gets no placeholder: the texture becomes null and the
    // log names the frame.
    v->setPicture("no_such_frame.png", e2d::ui::kPictureFrame);
    EXPECT_EQ(v->texture(), nullptr) << "a frame the frame cache lacks shows nothing";
    EXPECT_TRUE(e2d::LogCapture::contains("no_such_frame.png"));
    v->setPicture("");
    EXPECT_EQ(v->texture(), nullptr);
    // The size set at the start has outlasted the placeholder, the missing frame and the empty
    // path.
    EXPECT_EQ(v->contentSize(), Size(120, 80));
}

TEST_F(WidgetKinds, APictureFromASpriteFrameShowsThatRectangleOfItsAtlas) {
    e2d::Texture* atlas = TextureCache::instance().load("ui_test/big.png");
    // The frame lies inside the 50 x 40 atlas: x runs from 10 to 30 and y from 5 to 35.
    e2d::FrameCache::instance().addFrame(e2d::SpriteFrame::create(atlas, Rect(10, 5, 20, 30)),
                                         "ui_test_frame.png");
    ImageView* v = ImageView::create("ui_test_frame.png", e2d::ui::kPictureFrame);
    EXPECT_EQ(v->texture(), atlas);
    EXPECT_EQ(v->contentSize(), Size(20, 30));
    // Doubling the size tells the two rectangles apart: the source must stay the frame's 20 x 30
    // while the destination grows to 40 x 60.
    v->setContentSize(Size(40, 60));
    RecordingContext ctx;
    v->visit(ctx);
    // An assert, because the next lines index into calls.
    ASSERT_EQ(ctx.kinds(), "texture");
    EXPECT_EQ(ctx.calls[0].src, Rect(10, 5, 20, 30));
    EXPECT_EQ(ctx.calls[0].dst, Rect(0, 0, 40, 60));
    // The frame cache is shared as well, and the fixture empties only the texture cache, so the
    // test takes its own frame out.
    e2d::FrameCache::instance().removeFrame("ui_test_frame.png");
}

TEST_F(WidgetKinds, LoadingBarPercentIsClamped) {
    struct Case {
        float in, out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Infinities go to the nearer end of the range. NaN needs its own care, since comparisons such
    // as less-than are false for it and a plain pair of limit checks would let it through; the bar
    // must turn it into 0.
    const Case cases[] = {{0, 0},     {37.5f, 37.5f}, {100, 100}, {-10, 0},
                          {250, 100}, {inf, 100},     {-inf, 0},  {std::nanf(""), 0}};
    LoadingBar* bar = LoadingBar::create("ui_test/big.png", 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        bar->setPercent(c.in);
        EXPECT_EQ(bar->percent(), c.out);
    }
}

TEST_F(WidgetKinds, TextSizeFollowsTheStringUnlessItHasAnArea) {
    Text* t = Text::create("", "fonts/round.ttf", 20);
    EXPECT_EQ(t->contentSize(), Size(0, 0));
    t->setString("abcd");
    Size four = t->contentSize();
    // Sizes are compared with each other, not with fixed numbers, because they depend on how the
    // font is measured.
    EXPECT_GT(four.width, 0);
    EXPECT_GT(four.height, 0);
    t->setString("abcdabcd");
    EXPECT_GT(t->contentSize().width, four.width);
    t->setString("ab\ncd");
    EXPECT_GT(t->contentSize().height, four.height) << "two lines";
    // The outline keeps its width of 2 even though its colour is fully transparent.
    t->setOutline(Color4B(0, 0, 0, 0), 2);
    EXPECT_EQ(t->outlineSize(), 2.0f);
    // Once an area is set, the content size is the area, however long the string.
    t->setTextAreaSize(Size(300, 40));
    t->setString("a much longer string than before");
    EXPECT_EQ(t->contentSize(), Size(300, 40));
    // A zero area means no area, so the size comes from the string once more.
    t->setTextAreaSize(Size());
    EXPECT_GT(t->contentSize().width, 300) << "following the string again";

    // A measure of our own makes the result exact: three characters at font size 20 give 3 * 20 =
    // 60 wide and 20 high.
    Text::setMeasure([](const std::string& s, float size) { return Size(s.size() * size, size); });
    // The outline goes back to 0 so that its width can have no part in the expected size.
    t->setOutline(Color4B(0, 0, 0, 0), 0);
    t->setString("xyz");
    EXPECT_EQ(t->contentSize(), Size(60, 20));
    // The measure is static and so shared by all texts; left in place, it would change the sizes
    // in later tests, and it refers to nothing they know of.
    Text::setMeasure(nullptr);
}

TEST_F(WidgetKinds, EachKindDrawsWhatItShows) {
    struct Case {
        const char* name;
        std::function<Widget*()> make;
        // The expected calls in order, as kinds() joins them; empty means that nothing may be
        // drawn.
        std::string kinds;
        std::function<void(const RecordingContext&)> check;
    };
    const Case cases[] = {
        {"picture stretched over its size",
         [] {
             ImageView* v = ImageView::create("ui_test/small.png");
             // The size differs from the picture's 30 x 20, so a mix-up of source and destination
             // would show.
             v->setContentSize(Size(60, 40));
             return v;
         },
         "texture",
         [](const RecordingContext& r) {
             EXPECT_EQ(r.calls[0].src, Rect(0, 0, 30, 20));
             EXPECT_EQ(r.calls[0].dst, Rect(0, 0, 60, 40));
             EXPECT_EQ(r.calls[0].detail, "ui_test/small.png");
         }},
        {"panel without a background", [] { return Panel::create(Size(10, 10)); }, "", nullptr},
        {"panel with a background",
         [] {
             Panel* p = Panel::create(Size(10, 10));
             p->setBackgroundColor(Color3B(0, 200, 100));
             p->setBackgroundOpacity(128);
             return p;
         },
         "fill", [](const RecordingContext& r) { EXPECT_EQ(r.calls[0].fill, Color4B(0, 200, 100, 128)); }},
        {"text with its style",
         [] {
             Text* t = Text::create("Hi", "", 30);
             t->setTextColor(Color4B(10, 20, 30, 255));
             t->setOutline(Color4B(0, 0, 0, 0), 2);
             t->setHorizontalAlignment(e2d::ui::TextHAlign::RIGHT);
             return t;
         },
         "text",
         [](const RecordingContext& r) {
             EXPECT_EQ(r.calls[0].detail, "Hi");
             EXPECT_EQ(r.calls[0].style.fontSize, 30.0f);
             EXPECT_EQ(r.calls[0].style.color, Color4B(10, 20, 30, 255));
             EXPECT_EQ(r.calls[0].style.outlineSize, 2.0f);
             // RIGHT reaches the context as 1; the button row further down finds 0 for a title
             // whose alignment was not set.
             EXPECT_EQ(r.calls[0].style.align, 1);
         }},
        {"empty text", [] { return Text::create(); }, "", nullptr},
        {"loading bar at 40 from the left", [] { return LoadingBar::create("ui_test/big.png", 40); },
         "texture",
         [](const RecordingContext& r) {
             // 40 percent of a 50 wide picture is 20. Source and destination are both cut to that,
             // so the picture is cropped and not squeezed.
             EXPECT_EQ(r.calls[0].src, Rect(0, 0, 20, 40));
             EXPECT_EQ(r.calls[0].dst, Rect(0, 0, 20, 40));
         }},
        {"loading bar at 40 from the right",
         [] {
             LoadingBar* b = LoadingBar::create("ui_test/big.png", 40);
             b->setDirection(LoadingBar::Direction::RIGHT);
             return b;
         },
         "texture",
         [](const RecordingContext& r) {
             // The same 20 wide part is kept at the other end, starting at 50 - 20 = 30 in both
             // rectangles.
             EXPECT_EQ(r.calls[0].src, Rect(30, 0, 20, 40));
             EXPECT_EQ(r.calls[0].dst, Rect(30, 0, 20, 40));
         }},
        {"loading bar at 0", [] { return LoadingBar::create("ui_test/big.png", 0); }, "", nullptr},
        {"atlas text: one cell per known character",
         [] { return AtlasText::create("3/9", "ui_test/digits.png", 10, 20, '0'); }, "texture texture",
         [](const RecordingContext& r) {
             // Cells are 10 wide and start at '0', so '3' is cut from 3 * 10 = 30 and '9' from 9 *
             // 10 = 90. The '/' comes just before '0' in ASCII, so it has no cell and is not
             // drawn, yet the '9' still stands third, at x 20.
             EXPECT_EQ(r.calls[0].src, Rect(30, 0, 10, 20));
             EXPECT_EQ(r.calls[0].dst, Rect(0, 0, 10, 20));
             EXPECT_EQ(r.calls[1].src, Rect(90, 0, 10, 20));
             EXPECT_EQ(r.calls[1].dst, Rect(20, 0, 10, 20)) << "the '/' keeps its empty cell";
         }},
        {"button with its title",
         [] {
             Button* b = Button::create("ui_test/small.png");
             b->setTitleText("OK");
             return b;
         },
         "texture text", [](const RecordingContext& r) { EXPECT_EQ(r.calls[1].style.align, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingContext ctx;
        c.make()->visit(ctx);
        EXPECT_EQ(ctx.kinds(), c.kinds);
        // The checks index into calls, so they run only when the expected calls were recorded; the
        // comparison above has already reported a mismatch. Rows that draw nothing have no check.
        if (c.check && ctx.kinds() == c.kinds) c.check(ctx);
    }
}

TEST_F(WidgetKinds, PicturesAreTintedAndFadedThroughTheirParents) {
    Panel* parent = Panel::create(Size(100, 100));
    parent->setColor(Color3B(255, 0, 0));
    parent->setOpacity(128);
    ImageView* v = ImageView::create("ui_test/small.png");
    v->setColor(Color3B(255, 255, 128));
    parent->addChild(v);
    RecordingContext ctx;
    parent->visit(ctx);
    ASSERT_EQ(ctx.kinds(), "texture");
    // Colours multiply channel by channel: 255 * 255 / 255 is 255 for red, and the parent's zeros
    // wipe out the child's green and blue.
    EXPECT_EQ(ctx.calls[0].color, Color3B(255, 0, 0));
    // The child is fully opaque, so the parent's 128 comes through unchanged.
    EXPECT_EQ(ctx.calls[0].opacity, 128);

    // Only the parent changes here, yet the child must draw differently at the next visit: its own
    // colour and full opacity.
    parent->setOpacityCascades(false);
    parent->setColorCascades(false);
    // Without this, calls[0] would still be the record of the first visit.
    ctx.calls.clear();
    parent->visit(ctx);
    EXPECT_EQ(ctx.calls[0].color, Color3B(255, 255, 128));
    EXPECT_EQ(ctx.calls[0].opacity, 255);
}

TEST_F(WidgetKinds, AButtonShowsItsPressedPictureWhileHeldInsideAndItsDisabledOne) {
    // The three pictures are the normal, pressed and disabled ones, in that order.
    Button* b = Button::create("ui_test/small.png", "ui_test/big.png", "ui_test/digits.png");
    b->setPosition(Vec2(100, 100));  // 30 x 20 around (100, 100)
    scene_->addChild(b);
    EXPECT_EQ(b->shownPicture().path(), "ui_test/small.png");
    touch(e2d::TouchPhase::Began, {100, 100});
    EXPECT_EQ(b->shownPicture().path(), "ui_test/big.png");
    // The finger is still down, but far outside the 30 x 20 button: the picture follows where the
    // finger is, not just whether it is held.
    touch(e2d::TouchPhase::Moved, {300, 300});
    EXPECT_EQ(b->shownPicture().path(), "ui_test/small.png") << "outside: not pressed";
    // The touch is finished before the button is disabled, so the next picture depends on the
    // disabled state alone.
    touch(e2d::TouchPhase::Ended, {300, 300});
    b->setEnabled(false);
    EXPECT_EQ(b->shownPicture().path(), "ui_test/digits.png");
    b->setDisabledPicture("");
    EXPECT_EQ(b->shownPicture().path(), "ui_test/small.png") << "no disabled picture: the normal one";
}

TEST_F(WidgetKinds, ACloneCopiesTheTemplateTreeButNotItsHandlers) {
    // The anchor, touch, swallowing and opacity cascade set below differ from a panel's defaults,
    // so a property dropped by the clone shows up as a mismatch.
    Panel* tpl = Panel::create(Size(200, 80));
    tpl->setName("Panel_Item");
    tpl->setTag(7);
    tpl->setPosition(Vec2(10, 20));
    tpl->setAnchor(Vec2(0.5f, 0));
    tpl->setColor(Color3B(1, 2, 3));
    tpl->setOpacity(99);
    tpl->setOpacityCascades(false);
    tpl->setTouchEnabled(true);
    tpl->setSwallowsTouches(false);
    tpl->setBackgroundOpacity(50);
    ImageView* icon = ImageView::create("ui_test/small.png");
    icon->setName("Img_Icon");
    icon->setTag(3);
    icon->setVisible(false);
    icon->setScale(2, 3);
    icon->setRotation(45);
    // Children get different z orders because the comparison below pairs them by index: the copy's
    // child list has to come out in the same order as the template's.
    tpl->addChild(icon, 2);
    Text* price = Text::create("120", "fonts/round.ttf", 22);
    price->setName("Label_Price");
    price->setOutline(Color4B(0, 0, 0, 0), 2);
    tpl->addChild(price, 1);
    Button* buy = Button::create("ui_test/small.png", "ui_test/big.png");
    buy->setName("Btn_Buy");
    buy->setEnabled(false);
    tpl->addChild(buy);
    // A plain node between widgets: the clone must copy it although it is no widget, and go on
    // into its children.
    e2d::Node* plain = e2d::Node::create();
    plain->setName("Node_Plain");
    ImageView* deep = ImageView::create("ui_test/big.png");
    deep->setName("Img_Deep");
    plain->addChild(deep);
    tpl->addChild(plain);
    LoadingBar* bar = LoadingBar::create("ui_test/big.png", 64);
    bar->setName("LoadingBar_1");
    tpl->addChild(bar);
    AtlasText* digits = AtlasText::create("42", "ui_test/digits.png", 10, 20, '0');
    digits->setName("Label_Coin");
    tpl->addChild(digits);
    // Counts calls of the template's handlers; it has to stay 0 when the copy is tapped.
    int handlerCalls = 0;
    tpl->onTouch([&](Widget*, TouchEventType) { ++handlerCalls; });
    tpl->onClick([&](Widget*) { ++handlerCalls; });

    auto* copy = static_cast<Panel*>(tpl->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, tpl);
    EXPECT_EQ(copy->name(), "Panel_Item");
    EXPECT_EQ(copy->tag(), 7);
    EXPECT_EQ(copy->position(), Vec2(10, 20));
    EXPECT_EQ(copy->anchor(), Vec2(0.5f, 0));
    EXPECT_EQ(copy->contentSize(), Size(200, 80));
    EXPECT_EQ(copy->color(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->opacity(), 99);
    EXPECT_FALSE(copy->opacityCascades());
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->swallowsTouches());
    EXPECT_EQ(copy->backgroundOpacity(), 50);
    // An assert, because the loop indexes the copy's children by the template's count.
    ASSERT_EQ(copy->childCount(), tpl->childCount());
    for (std::size_t i = 0; i < tpl->childCount(); ++i) {
        const e2d::Node* a = tpl->children()[i];
        const e2d::Node* b = copy->children()[i];
        SCOPED_TRACE(a->name());
        EXPECT_NE(a, b);
        EXPECT_EQ(b->name(), a->name());
        EXPECT_EQ(b->tag(), a->tag());
        EXPECT_EQ(b->zOrder(), a->zOrder());
        EXPECT_EQ(b->position(), a->position());
        EXPECT_EQ(b->contentSize(), a->contentSize());
        EXPECT_EQ(b->anchor(), a->anchor());
        EXPECT_EQ(b->isVisible(), a->isVisible());
        EXPECT_EQ(b->scaleX(), a->scaleX());
        EXPECT_EQ(b->scaleY(), a->scaleY());
        EXPECT_EQ(b->rotation(), a->rotation());
        // On dereferenced pointers typeid gives the run-time type, so a button copied as a mere
        // Widget would fail here.
        EXPECT_EQ(typeid(*b), typeid(*a));
    }
    auto* icon2 = static_cast<ImageView*>(copy->childByName("Img_Icon"));
    EXPECT_EQ(icon2->picturePath(), "ui_test/small.png");
    EXPECT_EQ(icon2->texture(), icon->texture()) << "the same texture, not a reload";
    EXPECT_EQ(static_cast<Text*>(copy->childByName("Label_Price"))->string(), "120");
    EXPECT_EQ(static_cast<Text*>(copy->childByName("Label_Price"))->outlineSize(), 2.0f);
    auto* buy2 = static_cast<Button*>(copy->childByName("Btn_Buy"));
    EXPECT_EQ(buy2->pressedPicturePath(), "ui_test/big.png");
    EXPECT_FALSE(buy2->isEnabled());
    // Enabled and touchable are separate flags: the copy is disabled but keeps the touch a button
    // starts with.
    EXPECT_TRUE(buy2->isTouchEnabled());
    auto* deep2 = static_cast<ImageView*>(copy->childByName("Node_Plain")->childByName("Img_Deep"));
    ASSERT_NE(deep2, nullptr);
    EXPECT_EQ(deep2->picturePath(), "ui_test/big.png");
    EXPECT_EQ(static_cast<LoadingBar*>(copy->childByName("LoadingBar_1"))->percent(), 64.0f);
    EXPECT_EQ(static_cast<AtlasText*>(copy->childByName("Label_Coin"))->string(), "42");

    // The copy takes touches on its own, without the template's handlers.
    copy->setPosition(Vec2(500, 300));
    scene_->addChild(copy);
    TouchLog log;
    // With anchor (0.5, 0) at (500, 300) and size 200 x 80 the copy covers x 400..600 and y
    // 300..380, so this point is its centre.
    tap({500, 340});
    EXPECT_EQ(handlerCalls, 0);
    // Handlers set on the copy afterwards work as on any widget, which also shows that the first
    // tap did land on something touchable.
    log.attach(copy);
    tap({500, 340});
    EXPECT_EQ(log.joined(), "Panel_Item:began Panel_Item:ended Panel_Item:click");

    // And changing it leaves the template alone.
    price->setString("5");
    EXPECT_EQ(static_cast<Text*>(copy->childByName("Label_Price"))->string(), "120");
}

TEST_F(WidgetKinds, PicturesHeldByWidgetsSurviveTheCachesCleanUp) {
    ImageView* v = ImageView::create("ui_test/small.png");
    scene_->addChild(v);
    ImageView* gone = ImageView::create("ui_test/big.png");
    scene_->addChild(gone);
    // The other widget stays in the scene and so keeps holding its picture; this one leaves.
    gone->removeFromParent();
    // A frame runs before the clean-up, so that the removed widget has let go of its picture when
    // the cache looks for unused ones.
    frame();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_TRUE(TextureCache::instance().contains("ui_test/small.png"));
    EXPECT_FALSE(TextureCache::instance().contains("ui_test/big.png"));
}

}  // namespace
