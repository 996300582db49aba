// Figures the renderer keeps composed: a kept frame looks as the figure drawn picture by picture
// (within rounding), whatever changes the pixels makes a new group, the budget holds, a photo has
// the screen's pixels, and a figure that goes leaves nothing to draw from.

#include <cmath>
#include <functional>

#include "engine/render/RenderTarget.h"
#include "engine/render/tests/RenderFixture.h"
#include "engine/scene/Scene.h"

namespace e2d::test {
namespace {

// Soft round picture, its colour changing across it, clear outside the circle.
Texture* roundTexture(int side, std::uint8_t hue) {
    std::vector<uint8_t> px(static_cast<std::size_t>(side) * side * 4);
    const float r = side / 2.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            std::size_t i = (static_cast<std::size_t>(y) * side + x) * 4;
            px[i] = static_cast<uint8_t>(hue + x * 5);
            px[i + 1] = static_cast<uint8_t>(40 + y * 6);
            px[i + 2] = static_cast<uint8_t>(255 - hue);
            px[i + 3] = static_cast<uint8_t>(std::clamp((r - d) * 80.0f, 0.0f, 255.0f));
        }
    return Texture::create(side, side, std::move(px));
}

Affine turn(float degrees, float x, float y, float scale = 1) {
    float t = degrees * 3.14159265f / 180, c = std::cos(t) * scale, s = std::sin(t) * scale;
    return Affine{c, s, -s, c, x, y};
}

// Three overlapping pictures handed over as one group: two turned (one tinted and faded), one
// upright and scaled.
class Figure : public Node {
  public:
    static Figure* create(Texture* a, Texture* b) {
        auto* n = new Figure();
        n->a_ = a;
        n->b_ = b;
        n->autorelease();
        return n;
    }
    void draw(RenderContext& ctx, const Affine& world, uint8_t opacity, Color3B color) override {
        const Rect src(0, 0, 24, 24), dst(-12, -12, 24, 24);
        RenderContext::GroupPicture group[] = {
            {a_.get(), src, dst, world * turn(angle, 0, 0), color, opacity},
            {b_.get(), src, dst, world * turn(-1.5f * angle, 10, 5), Color3B(200, 150, 255),
             static_cast<uint8_t>(opacity * 180 / 255)},
            {a_.get(), src, dst, world * turn(0, -8, 12, 1.3f), color, opacity},
        };
        if (grouped) {
            ctx.drawGroup(group, 3);
            return;
        }
        for (const auto& p : group) ctx.drawTexture(*p.texture, p.src, p.dst, p.world, p.color, p.opacity);
    }
    static inline bool grouped = true;  // false: the same pictures one by one
    float angle = 20;
    Ref<Texture> a_, b_;
};

// Laying a composed figure over the frame rounds differently from laying its pictures one by one.
constexpr int kTolerance = 2;

class GroupCacheTest : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // A background that is not plain, so the figure's clear and faded parts show what is under them.
        Texture* ground = roundTexture(24, 90);
        Sprite* under = picture(ground, 40, 10);
        under->setScale(4);
        root_->addChild(under);
        figure_ = Figure::create(roundTexture(24, 30), roundTexture(24, 200));
        figure_->setPosition(60.25f, 50.6f);
        root_->addChild(figure_);
    }
    GroupCache& groups() { return renderer_.canvas().groups(); }
    // The worst channel difference between this frame and the figure drawn picture by picture.
    int differenceFromDirect() {
        EXPECT_TRUE(renderer_.render(root_.get(), view_.get()));
        Figure::grouped = false;
        EXPECT_TRUE(direct_.render(root_.get(), view_.get()));
        Figure::grouped = true;
        int worst = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                Color4B p = renderer_.pixel(x, y), q = direct_.pixel(x, y);
                worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b),
                                  std::abs(p.a - q.a)});
            }
        return worst;
    }

    Figure* figure_ = nullptr;
    SoftwareRenderer direct_;
};

TEST_F(GroupCacheTest, AKeptFrameLooksAsTheFigureDrawnPictureByPicture) {
    struct Case {
        const char* name;
        std::function<void(Figure*)> pose;
    } cases[] = {
        {"as set up", [](Figure*) {}},
        {"turned further", [](Figure* f) { f->angle = 137; }},
        {"tinted and faded",
         [](Figure* f) {
             f->setColor(Color3B(255, 120, 60));
             f->setOpacity(150);
         }},
        {"scaled and mirrored", [](Figure* f) { f->setScale(-1.7f, 0.8f); }},
        {"half off the frame", [](Figure* f) { f->setPosition(3.5f, 95.2f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.pose(figure_);
        groups().clear();
        const unsigned long composed = groups().compositions(), reused = groups().reuses();
        // Seen, then composed, then laid down from what was kept.
        for (int frame = 0; frame < 3; ++frame) EXPECT_LE(differenceFromDirect(), kTolerance) << frame;
        EXPECT_EQ(groups().compositions() - composed, 1u);
        EXPECT_EQ(groups().reuses() - reused, 1u);
        dump(std::string("group-") + c.name);
    }
}

TEST_F(GroupCacheTest, WhatChangesThePixelsMakesANewGroup) {
    struct Case {
        const char* name;
        std::function<void(Figure*)> change;
        bool reused;
    } cases[] = {
        {"nothing", [](Figure*) {}, true},
        {"moved by whole pixels", [](Figure* f) { f->setPosition(f->position().x + 7, f->position().y - 3); },
         true},
        {"moved by much less than the blend resolves",
         [](Figure* f) { f->setPosition(f->position().x + 1e-4f, f->position().y); }, true},
        {"moved by a part of a pixel",
         [](Figure* f) { f->setPosition(f->position().x + 0.3f, f->position().y); }, false},
        {"the next frame", [](Figure* f) { f->angle += 1; }, false},
        {"turned by a hair the far edge shows", [](Figure* f) { f->setRotation(0.05f); }, false},
        {"tinted", [](Figure* f) { f->setColor(Color3B(250, 255, 255)); }, false},
        {"faded", [](Figure* f) { f->setOpacity(254); }, false},
        {"a picture's pixels changed",
         [](Figure* f) {
             f->a_->pixels()[4 * (12 * 24 + 12)] ^= 0xff;
             f->a_->touch();
         },
         false},
        {"a picture replaced by a new one", [](Figure* f) { f->b_ = roundTexture(24, 200); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        groups().clear();
        for (int frame = 0; frame < 3; ++frame) differenceFromDirect();
        const unsigned long reused = groups().reuses();
        c.change(figure_);
        EXPECT_LE(differenceFromDirect(), kTolerance);
        EXPECT_EQ(groups().reuses() - reused, c.reused ? 1u : 0u);
    }
}

TEST_F(GroupCacheTest, KeptFramesStayWithinTheBudgetAndALoopLongerThanItDoesNotChurn) {
    // A loop of six frames, room for two of them.
    render();
    groups().clear();
    figure_->angle = 0;
    for (int frame = 0; frame < 2; ++frame) render();
    ASSERT_EQ(groups().composedGroups(), 1u);
    groups().setBudget(groups().bytes() * 2 + groups().bytes() / 2);
    groups().clear();
    const unsigned long composed = groups().compositions();
    for (int loop = 0; loop < 20; ++loop)
        for (int frame = 0; frame < 6; ++frame) {
            figure_->angle = 10.0f * frame;
            ASSERT_LE(differenceFromDirect(), kTolerance) << loop << " " << frame;
            ASSERT_LE(groups().bytes(), groups().budget());
        }
    EXPECT_EQ(groups().composedGroups(), 2u);
    EXPECT_EQ(groups().compositions() - composed, 2u);  // kept, not dropped and made again

    // Budget 0: off, nothing kept.
    groups().setBudget(0);
    EXPECT_EQ(groups().groups(), 0u);
    for (int frame = 0; frame < 3; ++frame) EXPECT_LE(differenceFromDirect(), kTolerance);
    EXPECT_EQ(groups().groups(), 0u);
    EXPECT_EQ(groups().bytes(), 0u);
}

TEST_F(GroupCacheTest, APhotoHasTheScreensPixelsWhetherTheFrameWasKeptOrNot) {
    root_->addChild(ColorLayer::create(Color4B(90, 80, 120, 255), kW, kH), -1);  // the photo starts clear
    for (int frame = 0; frame < 3; ++frame) {
        render();
        Ref<RenderTarget> target(RenderTarget::create(kW, kH));
        target->begin();
        target->visit(root_.get());
        target->end();
        EXPECT_EQ(target->picture().pixels(), renderer_.screenshot().pixels()) << frame;
    }
    EXPECT_EQ(groups().reuses(), 1u);
}

TEST_F(GroupCacheTest, AFigureThatGoesLeavesNothingToDrawFrom) {
    for (int frame = 0; frame < 3; ++frame) render();
    ASSERT_EQ(groups().composedGroups(), 1u);
    // Removed mid-way with its pictures: the frames go on, and its kept group ages out.
    figure_->removeFromParent();
    figure_ = nullptr;
    AutoreleasePool::drain();
    for (unsigned frame = 0; frame <= GroupCache::kKeepFrames; ++frame) render();
    EXPECT_EQ(groups().groups(), 0u);
    EXPECT_EQ(groups().bytes(), 0u);
}

// Laying a kept picture down: the wide and narrow loops give every pixel its exact OVER, on rows of
// clear, opaque and soft runs, at every length around the loops' steps.
TEST(GroupCacheLayOverTest, WideAndNarrowLoopsGiveEachPixelItsOver) {
    std::uint32_t seed = 7;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    auto premultiplied = [&](int kind) -> std::uint32_t {
        if (kind == 0) return 0;
        std::uint32_t a = kind == 1 ? 255 : next() >> 24, p = a << 24;
        for (int c = 0; c < 3; ++c) p |= ((next() >> 24) * a / 255) << (8 * c);
        return p;
    };
    for (int n = 1; n <= 40; ++n)
        for (int pattern = 0; pattern < 4; ++pattern) {
            std::vector<std::uint32_t> src(static_cast<std::size_t>(n)), under(src.size());
            for (int i = 0; i < n; ++i) {
                // Whole runs of one kind (clear, opaque, soft) and single pixels mixed in.
                int kind = pattern < 3 ? (i / 8 + pattern) % 3 : static_cast<int>(next() % 3);
                src[static_cast<std::size_t>(i)] = premultiplied(kind);
                under[static_cast<std::size_t>(i)] = premultiplied(static_cast<int>(next() % 3));
            }
            std::vector<std::uint32_t> want = under;
            for (int i = 0; i < n; ++i) {
                std::uint32_t s0 = src[static_cast<std::size_t>(i)], d = under[static_cast<std::size_t>(i)],
                              out = 0;
                for (int c = 0; c < 4; ++c) {
                    std::uint32_t t = ((d >> (8 * c)) & 0xff) * (255 - (s0 >> 24)) + 128;
                    out |= (((s0 >> (8 * c)) & 0xff) + ((t + (t >> 8)) >> 8)) << (8 * c);
                }
                want[static_cast<std::size_t>(i)] = out;
            }
            for (bool wide : {true, false}) {
                SCOPED_TRACE(std::to_string(n) + " pixels, pattern " + std::to_string(pattern) +
                             (wide ? ", wide" : ", narrow"));
                GroupCache::allowWideLoops(wide);
                std::vector<std::uint32_t> got = under;
                GroupCache::layOver(src.data(), n, n, 1, nullptr, nullptr, got.data(), n, 0, 0,
                                    PixelBox{0, 0, n, 1});
                GroupCache::allowWideLoops(true);
                EXPECT_EQ(got, want);
            }
        }
}

}  // namespace
}  // namespace e2d::test
