// Whatever the renderer does to go faster, the frames it draws stay what they were: a stand-in for
// the splash (a stretched background and a swaying car) and a mixed screen under a show-all fit,
// each drawn for several frames (so every cache is cold, then warm), against reference frames kept
// in fixtures/frames.
//
// The references were drawn by the renderer before it kept scaled copies or skipped clears. To
// draw them again (only after a deliberate change of what is drawn), run the test with
// E2D_RENDER_REFRESH=1.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/tests/RenderFixture.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/NineSlice.h"

namespace e2d::test {
namespace {

// Flat colour with a darker two-pixel rim, opaque: what the art stand-ins look like.
Texture* rimmed(int w, int h, Color4B fill) {
    Texture* t = solidTexture(w, h, fill);
    auto& px = t->pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
                std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
                px[i] = static_cast<uint8_t>(fill.r * 3 / 5);
                px[i + 1] = static_cast<uint8_t>(fill.g * 3 / 5);
                px[i + 2] = static_cast<uint8_t>(fill.b * 3 / 5);
            }
    return t;
}

// Blocks of colour with a rim: every block's edge shows how it was filtered.
Texture* blocks(int w, int h, int side, int seed) {
    Texture* t = rimmed(w, h, Color4B(0, 0, 0, 255));
    auto& px = t->pixels();
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) {
            int k = (x / side) * 7 + (y / side) * 13 + seed;
            std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            px[i] = static_cast<uint8_t>(90 + (k * 37) % 160);
            px[i + 1] = static_cast<uint8_t>(90 + (k * 71) % 160);
            px[i + 2] = static_cast<uint8_t>(90 + (k * 23) % 160);
        }
    return t;
}

// A colour ramp with a soft round edge (or opaque, with only the ramp), so filtering shows.
Texture* ramp(int w, int h, int seed, bool soft) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            float d = std::sqrt(dx * dx + dy * dy) * 2;
            p[0] = static_cast<uint8_t>((x * 255 / w + seed * 37) & 255);
            p[1] = static_cast<uint8_t>((y * 255 / h + seed * 91) & 255);
            p[2] = static_cast<uint8_t>(((x ^ y) * 9 + seed * 53) & 255);
            p[3] = !soft      ? 255
                   : d < 0.7f ? 255
                   : d > 1.0f ? 0
                              : static_cast<uint8_t>((1.0f - d) / 0.3f * 255);
        }
    return Texture::create(w, h, std::move(px));
}

struct Frame {
    const char* name;  // the reference file's stem
    int frameW, frameH;
    float designW, designH;
    // Builds the screen under root; the returned step changes it between frames (may be empty).
    std::function<std::function<void(int frame)>(Node* root)> build;
    int frames;
    // Tints are multiplied in after filtering, where they were baked in before: their pictures
    // may differ by this much (more where many overlap).
    int rounding = 0;
};

// The splash's drawing: a 960 x 640 background stretched over the wider design, a 360 x 240 car
// in the middle swaying and breathing on a loop, both opaque.
std::function<void(int)> splash(Node* root, int swayFrame) {
    Sprite* bg = picture(blocks(960, 640, 40, 1), 0, 0);
    bg->setScale(1136.0f / 960.0f, 1.0f);
    root->addChild(bg);
    Sprite* car = Sprite::createWithTexture(blocks(360, 240, 30, 2));
    car->setPosition(568, 320);
    root->addChild(car, 1);
    auto sway = [car, swayFrame](int frame) {
        // A still phase while the caches warm, then the loop's next steps.
        float t = static_cast<float>(swayFrame + (frame > 1 ? frame - 1 : 0)) / 60.0f;
        float s = static_cast<float>(std::sin(t * 2 * M_PI));
        car->setRotation(4 * s);
        car->setScale(1 + 0.06f * std::fabs(s), 1 - 0.06f * std::fabs(s));
    };
    sway(0);
    return sway;
}

// Every kind of picture the fast paths touch, under a fit that scales by 0.9375 and leaves borders.
std::function<void(int)> mixed(Node* root) {
    root->addChild(ColorLayer::create(Color4B(40, 40, 60, 255), 200, 160));
    Sprite* grown = picture(ramp(40, 30, 1, true), 3.3f, 4.7f);
    grown->setScale(1.5f);
    root->addChild(grown);
    Sprite* tinted = picture(ramp(32, 32, 2, false), 70.25f, 10.5f);
    tinted->setScale(1.3f, 0.8f);
    tinted->setColor(Color3B(200, 120, 255));
    tinted->setOpacity(180);
    root->addChild(tinted);
    Texture* blocky = ramp(12, 9, 3, false);
    blocky->setAliased(true);
    Sprite* aliased = picture(blocky, 120, 8);
    aliased->setScale(2.3f);
    root->addChild(aliased);
    Sprite* mirrored = picture(ramp(30, 24, 4, true), 190, 40);
    mirrored->setScale(-1.2f, 1.4f);
    root->addChild(mirrored);
    Sprite* part = Sprite::createWithTexture(ramp(50, 20, 5, false), Rect(3.5f, 2, 30.25f, 14));
    part->setAnchor(Vec2(0, 0));
    part->setPosition(10, 60);
    part->setScale(1.7f, 1.1f);
    root->addChild(part);
    Sprite* offEdge = picture(ramp(60, 40, 6, false), -20.5f, 120);
    offEdge->setScale(1.25f);
    root->addChild(offEdge);
    NineSlice* nine =
        NineSlice::createWithTexture(rimmed(24, 24, Color4B(250, 220, 40, 255)), Rect(6, 6, 12, 12));
    nine->setContentSize(Size(45, 27));
    nine->setPosition(150, 130);
    root->addChild(nine);
    Sprite* turnedSoft = Sprite::createWithTexture(ramp(36, 28, 7, true));
    turnedSoft->setPosition(100, 90);
    turnedSoft->setRotation(27);
    turnedSoft->setScale(1.4f);
    root->addChild(turnedSoft);
    Sprite* turnedOpaque = Sprite::createWithTexture(ramp(44, 30, 8, false));
    turnedOpaque->setPosition(60, 125);
    turnedOpaque->setRotation(-13);
    turnedOpaque->setScale(1.1f, 0.9f);
    root->addChild(turnedOpaque);
    Sprite* turnedFaded = Sprite::createWithTexture(ramp(40, 40, 9, false));
    turnedFaded->setPosition(160, 80);
    turnedFaded->setRotation(200);
    turnedFaded->setOpacity(128);
    root->addChild(turnedFaded);
    ColorLayer* veil = ColorLayer::create(Color4B(255, 255, 255, 60), 80, 30);
    veil->setPosition(100, 20);
    root->addChild(veil);
    return {};
}

// Tinted pictures of every kind, under a fit that scales by 1.5: grown, shrunk, mirrored, aliased,
// a part of a texture, turned, and one texture in more tints than any cache would keep.
std::function<void(int)> tintedScaled(Node* root) {
    root->addChild(ColorLayer::create(Color4B(30, 60, 50, 255), 200, 120));
    Sprite* grown = picture(ramp(40, 30, 11, true), 4.5f, 6.25f);
    grown->setScale(1.3f);
    grown->setColor(Color3B(255, 180, 90));
    root->addChild(grown);
    Sprite* shrunk = picture(ramp(64, 48, 12, false), 62, 8);
    shrunk->setScale(0.7f, 0.55f);
    shrunk->setColor(Color3B(120, 200, 255));
    shrunk->setOpacity(230);
    root->addChild(shrunk);
    Texture* blocky = ramp(10, 8, 13, false);
    blocky->setAliased(true);
    Sprite* aliased = picture(blocky, 118, 6);
    aliased->setScale(2.7f);
    aliased->setColor(Color3B(90, 255, 140));
    root->addChild(aliased);
    Sprite* mirrored = picture(ramp(30, 24, 14, true), 190, 50);
    mirrored->setScale(-1.2f, 1.4f);
    mirrored->setColor(Color3B(250, 100, 160));
    mirrored->setOpacity(150);
    root->addChild(mirrored);
    Sprite* part = Sprite::createWithTexture(ramp(50, 20, 15, true), Rect(3.5f, 2, 30.25f, 14));
    part->setAnchor(Vec2(0, 0));
    part->setPosition(8, 58);
    part->setScale(1.6f, 1.2f);
    part->setColor(Color3B(200, 200, 60));
    root->addChild(part);
    Sprite* turned = Sprite::createWithTexture(ramp(36, 28, 16, true));
    turned->setPosition(100, 95);
    turned->setRotation(33);
    turned->setScale(1.2f);
    turned->setColor(Color3B(160, 230, 255));
    turned->setOpacity(200);
    root->addChild(turned);
    Texture* shared = ramp(20, 20, 17, true);
    for (int i = 0; i < 8; ++i) {
        Sprite* s =
            picture(shared, 60.0f + 16.5f * static_cast<float>(i), 70.0f + 3.0f * static_cast<float>(i % 3));
        s->setScale(0.6f + 0.15f * static_cast<float>(i));
        s->setColor(Color3B(static_cast<uint8_t>(255 - 20 * i), static_cast<uint8_t>(90 + 20 * i),
                            static_cast<uint8_t>(60 + 25 * i)));
        s->setOpacity(static_cast<uint8_t>(255 - 12 * i));
        root->addChild(s);
    }
    return {};
}

// A particle cloud: one soft dot drawn 150 times, each at its own size, place, tint and opacity,
// all of them changing every frame.
std::function<void(int)> particles(Node* root) {
    root->addChild(ColorLayer::create(Color4B(70, 140, 200, 255), 320, 192));
    Texture* dot = ramp(32, 32, 18, true);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 150; ++i) {
        Sprite* s = Sprite::createWithTexture(dot);
        root->addChild(s);
        sprites.push_back(s);
    }
    auto step = [sprites](int frame) {
        const int phase = frame > 1 ? frame - 1 : 0;
        std::uint32_t seed = 7919u + static_cast<std::uint32_t>(phase) * 104729u;
        auto next = [&seed](int lo, int hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
        };
        for (Sprite* s : sprites) {
            // One draw after another, in the order the references were made with.
            const float y = static_cast<float>(next(-100, 2020)) / 10;
            const float x = static_cast<float>(next(-100, 3300)) / 10;
            s->setPosition(x, y);
            s->setScale(static_cast<float>(next(25, 220)) / 100);
            const auto b = static_cast<uint8_t>(next(60, 255));
            const auto g = static_cast<uint8_t>(next(60, 255));
            const auto r = static_cast<uint8_t>(next(60, 255));
            s->setColor(Color3B(r, g, b));
            s->setOpacity(static_cast<uint8_t>(next(20, 255)));
        }
    };
    step(0);
    return step;
}

class ReferenceFramesTest : public RenderFixture {};

TEST_F(ReferenceFramesTest, FramesMatchTheirReferences) {
    const Frame frames[] = {
        {"splash_still", 1136, 640, 1136, 640, [](Node* root) { return splash(root, 0); }, 3},
        {"splash_swayed", 1136, 640, 1136, 640, [](Node* root) { return splash(root, 7); }, 3},
        {"splash_swayed_1080p", 1920, 1080, 1136, 640, [](Node* root) { return splash(root, 40); }, 2},
        {"mixed", 250, 150, 200, 160, [](Node* root) { return mixed(root); }, 3, 1},
        {"tinted_scaled", 300, 180, 200, 120, [](Node* root) { return tintedScaled(root); }, 3, 3},
        {"particles", 400, 240, 320, 192, [](Node* root) { return particles(root); }, 4, 4},
    };
    const bool refresh = std::getenv("E2D_RENDER_REFRESH") != nullptr;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        Ref<Node> root(Node::create());
        Ref<View> view(View::create("reference"));
        view->setFrameSize(Size(static_cast<float>(f.frameW), static_cast<float>(f.frameH)));
        view->setDesignResolution(f.designW, f.designH, FitPolicy::ShowAll);
        std::function<void(int)> step = f.build(root.get());
        AutoreleasePool::drain();
        SoftwareRenderer renderer;
        for (int frame = 0; frame < f.frames; ++frame) {
            if (step) step(frame);
            ASSERT_TRUE(renderer.render(root.get(), view.get()));
            // A moving screen holds still for its first two frames (one cold, one warm).
            std::string name =
                std::string(f.name) + (step ? "_" + std::to_string(frame > 0 ? frame - 1 : 0) : "");
            std::string path = std::string(E2D_FIXTURES) + "/frames/" + name + ".png";
            Image shot = renderer.screenshot();
            if (refresh && frame != 1) {
                ASSERT_TRUE(ImageCodec::writePng(path, shot));
                continue;
            }
            if (refresh) continue;
            Image want;
            ASSERT_TRUE(ImageCodec::readFile(path, want)) << path;
            ASSERT_EQ(want.width(), shot.width());
            ASSERT_EQ(want.height(), shot.height());
            int differing = 0, worst = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    Color4B a = shot.at(x, y), b = want.at(x, y);
                    int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    if (d <= f.rounding) continue;
                    if (differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                    worst = std::max(worst, d);
                }
            if (differing) {
                if (const char* dir = std::getenv("E2D_RENDER_DUMP"))
                    ImageCodec::writePng(std::string(dir) + "/" + name + ".png", shot);
            }
            EXPECT_EQ(differing, 0) << "frame " << frame << ": " << differing << " pixels differ, by up to "
                                    << worst << ", the first at (" << firstX << ", " << firstY << ")";
        }
    }
}

}  // namespace
}  // namespace e2d::test
