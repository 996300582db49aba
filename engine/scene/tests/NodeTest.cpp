// The node's tree operations, drawing order, geometry and drawing walk.

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/scene/RenderContext.h"

namespace {

using namespace core_test;
using e2d::Vec2;

// The names are copied in the order children() yields them, so comparing the result with a literal
// list checks the children's order as well as which ones are there.
std::vector<std::string> names(const e2d::Node* parent) {
    std::vector<std::string> out;
    for (const e2d::Node* c : parent->children()) out.push_back(c->name());
    return out;
}

// The node has no parent yet. The tests pass it straight to addChild and find it again through its
// name.
e2d::Node* named(const std::string& name) {
    e2d::Node* n = e2d::Node::create();
    n->setName(name);
    return n;
}

class NodeTree : public CoreFixture {};

// The z value decides first and arrival breaks ties: a(1), b(-1), c(1), d(0) come out as b, d, a,
// c, with a ahead of c because it was added earlier.
TEST_F(NodeTree, ChildrenComeInZOrderThenInTheOrderAdded) {
    e2d::Node* p = addNode();
    p->addChild(named("a"), 1);
    p->addChild(named("b"), -1);
    p->addChild(named("c"), 1);
    p->addChild(named("d"), 0);
    EXPECT_EQ(names(p), (std::vector<std::string>{"b", "d", "a", "c"}));
    p->childByName("a")->setZOrder(1);  // unchanged: stays where it is
    EXPECT_EQ(names(p), (std::vector<std::string>{"b", "d", "a", "c"}));
    p->childByName("d")->setZOrder(1);  // after the ones already at 1
    EXPECT_EQ(names(p), (std::vector<std::string>{"b", "a", "c", "d"}));
    // c leaves the middle of the group at 1 and passes b at -1; a and d keep their order to each
    // other.
    p->childByName("c")->setZOrder(-5);
    EXPECT_EQ(names(p), (std::vector<std::string>{"c", "b", "a", "d"}));
}

TEST_F(NodeTree, LookUpsAndRemovalsByTagAndName) {
    e2d::Node* p = addNode();
    e2d::Node* a = named("a");
    p->addChild(a, 0, 100);
    // The string argument replaces the name set by named(), so the node answers to "bee" and no
    // longer to "b".
    p->addChild(named("b"), 0, std::string("bee"));
    e2d::Node* deep = named("deep");
    a->addChild(deep);
    EXPECT_EQ(p->childByTag(100), a);
    EXPECT_EQ(a->tag(), 100);
    EXPECT_EQ(p->childByName("bee")->name(), "bee");
    EXPECT_EQ(p->childByName("deep"), nullptr) << "only direct children";
    EXPECT_EQ(p->childByTag(7), nullptr);
    // deep hangs below a, not directly below the scene, so scene() has to give the right answer
    // for a grandchild too.
    EXPECT_EQ(deep->scene(), scene_);
    EXPECT_EQ(p->childCount(), 2u);
    p->removeChildByTag(100);
    p->removeChildByTag(100);  // nothing left under that tag
    EXPECT_EQ(p->childCount(), 1u);
    p->removeChildByName("bee");
    EXPECT_EQ(p->childCount(), 0u);
}

TEST_F(NodeTree, AddsThatWouldBreakTheTreeAreIgnoredWithALogLine) {
    e2d::Node* a = addNode();
    e2d::Node* b = addNode(a);
    a->addChild(b);  // already has a parent
    // r and k form a small tree off the stage, so the cycle checks are exercised without a running
    // scene being involved.
    e2d::Node* r = e2d::Node::create();
    e2d::Node* k = e2d::Node::create();
    r->addChild(k);
    k->addChild(r);        // its own ancestor
    r->addChild(r);        // itself
    b->addChild(scene_);   // the scene it is in
    r->addChild(scene_);   // a running scene
    r->addChild(nullptr);  // nothing: no line
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(a->childCount(), 1u);
    EXPECT_EQ(r->parent(), nullptr);
    EXPECT_EQ(k->childCount(), 0u);
    EXPECT_EQ(scene_->parent(), nullptr);
    // One line for each of the five refused adds: second parent, own ancestor, itself, own scene,
    // running scene. The two valid adds and the null one must log nothing.
    EXPECT_EQ(e2d::LogCapture::count("Node::addChild"), 5);
}

TEST_F(NodeTree, RemoveAllChildrenEmptiesAndDestroysWhatNobodyKeeps) {
    e2d::Node* p = addNode();
    bool goneA = false, goneB = false;
    auto* a = ProbeLayer::create("a");
    auto* b = ProbeLayer::create("b");
    a->reportGone(&goneA);
    b->reportGone(&goneB);
    p->addChild(a);
    p->addChild(b);
    // After the removal this reference is what keeps b alive, while a has no such holder; that is
    // the difference the two flags show.
    e2d::Ref<e2d::Node> keep(b);
    // The pool has to be emptied before the removal. A release still pending there would keep a
    // alive, and goneA would be false when it is checked.
    e2d::AutoreleasePool::drain();
    p->removeAllChildren();
    EXPECT_EQ(p->childCount(), 0u);
    EXPECT_TRUE(goneA);
    EXPECT_FALSE(goneB);
    // b outlives its parent's list, so it must have been detached properly: a kept node may not
    // point at its former parent or go on running.
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_FALSE(b->isRunning());
}

TEST_F(NodeTree, TransformsPutTheAnchorOnThePositionAndRoundTrip) {
    e2d::Node* p = addNode();
    p->setPosition(100, 50);
    p->setScale(2);
    e2d::Node* n = addNode(p);
    n->setContentSize(e2d::Size(40, 20));
    n->setAnchor(Vec2(0.5f, 0.5f));
    n->setPosition(10, 10);
    // The centre of n is at its position in p: world (100 + 2 * 10, 50 + 2 * 10).
    Vec2 centre = n->toWorld(Vec2(20, 10));
    EXPECT_NEAR(centre.x, 120, 1e-4);
    EXPECT_NEAR(centre.y, 70, 1e-4);
    // Half the size (20, 10) is taken from the position (10, 10), which gives the corner (-10, 0).
    // The width stays 40 because p's scale of 2 has no part in p's own space.
    e2d::Rect box = n->boundingBox();  // in p's space
    EXPECT_NEAR(box.minX(), -10, 1e-4);
    EXPECT_NEAR(box.minY(), 0, 1e-4);
    EXPECT_NEAR(box.size.width, 40, 1e-4);
    n->setRotation(90);                     // clockwise on screen
    // The point lies 20 right of the centre, which p's scale makes 40 in the world. Turned
    // clockwise it points to negative y: (120, 70 - 40) = (120, 30).
    Vec2 right = n->toWorld(Vec2(40, 10));  // the right edge's middle turns downwards
    EXPECT_NEAR(right.x, 120, 1e-3);
    EXPECT_NEAR(right.y, 30, 1e-3);
    n->setScale(-1, 1);  // a mirror
    // Mirror, rotation, anchor and the parent's scale are all in force here, so toLocal must
    // invert the whole chain, including a transform with a negative determinant.
    Vec2 q = n->toLocal(n->toWorld(Vec2(3, 7)));
    EXPECT_NEAR(q.x, 3, 1e-3);
    EXPECT_NEAR(q.y, 7, 1e-3);
    // Layers and scenes ignore their anchor.
    e2d::Layer* l = e2d::Layer::create();
    // l has no parent, so its world transform is its own one and the origin lands on its position.
    l->setPosition(5, 5);
    EXPECT_NEAR(l->toWorld(Vec2(0, 0)).x, 5, 1e-4);
}

// A node that writes what it draws.
class Drawn : public e2d::Node {
  public:
    // The node keeps the bare pointer and writes through it on each draw, so the list must outlive
    // the last visit of the node.
    static Drawn* create(const std::string& name, std::vector<std::string>* out) {
        auto* n = new Drawn(out);
        n->setName(name);
        n->autorelease();
        return n;
    }
    // An entry reads name:opacity:green@x, for example "root:128:0@10". Green is enough to follow
    // the colour, because the test sets a colour that differs from white in green alone. The x
    // translation is cut to an integer.
    void draw(e2d::RenderContext&, const e2d::Affine& world, uint8_t opacity, e2d::Color3B color) override {
        out_->push_back(name() + ":" + std::to_string(opacity) + ":" + std::to_string(color.g) + "@" +
                        std::to_string(static_cast<int>(world.tx)));
    }

  private:
    explicit Drawn(std::vector<std::string>* out) : out_(out) {}
    std::vector<std::string>* out_;
};

// Each drawing call does nothing, so a visit can run without a display; the test looks only at
// what Drawn::draw writes down.
class NullContext : public e2d::RenderContext {
  public:
    void drawTexture(const e2d::Texture&, const e2d::Rect&, const e2d::Rect&, const e2d::Affine&,
                     e2d::Color3B, uint8_t) override {}
    void fillRect(const e2d::Rect&, const e2d::Affine&, e2d::Color4B) override {}
    void drawText(const std::string&, const e2d::Rect&, const e2d::Affine&, const TextStyle&,
                  uint8_t) override {}
    void pushClip(const e2d::Rect&, const e2d::Affine&) override {}
    void popClip() override {}
};

TEST_F(NodeTree, VisitDrawsInDrawingOrderWithCascadesAndLeavesHiddenSubtreesOut) {
    std::vector<std::string> out;
    Drawn* root = Drawn::create("root", &out);
    root->setPosition(10, 0);
    root->setOpacity(128);
    root->setColor(e2d::Color3B(255, 0, 255));
    root->setOpacityCascades(true);
    Drawn* below = Drawn::create("below", &out);
    Drawn* above = Drawn::create("above", &out);
    Drawn* hidden = Drawn::create("hidden", &out);
    Drawn* underHidden = Drawn::create("underHidden", &out);
    // The children are added out of order, so the z values must sort them: below at -1 is drawn
    // before root itself, above at 1 after it.
    root->addChild(above, 1);
    root->addChild(below, -1);
    root->addChild(hidden, 0);
    hidden->addChild(underHidden);
    // Hiding the parent alone must also silence underHidden, which is itself still visible.
    hidden->setVisible(false);
    above->setPosition(5, 0);
    scene_->addChild(root);
    NullContext ctx;
    // Positions add up along the tree: below stays at root's x of 10, and above is drawn at 10 + 5
    // = 15.
    scene_->visit(ctx);
    // Opacity cascades from root (128 * 255 / 255), colour does not (green stays 255).
    EXPECT_EQ(out, (std::vector<std::string>{"below:128:255@10", "root:128:0@10", "above:128:255@15"}));
    out.clear();
    above->visit(ctx);  // a subtree on its own keeps its place and its inherited values
    EXPECT_EQ(out, (std::vector<std::string>{"above:128:255@15"}));
}

}  // namespace
