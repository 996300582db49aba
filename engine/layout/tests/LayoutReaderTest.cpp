/*
 * Checks LayoutReader against fixture layouts: failed loads, properties and their defaults,
 * nesting, search by name, particles and widget roots. The tests load a file, look nodes up by
 * name and compare them with values written in that fixture, so the numbers here and in the files
 * have to change together. Only the search order test builds its tree by hand. Messages are
 * checked through the captured log, which keeps the lines of earlier loads until it is cleared, so
 * a test with several loads clears it in between where that matters.
 */
#include "engine/layout/LayoutReader.h"

#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/base/Log.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Widgets.h"

namespace {

using namespace layout_test;
using e2d::Color3B;
using e2d::Color4B;
using e2d::LayoutReader;
using e2d::Node;
using e2d::Size;
using e2d::Vec2;
namespace ui = e2d::ui;

class LayoutReaderTest : public LayoutFixture {
  protected:
    // Gives null both for a missing node and for one of another kind, after recording a failure.
    // The expectations do not stop the test, so the null reaches the caller. The second one passes
    // when n is null, so a missing node is reported once.
    template <class T>
    static T* as(Node* root, const char* name) {
        Node* n = LayoutReader::find(root, name);
        EXPECT_NE(n, nullptr) << name << " not found";
        auto* t = dynamic_cast<T*>(n);
        EXPECT_TRUE(!n || t) << name << " is not of the kind the layout says";
        return t;
    }
};

TEST_F(LayoutReaderTest, MissingOrMalformedFilesGiveNullWithALogLine) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    struct Case {
        const char* file;
        const char* logLine;
    };
    const Case cases[] = {
        {"ui/NotThere.csb", "no file \"ui/NotThere.csb\""},
        {"", "no file"},
        {"ui/Empty.csb", "\"ui/Empty.csb\" is empty"},
        {"ui/Broken.csb", "\"ui/Broken.csb\" is not valid JSON"},
        {"ui/Array.csb", "does not hold a JSON object"},
        {"ui/NoRoot.csb", "\"ui/NoRoot.csb\" has no root element"},
        {"ui/ChildrenNotList.csb", "the children of \"Root\" are not a list"},
        {"ui/UnknownKind.csb", "element \"CheckBox_1\" has an unknown kind \"checkBox\""},
        {"ui/NoKind.csb", "element \"Img_Kindless\" has no kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each file, or a line left by the case before could satisfy this one: the
        // first case's "no file" line would also match the second.
        e2d::LogCapture::clear();
        EXPECT_EQ(LayoutReader::load(c.file), nullptr);
        EXPECT_EQ(LayoutReader::loadWidget(c.file), nullptr);
        EXPECT_TRUE(logged(c.logLine)) << "expected a log line with: " << c.logLine;
    }
    EXPECT_EQ(LayoutReader::find(nullptr, "Img_Ok"), nullptr);
    // A failed load goes straight into the search: the null root gives null, so the two calls can
    // be chained without a check between them.
    EXPECT_EQ(e2d::findByName(LayoutReader::load("ui/UnknownKind.csb"), "Img_Ok"), nullptr);
}

// The expected values often differ from the defaults tested further down: here the panel takes
// touches and the button does not, where the default is the other way round. A property that was
// not read therefore shows up.
TEST_F(LayoutReaderTest, EveryPropertyIsRead) {
    Node* root = LayoutReader::load("ui/AllProps.csb");
    ASSERT_NE(root, nullptr);
    // A count of one means the reader kept no reference of its own: the pool's release frees the
    // root unless someone retains it first.
    EXPECT_EQ(root->referenceCount(), 1u) << "the root is not left to the autorelease pool alone";

    auto* game = dynamic_cast<ui::Panel*>(root);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->name(), "Panel_Game");
    EXPECT_EQ(game->tag(), 7);
    EXPECT_EQ(game->contentSize(), Size(960, 640));
    EXPECT_EQ(game->backgroundColor(), Color3B(10, 20, 30));
    EXPECT_EQ(game->backgroundOpacity(), 128);
    EXPECT_TRUE(game->isTouchEnabled());

    Node* plain = LayoutReader::find(root, "Node_Plain");
    ASSERT_NE(plain, nullptr);
    // typeid wants exactly Node; a dynamic_cast would also accept a widget or another derived
    // class.
    EXPECT_EQ(typeid(*plain), typeid(Node));
    EXPECT_EQ(plain->position(), Vec2(1, 2));
    EXPECT_EQ(plain->anchor(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(plain->contentSize(), Size(3, 4));
    EXPECT_FLOAT_EQ(plain->scaleX(), 1.5f);
    EXPECT_FLOAT_EQ(plain->scaleY(), 0.5f);
    EXPECT_FLOAT_EQ(plain->rotation(), 30);
    EXPECT_FALSE(plain->isVisible());
    EXPECT_EQ(plain->color(), Color3B(1, 2, 3));
    EXPECT_EQ(plain->opacity(), 40);
    EXPECT_FALSE(plain->opacityCascades());
    EXPECT_FALSE(plain->colorCascades());
    EXPECT_EQ(plain->zOrder(), 5);

    auto* pic = as<ui::ImageView>(root, "Img_Pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->tag(), 3);
    EXPECT_EQ(pic->position(), Vec2(100, 200));
    EXPECT_EQ(pic->contentSize(), Size(40, 30));
    EXPECT_FLOAT_EQ(pic->scaleX(), 2);
    EXPECT_FLOAT_EQ(pic->scaleY(), 2);
    EXPECT_EQ(pic->picturePath(), "imgs/missing_pic.png");
    ASSERT_NE(pic->texture(), nullptr);
    EXPECT_EQ(pic->texture()->size(), Size(40, 30))
        << "a missing picture's placeholder takes the layout's size";
    EXPECT_TRUE(pic->isTouchEnabled());
    EXPECT_FALSE(pic->swallowsTouches());
    EXPECT_EQ(pic->zOrder(), -1);
    // Img_Pic has z-order -1, so it comes before siblings of z-order 0 or more in the child list,
    // wherever the file puts it.
    EXPECT_EQ(root->children().front(), pic) << "z-order decides the drawing order";

    auto* own = as<ui::ImageView>(root, "Img_Own");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->isSizeFromPicture());
    EXPECT_EQ(own->contentSize(), own->texture()->size());

    auto* btn = as<ui::Button>(root, "Btn_Ok");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->tag(), 2);
    EXPECT_EQ(btn->normalPicturePath(), "imgs/btn_n.png");
    EXPECT_EQ(btn->pressedPicturePath(), "imgs/btn_p.png");
    EXPECT_EQ(btn->disabledPicturePath(), "imgs/btn_d.png");
    EXPECT_EQ(btn->titleText(), "OK");
    EXPECT_EQ(btn->titleFontName(), "fonts/round.ttf");
    EXPECT_FLOAT_EQ(btn->titleFontSize(), 30);
    EXPECT_EQ(btn->titleColor(), Color4B(9, 8, 7, 6));
    EXPECT_FALSE(btn->isTouchEnabled());

    auto* text = as<ui::Text>(root, "Label_Content");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string(), "Hello");
    EXPECT_EQ(text->fontName(), "fonts/round.ttf");
    EXPECT_FLOAT_EQ(text->fontSize(), 20);
    EXPECT_EQ(text->textColor(), Color4B(250, 240, 230, 255));
    EXPECT_EQ(text->horizontalAlignment(), ui::TextHAlign::RIGHT);
    EXPECT_EQ(text->verticalAlignment(), ui::TextVAlign::BOTTOM);
    EXPECT_EQ(text->textAreaSize(), Size(300, 80));
    EXPECT_EQ(text->contentSize(), Size(300, 80));
    EXPECT_EQ(text->outlineColor(), Color4B(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(text->outlineSize(), 2);

    auto* atlas = as<ui::AtlasText>(root, "Label_Coin");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->string(), "123");
    EXPECT_EQ(atlas->charMapPath(), "Minigames/Common/digits.png");
    EXPECT_FLOAT_EQ(atlas->charWidth(), 20);
    EXPECT_FLOAT_EQ(atlas->charHeight(), 28);
    EXPECT_EQ(atlas->startChar(), '0');

    auto* bar = as<ui::LoadingBar>(root, "LoadingBar_1");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->picturePath(), "imgs/bar.png");
    EXPECT_FLOAT_EQ(bar->percent(), 37.5f);
    EXPECT_EQ(bar->direction(), ui::LoadingBar::Direction::RIGHT);
    EXPECT_EQ(bar->contentSize(), Size(200, 20));

    auto* list = as<ui::ListView>(root, "ListView_1");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->contentSize(), Size(300, 400));
    EXPECT_FLOAT_EQ(list->itemMargin(), 12);
    EXPECT_FALSE(list->isScrollBarShown());
    EXPECT_FALSE(list->isTouchEnabled());
    std::vector<std::string> rows;
    for (ui::Widget* w : list->items()) rows.push_back(w->name());
    // The names are compared as a whole list, so a missing, extra or misplaced row fails. The
    // search below then shows that the rows can be reached through the node tree too.
    EXPECT_EQ(rows, (std::vector<std::string>{"Panel_Row1", "Panel_Row2", "Panel_Row3"}));
    EXPECT_NE(LayoutReader::find(root, "Panel_Row2"), nullptr) << "list rows are found by name";
}

// The table holds what differs by kind. Images, buttons and texts have their anchor in the centre,
// while panels, plain nodes and list views have it at (0, 0); of the widgets here only buttons and
// list views take touches unasked. The values checked in the loop without the table are the same
// for all rows.
TEST_F(LayoutReaderTest, KindsKeepTheirDefaultsWhereTheLayoutIsSilent) {
    Node* root = LayoutReader::load("ui/AllProps.csb");
    ASSERT_NE(root, nullptr);
    struct Case {
        const char* name;
        Vec2 anchor;
        bool touch;
    };
    const Case cases[] = {
        {"Img_Default", Vec2(0.5f, 0.5f), false},  {"Btn_Default", Vec2(0.5f, 0.5f), true},
        {"Text_Default", Vec2(0.5f, 0.5f), false}, {"Panel_Defaults", Vec2(0, 0), false},
        {"Node_Default", Vec2(0, 0), false},       {"ListView_Default", Vec2(0, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = LayoutReader::find(root, c.name);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->anchor(), c.anchor);
        EXPECT_TRUE(n->opacityCascades());
        EXPECT_TRUE(n->colorCascades());
        EXPECT_TRUE(n->isVisible());
        EXPECT_EQ(n->opacity(), 255);
        EXPECT_EQ(n->tag(), -1);
        // A node that is no widget has no touch setting, so its touch column is not compared.
        if (auto* w = dynamic_cast<ui::Widget*>(n)) {
            EXPECT_EQ(w->isTouchEnabled(), c.touch);
            EXPECT_TRUE(w->swallowsTouches());
        }
    }
}

// Six properties must be logged by name. Position, opacity, visibility and tag are then compared
// with their defaults, so a rejected value cannot have been applied in part, and the child
// Img_Fine shows that building went on.
TEST_F(LayoutReaderTest, WrongShapesAreIgnoredWithALogLineAndTheRestStillBuilds) {
    Node* root = LayoutReader::load("ui/WrongShapes.csb");
    ASSERT_NE(root, nullptr);
    for (const char* property : {"position", "size", "opacity", "visible", "color", "tag"})
        EXPECT_TRUE(logged(std::string("property \"") + property + "\" has the wrong shape")) << property;
    EXPECT_EQ(root->position(), Vec2(0, 0));
    EXPECT_EQ(root->opacity(), 255);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->tag(), -1);
    ASSERT_NE(LayoutReader::find(root, "Img_Fine"), nullptr);
    EXPECT_EQ(LayoutReader::find(root, "Img_Fine")->position(), Vec2(10, 20));
    // An unknown property is not a wrong shape: no line for it.
    e2d::LogCapture::clear();
    ASSERT_NE(LayoutReader::load("ui/AllProps.csb"), nullptr);
    EXPECT_FALSE(logged("futureProperty"));
}

// FileNode_1 and FileNode_2 show the two sides of the merge: the first gives its own position,
// which wins, and the second leaves it out and takes (1, 1) from the root of the nested file.
TEST_F(LayoutReaderTest, NestedLayoutsBuildInPlaceAndTheirChildrenAreFoundByName) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    Node* root = LayoutReader::load("ui/Outer.csb");
    ASSERT_NE(root, nullptr);
    Node* parent = LayoutReader::find(root, "Panel_Parent");
    ASSERT_NE(parent, nullptr);

    Node* one = LayoutReader::find(root, "FileNode_1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->parent(), parent);
    EXPECT_EQ(one->position(), Vec2(50, 60)) << "the element's position wins over the file root's";
    EXPECT_EQ(one->tag(), 4);
    EXPECT_EQ(one->zOrder(), 2);
    EXPECT_EQ(LayoutReader::find(root, "InnerRoot"), nullptr) << "the nested root is named by the element";
    Node* two = LayoutReader::find(root, "FileNode_2");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->position(), Vec2(1, 1)) << "what the element leaves out comes from the file's root";
    EXPECT_EQ(two->zOrder(), 0);
    EXPECT_EQ(two->opacity(), 100);
    EXPECT_TRUE(two->opacityCascades());

    struct Case {
        Node* from;
        const char* name;
        Node* parentOf;  // what the match hangs from
    };
    Node* holder = LayoutReader::find(one, "Node_Holder");
    ASSERT_NE(holder, nullptr);
    const Case cases[] = {
        // Depth-first in drawing order: FileNode_2 (z 0) before FileNode_1 (z 2), and both before
        // the root's own later "Img_Shine".
        {root, "Img_Shine", two},
        {one, "Img_Shine", one},
        {one, "FileNode_Light", holder},  // a nested layout in a plain node in a nested layout
        {one, "Img_Light", LayoutReader::find(one, "FileNode_Light")},
        {one, "FileNode_1", parent},  // the root itself first
    };
    // Several nodes share the name Img_Shine, so a match is told apart by its parent. From the
    // root it is the one under FileNode_2, from FileNode_1 the one under FileNode_1 itself: a
    // search stays inside the subtree it starts from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* hit = LayoutReader::find(c.from, c.name);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->parent(), c.parentOf);
    }
    EXPECT_EQ(LayoutReader::find(root, "Img_Nowhere"), nullptr);

    // A nested layout that cannot be built leaves an empty node with the element's properties.
    for (const char* name : {"FileNode_Missing", "FileNode_Broken"}) {
        SCOPED_TRACE(name);
        Node* empty = LayoutReader::find(root, name);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->childCount(), 0u);
        EXPECT_TRUE(logged(std::string("nested layout \"") + name));
    }
    EXPECT_EQ(LayoutReader::find(root, "FileNode_Missing")->position(), Vec2(7, 8));
}

// Both forms of the loop are cut where the repetition would begin: FileNode_Self refers back
// directly, and FileNode_B comes back through a second file. Without a stop the load would recurse
// without end.
TEST_F(LayoutReaderTest, ALayoutThatNestsItselfStopsWithALogLine) {
    Node* root = LayoutReader::load("ui/SelfNest.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(LayoutReader::find(root, "FileNode_Self")->childCount(), 0u);
    Node* b = LayoutReader::find(root, "FileNode_B");  // A holds B, and B's A would hold B again
    ASSERT_NE(b, nullptr);
    Node* innerA = LayoutReader::find(b, "FileNode_A");
    ASSERT_NE(innerA, nullptr);
    EXPECT_EQ(innerA->childCount(), 0u);
    EXPECT_TRUE(logged("would contain itself"));
}

// The tree is root, with a at z 1 holding deep, and shallow at z 2; root, deep and shallow are all
// named X. Depth-first order visits root, a, deep, shallow.
TEST_F(LayoutReaderTest, FindIsDepthFirstInDrawingOrderRootFirst) {
    Node* root = Node::create();
    root->setName("X");
    Node* a = Node::create();
    Node* deep = Node::create();
    deep->setName("X");
    a->addChild(deep);
    Node* shallow = Node::create();
    shallow->setName("X");
    root->addChild(a, 1);
    root->addChild(shallow, 2);
    EXPECT_EQ(LayoutReader::find(root, "X"), root);
    EXPECT_EQ(LayoutReader::find(a, "X"), deep);
    root->setName("");
    EXPECT_EQ(LayoutReader::find(root, "X"), deep) << "a shallower match later in order came first";
    // At z 3 node a is drawn after shallow, so the search reaches shallow first: the order follows
    // the z-order at the time of the call, not the order of adding.
    a->setZOrder(3);
    EXPECT_EQ(LayoutReader::find(root, "X"), shallow);
    // An empty name is not special here: it matches the first node whose name is empty, which is
    // the root.
    EXPECT_EQ(LayoutReader::find(root, ""), root);
    scene_->addChild(root);  // the pool frees it with the scene
}

TEST_F(LayoutReaderTest, ParticleElementsBecomeEmittersOrStandInsWhenTheFileIsMissing) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    Node* root = LayoutReader::load("ui/Particles.csb");
    ASSERT_NE(root, nullptr);
    auto* one = dynamic_cast<e2d::ParticleEmitter*>(LayoutReader::find(root, "Particle_1"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->file(), "particle/dust.plist");
    EXPECT_EQ(one->position(), Vec2(30, 40));
    EXPECT_EQ(one->tag(), 1);
    for (const char* name : {"Particle_2", "Particle_3"}) {
        SCOPED_TRACE(name);
        Node* standIn = LayoutReader::find(root, name);
        ASSERT_NE(standIn, nullptr);
        EXPECT_EQ(dynamic_cast<e2d::ParticleEmitter*>(standIn), nullptr);
        EXPECT_TRUE(logged(std::string("particle \"") + name + "\" has no usable effect file"));
    }
    EXPECT_FALSE(LayoutReader::find(root, "Particle_2")->isVisible());
    EXPECT_EQ(LayoutReader::find(root, "Particle_2")->position(), Vec2(50, 60));
}

// Covers what a mini game layout has to give: a root that is a widget, names found below it,
// Button_Pause directly under Panel_Top, and Image_Bg as the first child, hence drawn behind its
// siblings.
TEST_F(LayoutReaderTest, AMiniGameLayoutLoadsAsAWidgetRoot) {
    ui::Widget* root = LayoutReader::loadWidget("Minigames/Mini_Test.json");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Panel_Root");
    EXPECT_NE(dynamic_cast<ui::Panel*>(root), nullptr);
    root->setTouchEnabled(true);  // what the mini games do with their roots
    auto* pause = as<ui::Button>(root, "Button_Pause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->parent(), LayoutReader::find(root, "Panel_Top"));
    EXPECT_EQ(as<ui::AtlasText>(root, "Label_Coin")->string(), "0");
    EXPECT_EQ(root->children().front()->name(), "Image_Bg");
    scene_->addChild(root);
    // Touch was enabled while the root was outside the scene; by the time it has been added to the
    // running scene_ the listener must exist.
    ASSERT_NE(root->touchListener(), nullptr);

    e2d::LogCapture::clear();
    // A root of another kind gives null, and the log line tells this apart from a file that could
    // not be loaded at all.
    EXPECT_EQ(LayoutReader::loadWidget("Minigames/PlainRoot.json"), nullptr);
    EXPECT_TRUE(logged("is not a widget"));
}

}  // namespace
