// Bad input reaches the renderer without crashing it: each case leaves a log line and the rest of
// the frame drawn.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/render/FontSet.h"
#include "engine/render/tests/RenderFixture.h"
#include "engine/scene/Scene.h"
#include "engine/textures/TextureLoader.h"
#include "engine/ui/Text.h"

namespace e2d::test {
namespace {

// Puts unusable pictures, fonts, frame sizes and clip calls through the software renderer, then
// checks the log and the pixels. SetUp() adds a green layer before the test adds its own nodes,
// and expectFrameDrawn() looks for that layer after a render. LogCapture collects the messages; it
// is emptied before a test or case starts, so that counts belong to it alone. Several tests render
// twice and still expect one line, which shows that a complaint is not repeated with the next
// frame.
class RendererBadInputTest : public RenderFixture {
  protected:
    void SetUp() override {
        // The base must run first, as it makes root_, to which the layer is added below.
        RenderFixture::SetUp();
        LogCapture::clear();
        // Something sound next to the bad input, to see the frame still drawn.
        ColorLayer* l = ColorLayer::create(Color4B(0, 255, 0, 255), 10, 10);
        // The layer covers x 190 to 199 and y 90 to 99, the top right corner of the 200 x 100
        // frame. Keep a test's own nodes out of it, or expectFrameDrawn() reads their colour at
        // (195, 95).
        l->setPosition(190, 90);
        root_->addChild(l);
    }
    void expectFrameDrawn() { EXPECT_TRUE(close(at(195, 95), Color4B(0, 255, 0, 255), 0)); }
};

TEST_F(RendererBadInputTest, AFileThatIsNoPngShowsItsPlaceholderWithItsLabel) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    std::string dir =
        std::filesystem::temp_directory_path().string() + "/render-bad-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    std::string path = dir + "/broken_car.png";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // Sprite::create() opens it.
    std::ofstream(path) << "this is not a picture";
    Sprite* s = Sprite::create(path);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->texture(), nullptr);
    ASSERT_TRUE(s->texture()->isPlaceholder());
    // With the position below this makes the placeholder cover x 10 to 169 and y 10 to 69, the
    // area the counting loop scans.
    s->setContentSize(Size(160, 60));
    s->setAnchor(Vec2(0, 0));
    s->setPosition(10, 10);
    root_->addChild(s);
    render();
    dump("broken png");
    expectFrameDrawn();
    EXPECT_TRUE(LogCapture::contains("not a valid PNG"));
    // The placeholder's colour fills the picture (inside its frame), and its label marks it.
    Color3B c = TextureLoader::placeholderColor(path);
    EXPECT_TRUE(close(at(20, 20), Color4B(c.r, c.g, c.b, 255), 1)) << str(at(20, 20));
    // Counts pixels that differ from the fill by more than 40 in some channel, so slight shading
    // does not pass for lettering.
    int label = 0;
    for (int y = 10; y < 70; ++y)
        for (int x = 10; x < 170; ++x)
            if (!close(at(x, y), Color4B(c.r, c.g, c.b, 255), 40)) ++label;
    EXPECT_GT(label, 30);
    std::filesystem::remove_all(dir);
}

// Draws one texture over 50 x 50 whatever it holds.
class RawPicture : public Node {
  public:
    static RawPicture* create(Texture* t) {
        auto* n = new RawPicture();
        n->texture_ = t;
        n->autorelease();
        return n;
    }
    // The target is a fixed 50 x 50, not the texture's size, so even a 0 x 0 texture reaches
    // drawTexture() with an area to fill.
    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override {
        ctx.drawTexture(
            *texture_,
            Rect(0, 0, static_cast<float>(texture_->width()), static_cast<float>(texture_->height())),
            Rect(0, 0, 50, 50), world, color, opacity);
    }

  private:
    Ref<Texture> texture_;
};

TEST_F(RendererBadInputTest, EmptyAndHugeTexturesAreNotDrawn) {
    // The pixel vector is empty in all three cases, though 20000 x 2 at four bytes a pixel would
    // need 160000 bytes.
    struct Case {
        const char* name;
        int w, h;
    } cases[] = {{"zero sized", 0, 0}, {"zero wide", 0, 20}, {"wider than any surface", 20000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture::clear();
        RawPicture* n = RawPicture::create(
            Texture::create(c.w, c.h, std::vector<uint8_t>(), std::string("bad/") + c.name));
        n->setPosition(50, 50);
        root_->addChild(n);
        render();
        render();
        expectFrameDrawn();
        // (60, 60) lies inside the square from 50 to 99 that the node would fill, so black means
        // nothing was drawn there.
        EXPECT_TRUE(close(at(60, 60), Color4B(0, 0, 0, 255), 0));
        EXPECT_EQ(LogCapture::count(std::string("bad/") + c.name), 1) << "one log line names the texture";
        n->removeFromParent();
        // A sprite of it draws nothing either.
        Sprite* s = Sprite::createWithTexture(Texture::create(c.w, c.h, std::vector<uint8_t>()));
        // Either answer to such a texture is accepted: no sprite, or one that leaves the frame
        // intact.
        if (s) {
            s->setContentSize(Size(50, 50));
            root_->addChild(s);
            render();
            expectFrameDrawn();
            s->removeFromParent();
        }
    }
}

TEST_F(RendererBadInputTest, WithoutAFontTextsAreBoxes) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    FontSet& fonts = FontSet::shared();
    // The font set is shared, so the paths are set again right after the last render, before the
    // checks, to keep these two out of later tests.
    fonts.setLatinPath("/nonexistent/font.ttf");
    fonts.setCjkPath("/nonexistent/cjk.ttc");
    // The frame's background is black, so black text needs this white ground under the scanned
    // area to be counted.
    ColorLayer* back = ColorLayer::create(Color4B(255, 255, 255, 255), 180, 80);
    root_->addChild(back);
    ui::Text* t = ui::Text::create("No font", "", 24);
    t->setTextColor(Color4B(0, 0, 0, 255));
    t->setAnchor(Vec2(0, 0));
    t->setPosition(10, 20);
    root_->addChild(t);
    render();
    render();
    dump("no font");
    fonts.setLatinPath("");
    fonts.setCjkPath("");
    expectFrameDrawn();
    EXPECT_EQ(LogCapture::count("texts are drawn as boxes"), 1);
    int dark = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 10; x < 150; ++x)
            if (at(x, y).r < 100) ++dark;
    EXPECT_GT(dark, 30);
}

// The order matters: the 1 x 1 frame must succeed first, so that a width still 1 after the refusal
// shows the old frame was kept. The renderer is called directly because render() asserts success.
TEST_F(RendererBadInputTest, TinyAndEmptyFrames) {
    view_->setFrameSize(Size(1, 1));
    ASSERT_TRUE(renderer_.render(root_.get(), view_.get()));
    EXPECT_EQ(renderer_.width(), 1);
    EXPECT_EQ(renderer_.height(), 1);

    view_->setFrameSize(Size(0, 0));
    EXPECT_FALSE(renderer_.render(root_.get(), view_.get()));
    EXPECT_TRUE(LogCapture::contains("cannot be drawn"));
    EXPECT_EQ(renderer_.width(), 1) << "the last frame stays";

    // This would be 10,000,000,000 pixels, more than a 32-bit count can hold.
    view_->setFrameSize(Size(100000, 100000));
    EXPECT_FALSE(renderer_.render(root_.get(), view_.get()));
    EXPECT_TRUE(LogCapture::contains("out of range"));
}

// A clip closed more often than opened is ignored once noted.
class ClipCloser : public Node {
  public:
    static ClipCloser* create() {
        auto* n = new ClipCloser();
        n->autorelease();
        return n;
    }
    void draw(RenderContext& ctx, const Affine&, uint8_t, Color3B) override {
        ctx.popClip();
        ctx.popClip();
    }
};

TEST_F(RendererBadInputTest, UnbalancedClipsAreIgnored) {
    root_->addChild(ClipCloser::create());
    render();
    // The green layer comes before the closer in the tree, so only a second frame shows that the
    // extra pops leave no clip state behind to spoil later drawing.
    render();
    expectFrameDrawn();
    EXPECT_EQ(LogCapture::count("never opened"), 1);
}

}  // namespace
}  // namespace e2d::test
