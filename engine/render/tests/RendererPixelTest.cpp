// What the software renderer puts on the screen for the scene graph's drawing rules, one table.

#include <functional>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/tests/RenderFixture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/NineSlice.h"
#include "engine/ui/AtlasText.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"

namespace e2d::test {
namespace {

// Draws a table of small scenes and compares chosen pixels with the colours expected there. For
// each row the loop empties root_, lets the row's build function fill it, renders once and then
// checks the probes and, if asked for, the dark box. The rows share one renderer and one root, so
// a build function should add its nodes to the given root and leave nothing else behind.
// Coordinates are design points with y up, and the background is black, so kBlack in a probe means
// that nothing was drawn there.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kBlack(0, 0, 0, 255),
    kWhite(255, 255, 255, 255);

ColorLayer* layer(Color4B c, float x, float y, float w, float h) {
    ColorLayer* l = ColorLayer::create(c, w, h);
    l->setPosition(x, y);
    return l;
}

// Three of these, 30 high, overfill the 40 high list view below. The background is made opaque so
// that probes can ask for pure red.
ui::Panel* redRow() {
    ui::Panel* p = ui::Panel::create(Size(100, 30));
    p->setBackgroundColor(Color3B::RED);
    p->setBackgroundOpacity(255);
    return p;
}

// The tolerance is the largest difference allowed in a single channel, alpha included; 0 asks for
// the exact colour. Rows whose colours come from a multiplication allow 1 for rounding.
struct Probe {
    int x, y;  // design point
    Color4B want;
    int tolerance;
};

// Dark pixels (all channels below 100) are wanted inside a design box and nowhere else.
struct DarkBox {
    // Off by default, so a row that ends in {} skips the scan of the whole frame.
    bool on = false;
    Rect box;
    // The least number of dark pixels inside the box; without it a text that drew nothing would
    // pass.
    int atLeast = 0;
};

struct PixelCase {
    const char* name;
    std::function<void(Node* root, RenderFixture& fixture)> build;
    std::vector<Probe> probes;
    DarkBox dark;
};

// pictureFile() is protected in the base and cannot be called through the RenderFixture& that
// build functions receive. Making it public here lets them cast to this class and call it; the
// cast holds because the test passes its own object.
class RendererPixelTest : public RenderFixture {
  public:
    using RenderFixture::pictureFile;
};

// 30 x 30: red 10 x 10 corners, green edges, a blue centre.
Texture* nineParts() {
    Texture* t = solidTexture(30, 30, kGreen);
    auto& px = t->pixels();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Both in the middle third gives the centre, neither gives a corner, one alone an
            // edge: (15, 15) is blue, (5, 5) red and (15, 5) green.
            bool midX = x >= 10 && x < 20, midY = y >= 10 && y < 20;
            Color4B c = midX && midY ? kBlue : !midX && !midY ? kRed : kGreen;
            // Four bytes a pixel, rows one after another: (15, 5) starts at (5 * 30 + 15) * 4 =
            // 660. The alpha byte is left alone, as the green fill already set it to 255.
            std::size_t i = (static_cast<std::size_t>(y) * 30 + x) * 4;
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
        }
    return t;
}

TEST_F(RendererPixelTest, DrawsWhatTheSceneGraphSays) {
    const PixelCase cases[] = {
        {"a colour layer fills exactly its rectangle",
         [](Node* root, RenderFixture&) { root->addChild(layer(kRed, 20, 10, 40, 30)); },
         {{20, 10, kRed, 0},
          {59, 39, kRed, 0},
          {19, 10, kBlack, 0},
          {60, 39, kBlack, 0},
          {20, 9, kBlack, 0},
          {59, 40, kBlack, 0}},
         {}},
        {"of two pictures at one z the later one shows",
         [](Node* root, RenderFixture&) {
             // The first picture spans x 20 to 59 and the second 40 to 79, so the probe at x 50
             // lies in both and decides the order.
             root->addChild(picture(solidTexture(40, 40, kRed), 20, 20));
             root->addChild(picture(solidTexture(40, 40, kGreen), 40, 20));
         },
         {{30, 30, kRed, 0}, {50, 30, kGreen, 0}, {70, 30, kGreen, 0}},
         {}},
        {"a higher z shows over a picture added later",
         [](Node* root, RenderFixture&) {
             // The same overlap with the order of adding turned against z: red is added first but
             // has z 1, so it wins at x 50.
             root->addChild(picture(solidTexture(40, 40, kRed), 20, 20), 1);
             root->addChild(picture(solidTexture(40, 40, kGreen), 40, 20), 0);
         },
         {{50, 30, kRed, 0}, {70, 30, kGreen, 0}},
         {}},
        {"a child below zero is drawn under its parent",
         [](Node* root, RenderFixture&) {
             Sprite* parent = picture(solidTexture(40, 40, kBlue), 100, 20);
             // The child is wider than its parent, 60 against 40, so it shows from x 140 to 159,
             // while at x 110 the parent covers it.
             parent->addChild(layer(kRed, 0, 0, 60, 40), -1);
             root->addChild(parent);
         },
         {{110, 30, kBlue, 0}, {150, 30, kRed, 0}},
         {}},
        {"a hidden node draws nothing, nor its children",
         [](Node* root, RenderFixture&) {
             ColorLayer* l = layer(kRed, 20, 20, 40, 40);
             // The child covers 20 to 29 both ways, so (25, 25) tests it, and (30, 30) tests the
             // parent alone.
             l->addChild(layer(kGreen, 0, 0, 10, 10));
             l->setVisible(false);
             root->addChild(l);
         },
         {{30, 30, kBlack, 0}, {25, 25, kBlack, 0}},
         {}},
        {"a node with opacity 0 draws nothing",
         [](Node* root, RenderFixture&) {
             ColorLayer* l = layer(kRed, 20, 20, 40, 40);
             l->setOpacity(0);
             root->addChild(l);
             // A sprite is tried as well as a layer, since the two are different node classes.
             Sprite* s = picture(solidTexture(20, 20, kGreen), 100, 20);
             s->setOpacity(0);
             root->addChild(s);
         },
         {{30, 30, kBlack, 0}, {110, 30, kBlack, 0}},
         {}},
        {"a tint multiplies the picture's colours",
         [](Node* root, RenderFixture&) {
             Sprite* s = picture(solidTexture(20, 20, Color4B(200, 100, 50, 255)), 20, 20);
             // Each channel is multiplied and divided by 255: 200 * 128 / 255 is about 100, 100 *
             // 255 / 255 stays 100, and 50 * 0 gives 0.
             s->setColor(Color3B(128, 255, 0));
             root->addChild(s);
         },
         {{30, 30, Color4B(100, 100, 0, 255), 1}},
         {}},
        {"cascading opacity halves a child; without cascading it stays",
         [](Node* root, RenderFixture&) {
             Node* fading = Node::create();
             fading->setOpacity(128);
             // White at opacity 128 over black gives 255 * 128 / 255 = 128. The second parent has
             // the same opacity but no cascade, so its child stays at 255.
             fading->setOpacityCascades(true);
             fading->addChild(layer(kWhite, 20, 20, 20, 20));
             root->addChild(fading);
             Node* plain = Node::create();
             plain->setOpacity(128);
             plain->addChild(layer(kWhite, 100, 20, 20, 20));
             root->addChild(plain);
         },
         {{30, 30, Color4B(128, 128, 128, 255), 1}, {110, 30, kWhite, 0}},
         {}},
        {"a picture turned by 90 degrees has its marked corner on the right at the top",
         [](Node* root, RenderFixture&) {
             Sprite* s = picture(markedTexture(20, 10), 100, 50);
             // A positive angle turns clockwise about the position: local (x, y) lands at (100 +
             // y, 50 - x). The picture then fills x 100 to 110 and y 30 to 50, and the mark, local
             // x 0 to 4 and y 6 to 10, ends at x 106 to 110 and y 46 to 50.
             s->setRotation(90);
             root->addChild(s);
         },
         {{108, 48, kRed, 0}, {105, 32, kBlue, 0}, {102, 58, kBlack, 0}, {101, 48, kBlue, 0}},
         {}},
        {"a picture mirrored in x has its marked corner on the left of its position",
         [](Node* root, RenderFixture&) {
             Sprite* s = picture(markedTexture(20, 10), 100, 50);
             // Local x runs leftwards from 100, so the picture fills x 80 to 100 and the mark x 96
             // to 100, still at the top.
             s->setScaleX(-1);
             root->addChild(s);
         },
         {{98, 58, kRed, 0}, {82, 52, kBlue, 0}, {102, 58, kBlack, 0}},
         {}},
        {"a list view clips an entry outside its rectangle",
         [](Node* root, RenderFixture&) {
             ui::ListView* list = ui::ListView::create(Size(100, 40));
             list->setAnchor(Vec2(0, 0));
             list->setPosition(50, 30);
             // Without gaps the rows stack down from the list's top edge at y 70: the first fills
             // 40 to 69, the second 10 to 39 and the third lies below 10. The list ends at y 30,
             // so the second is cut there, and the probes at y 25 and 5 must be black.
             list->setItemMargin(0);
             list->setScrollBarShown(false);
             for (int i = 0; i < 3; ++i) list->appendItem(redRow());
             root->addChild(list);
         },
         {{60, 60, kRed, 0}, {60, 35, kRed, 0}, {60, 25, kBlack, 0}, {60, 5, kBlack, 0}, {49, 60, kBlack, 0}},
         {}},
        {"a text draws dark pixels inside its box",
         [](Node* root, RenderFixture&) {
             // White has to cover the whole 200 x 100 frame, because the scan counts any bare
             // black background outside the box as a stray dark pixel.
             root->addChild(layer(kWhite, 0, 0, 200, 100));
             ui::Text* t = ui::Text::create("Hello", "", 24);
             t->setTextColor(Color4B(0, 0, 0, 255));
             t->setAnchor(Vec2(0, 0));
             t->setPosition(20, 20);
             // Together with the position this is the same rectangle as the row's dark box; change
             // them together.
             t->setTextAreaSize(Size(120, 40));
             root->addChild(t);
         },
         {{10, 10, kWhite, 0}},
         {true, Rect(20, 20, 120, 40), 40}},
        {"a loading bar at 50 percent shows the left half of its picture",
         [](Node* root, RenderFixture& f) {
             auto& t = static_cast<RendererPixelTest&>(f);
             // Half of the 100 wide picture is 50, so it shows from x 20 to 69; the probes at 69
             // and 70 sit on either side of the cut.
             ui::LoadingBar* bar =
                 ui::LoadingBar::create(t.pictureFile("bar", solidImage(100, 20, kRed)), 50);
             bar->setAnchor(Vec2(0, 0));
             bar->setPosition(20, 20);
             root->addChild(bar);
         },
         {{21, 30, kRed, 0}, {69, 30, kRed, 0}, {70, 30, kBlack, 0}, {110, 30, kBlack, 0}},
         {}},
        {"a nine-slice picture stretches its edges and keeps its corners",
         [](Node* root, RenderFixture&) {
             // The last rectangle is the stretchable centre and matches the blue square of
             // nineParts().
             NineSlice* n = NineSlice::createWithTexture(nineParts(), Rect(), Rect(10, 10, 10, 10));
             n->setAnchor(Vec2(0, 0));
             // The corners keep their 10 x 10, which leaves a centre of 100 x 40, from x 30 to 129
             // and y 30 to 69.
             n->setContentSize(Size(120, 60));
             n->setPosition(20, 20);
             root->addChild(n);
         },
         {{22, 22, kRed, 0},
          {138, 78, kRed, 0},
          {80, 50, kBlue, 0},
          {25, 50, kGreen, 0},
          {80, 25, kGreen, 0},
          {28, 50, kGreen, 0},
          {80, 77, kGreen, 0}},
         {}},
        {"an atlas text draws each character's cell",
         [](Node* root, RenderFixture& f) {
             auto& t = static_cast<RendererPixelTest&>(f);
             Image map = solidImage(20, 10, kRed);
             for (int y = 0; y < 10; ++y)
                 for (int x = 10; x < 20; ++x) map.set(x, y, kGreen);
             // Cells are 10 x 10 and start at '0', so '0' is the red left cell and '1' the green
             // right one. The string "10" therefore shows green first and red second, which a
             // plain copy of the map would get the wrong way round.
             ui::AtlasText* a = ui::AtlasText::create("10", t.pictureFile("digits", map), 10, 10, '0');
             a->setAnchor(Vec2(0, 0));
             a->setPosition(20, 20);
             root->addChild(a);
         },
         {{25, 25, kGreen, 0}, {35, 25, kRed, 0}, {45, 25, kBlack, 0}},
         {}},
        {"a button shows its normal picture",
         [](Node* root, RenderFixture& f) {
             auto& t = static_cast<RendererPixelTest&>(f);
             ui::Button* b = ui::Button::create(t.pictureFile("button", solidImage(40, 20, kBlue)));
             // The button then covers x 150 to 189 and y 20 to 39; two probes sit near opposite
             // corners and one just left of it.
             b->setAnchor(Vec2(0, 0));
             b->setPosition(150, 20);
             root->addChild(b);
         },
         {{155, 25, kBlue, 0}, {185, 35, kBlue, 0}, {145, 25, kBlack, 0}},
         {}},
        {"particles draw where they live, in their colour",
         [](Node* root, RenderFixture&) {
             ParticleConfig c;
             c.maxParticles = 5;
             c.emissionRate = 50;
             c.life = 10;
             // Around (100, 50) a size of 12 reaches 6 points each way, so (104, 46) is covered
             // while (110, 50) and (100, 60) are not.
             c.startSize = 12;
             c.startColor = {1, 0, 0, 1};
             // Start and end colours are equal, so a particle's age has no effect on the probes.
             c.endColor = {1, 0, 0, 1};
             ParticleEmitter* e = ParticleEmitter::createWithConfig(c);
             e->setPosition(100, 50);
             root->addChild(e);
             // The emitter is advanced by hand, as the test only renders. Ten steps make a sixth
             // of a second, time for about 8 births at a rate of 50 and far less than the life of
             // 10.
             for (int i = 0; i < 10; ++i) e->update(1.0f / 60);
         },
         {{100, 50, kRed, 0}, {104, 46, kRed, 0}, {110, 50, kBlack, 0}, {100, 60, kBlack, 0}},
         {}},
        {"a double-size copy lays out at its unit size, its marked corner in the same place",
         [](Node* root, RenderFixture&) {
             Texture* dense = markedTexture(40, 40);
             // 40 pixels at scale 2 lay out as 20 points, x 20 to 39, and the 4 pixel mark becomes
             // 2 points, x 20 to 21 and y 38 to 39. At (23, 36) an unscaled mark would still be
             // left out of reach by nothing but its size, so blue there shows that it shrank.
             dense->setScale(2);
             root->addChild(picture(dense, 20, 20));
         },
         {{20, 39, kRed, 0},
          {21, 38, kRed, 0},
          {23, 36, kBlue, 0},
          {39, 20, kBlue, 0},
          {40, 30, kBlack, 0},
          {30, 40, kBlack, 0}},
         {}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        root_->removeAllChildren();
        c.build(root_.get(), *this);
        render();
        // Written before the checks, so the picture of a failing row is there to look at.
        dump(c.name);
        for (const Probe& p : c.probes) {
            Color4B got = at(p.x, p.y);
            EXPECT_TRUE(close(got, p.want, p.tolerance))
                << "at (" << p.x << ", " << p.y << "): got " << str(got) << ", want " << str(p.want);
        }
        if (c.dark.on) {
            int inside = 0, outside = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    Color4B px = at(x, y);
                    // One channel of 100 or more is enough to pass over a pixel, so the pale edges
                    // of letters and plain colours such as pure red do not count as dark.
                    if (px.r >= 100 || px.g >= 100 || px.b >= 100) continue;
                    if (c.dark.box.contains(Vec2(static_cast<float>(x), static_cast<float>(y))))
                        ++inside;
                    else
                        ++outside;
                }
            EXPECT_GE(inside, c.dark.atLeast);
            EXPECT_EQ(outside, 0);
        }
        // Releases what the row left in the pool before the next one is built; nodes still under
        // root_ are let go by removeAllChildren() at the top of the loop.
        AutoreleasePool::drain();
    }
}

}  // namespace
}  // namespace e2d::test
