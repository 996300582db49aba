/*
 * Runs particle emitters through a real scene and engine at a fixed 60 frames a second, then
 * checks what they hold, log and draw. The fixture puts an empty scene on the stage; a test adds
 * emitters to it, steps the engine a counted number of frames and compares live particles, elapsed
 * time, parent or random numbers with values worked out from the effect file. Drawing is checked
 * apart from any screen, by a render context that records its calls. Engine, files, log and
 * texture cache are process-wide, so the fixture sets them up and puts them back around each test.
 */
#include "engine/particles/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleBatch.h"
#include "engine/scene/Engine.h"
#include "engine/scene/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Files.h"
#include "engine/textures/TextureCache.h"

namespace {

using e2d::LogCapture;
using e2d::ParticleEmitter;
using e2d::Vec2;
using Space = ParticleEmitter::EmitterSpace;

// As a float this lies just above 1/60, so thirty of them summed as doubles reach 0.5 instead of
// falling short. The frame counts in the tests lean on such exact boundaries.
constexpr float kFrame = 1.0f / 60;

class ParticleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        e2d::Files::instance().setSearchPaths({E2D_FIXTURES});
        scene_ = e2d::Scene::create();
        e2d::Engine::instance().runFirst(scene_);
        // The switch is applied before any test body runs, because emitters wait while they are
        // off the stage and the first steps would otherwise not count.
        e2d::Engine::instance().applyPendingSwitch();
        // Set-up may log lines of its own; dropping them lets a test look at just what it caused.
        LogCapture::clear();
    }
    // Users go before what they use: first the engine with its scene, then objects waiting in the
    // autorelease pool, then the cached textures, and the file settings last.
    void TearDown() override {
        e2d::Engine::instance().reset();
        e2d::AutoreleasePool::drain();
        e2d::TextureCache::instance().clear();
        e2d::Files::instance().reset();
    }
    static void steps(int frames) {
        for (int i = 0; i < frames; ++i) e2d::Engine::instance().step(kFrame);
    }
    // Null when loading failed, with the failure already recorded; EXPECT is used because gtest's
    // ASSERT cannot return from a function that has a value. The caller gets a plain pointer, so a
    // test whose emitter may leave the scene must hold it in a Ref.
    ParticleEmitter* add(const std::string& file) {
        ParticleEmitter* e = ParticleEmitter::create(file);
        EXPECT_NE(e, nullptr) << file;
        if (e) scene_->addChild(e);
        return e;
    }

    e2d::Scene* scene_ = nullptr;
};

// Keeps the target rectangle, tint and opacity of each textured quad, in call order, so one index
// describes the same quad in all three lists. Transforms are ignored: the rectangles are as the
// emitter passed them, before any placement. Untextured fills go to a list of their own.
class QuadCounter : public e2d::RenderContext {
  public:
    void drawTexture(const e2d::Texture&, const e2d::Rect&, const e2d::Rect& dst, const e2d::Affine&,
                     e2d::Color3B color, uint8_t opacity) override {
        dsts.push_back(dst);
        colors.push_back(color);
        opacities.push_back(opacity);
    }
    void fillRect(const e2d::Rect& dst, const e2d::Affine&, e2d::Color4B) override { fills.push_back(dst); }
    void drawText(const std::string&, const e2d::Rect&, const e2d::Affine&, const TextStyle&,
                  uint8_t) override {}
    void pushClip(const e2d::Rect&, const e2d::Affine&) override {}
    void popClip() override {}
    std::vector<e2d::Rect> dsts, fills;
    std::vector<e2d::Color3B> colors;
    std::vector<uint8_t> opacities;
};

TEST_F(ParticleTest, MissingOrMalformedFilesGiveNoEmitter) {
    e2d::ExpectErrors expectErrors;  // bad data on purpose: its error lines are the point
    struct Case {
        const char* path;
        const char* logged;
    };
    const Case cases[] = {
        {"nowhere.plist", "no file"},
        {"empty.plist", "empty"},
        {"notjson.plist", "not valid JSON"},
        {"array.plist", "does not hold a JSON object"},
        {"nolife.plist", "lacks \"life\""},
        {"wrongtype.plist", "\"duration\" in \"wrongtype.plist\" is not a number"},
        {"badgravity.plist", "\"gravity\""},
        {"badcolour.plist", "\"endColor\""},
    };
    for (const Case& c : cases) {
        // Without this a message from an earlier case could satisfy the checks of this one.
        LogCapture::clear();
        EXPECT_EQ(ParticleEmitter::create(c.path), nullptr) << c.path;
        EXPECT_TRUE(LogCapture::contains(c.logged)) << c.path;
        EXPECT_TRUE(LogCapture::contains(std::string("no effect from \"") + c.path)) << c.path;
    }
}

TEST_F(ParticleTest, OutOfRangeValuesAreBroughtIntoRange) {
    ParticleEmitter* e = ParticleEmitter::create("clamped.plist");
    ASSERT_NE(e, nullptr);
    const e2d::ParticleConfig& c = e->config();
    EXPECT_TRUE(c.isContinuous());
    EXPECT_EQ(c.maxParticles, 1);
    EXPECT_FLOAT_EQ(c.life, 0.01f);
    EXPECT_FLOAT_EQ(c.lifeVariance, 0.2f);
    EXPECT_FLOAT_EQ(c.emissionRate, 0);
    // With a rate of 0 the rate is derived instead: 1 particle over 0.01 s of life gives 100 a
    // second.
    EXPECT_FLOAT_EQ(c.effectiveRate(), 100) << "max particles over life";
    EXPECT_FLOAT_EQ(c.startColor.r, 1);
    EXPECT_FLOAT_EQ(c.startColor.g, 0);
    EXPECT_FLOAT_EQ(c.startColor.a, 1) << "three components: opaque";
    EXPECT_EQ(c.texturePath, "");
    EXPECT_TRUE(LogCapture::contains("\"maxParticles\" in \"clamped.plist\" is 0; 1 is used"));
}

// Emits one particle a frame for 0.5 s; each lives 0.25 s.
TEST_F(ParticleTest, AOneShotEmitterRemovesItselfWhenItsLastParticleDies) {
    // The Ref keeps the emitter alive after it takes itself out of the scene, since the checks at
    // the end still read it.
    e2d::Ref<ParticleEmitter> e(add("oneshot.plist"));
    e->setRemoveWhenDone(true);
    EXPECT_FLOAT_EQ(e->config().lastParticleEnd(), 0.75f);
    EXPECT_TRUE(e->isActive());

    steps(29);
    EXPECT_TRUE(e->isActive());
    // A particle born in frame k goes in frame k + 15, before that frame emits. After frame 29
    // those born in frames 15 to 29 are left, which makes 15.
    EXPECT_EQ(e->particleCount(), 15u) << "15 frames of life each";
    steps(1);  // 0.5 s
    EXPECT_FALSE(e->isActive()) << "stops on its own at its duration";
    // Frame 30 still emits before the end is checked, so births 16 to 30 are alive.
    EXPECT_EQ(e->particleCount(), 15u);
    steps(14);  // 0.733 s: the last particle, born at 0.5 s, still lives
    EXPECT_EQ(e->parent(), scene_);
    EXPECT_EQ(e->particleCount(), 1u);
    steps(1);  // 0.75 s
    EXPECT_EQ(e->parent(), nullptr);
    EXPECT_FALSE(e->isScheduled(ParticleEmitter::kScheduleKey)) << "removed with clean-up";
}

TEST_F(ParticleTest, WithoutRemoveWhenDoneAFinishedEmitterStays) {
    ParticleEmitter* e = add("oneshot.plist");
    steps(60);
    EXPECT_TRUE(e->isFinished());
    EXPECT_EQ(e->parent(), scene_);
}

TEST_F(ParticleTest, AContinuousEmitterStaysAndKeepsToItsMaximum) {
    ParticleEmitter* e = add("continuous.plist");
    e->setRemoveWhenDone(true);
    // Sampled after each frame, so a short peak is not missed. The check below asks for exactly
    // 20: the limit must be reached as well as kept.
    std::size_t most = 0;
    for (int i = 0; i < 600; ++i) {
        steps(1);
        most = std::max(most, e->particleCount());
    }
    EXPECT_EQ(e->parent(), scene_);
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(most, 20u);
    EXPECT_FLOAT_EQ(e->config().lastParticleEnd(), -1);
}

TEST_F(ParticleTest, StoppingLetsTheParticlesFinishAndResettingStartsOver) {
    ParticleEmitter* e = add("varied.plist");
    steps(10);
    // A copy, because the emitter's own list changes with the following steps.
    std::vector<ParticleEmitter::Particle> early = e->particles();
    e->stopSystem();
    EXPECT_FALSE(e->isActive());
    std::size_t live = e->particleCount();
    steps(1);
    EXPECT_LE(e->particleCount(), live) << "no new particles";
    steps(120);
    EXPECT_TRUE(e->isFinished());

    e->resetSystem();
    EXPECT_TRUE(e->isActive());
    EXPECT_EQ(e->elapsed(), 0);
    steps(10);
    // Same count first, so the loop cannot index past the end. Positions and lives are compared
    // exactly: the restarted sequence goes through the same arithmetic over the same ten frames.
    ASSERT_EQ(e->particleCount(), early.size());
    for (std::size_t i = 0; i < early.size(); ++i) {
        EXPECT_EQ(e->particles()[i].position, early[i].position) << i;
        EXPECT_EQ(e->particles()[i].life, early[i].life) << i;
    }
}

TEST_F(ParticleTest, RandomNumbersAreTheEmittersOwn) {
    e2d::srand(11);
    std::vector<int> alone;
    for (int i = 0; i < 5; ++i) alone.push_back(e2d::rand());

    // The same seed as above, now with draws taken between frames of two running emitters. A
    // single draw by either of them would shift the later numbers.
    e2d::srand(11);
    ParticleEmitter* a = add("varied.plist");
    ParticleEmitter* b = add("varied.plist");
    EXPECT_NE(a->seed(), b->seed()) << "two emitters of one file do not look alike";
    // Done before the first step, so both emitters draw the same sequence from their first
    // particle on.
    b->setSeed(a->seed());
    std::vector<int> beside;
    for (int i = 0; i < 5; ++i) {
        steps(6);
        beside.push_back(e2d::rand());
    }
    EXPECT_EQ(beside, alone) << "particles leave the game's random stream alone";
    ASSERT_EQ(a->particleCount(), b->particleCount());
    ASSERT_GT(a->particleCount(), 10u);
    bool spread = false;
    for (std::size_t i = 0; i < a->particleCount(); ++i) {
        EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity) << i;
        EXPECT_EQ(a->particles()[i].size, b->particles()[i].size) << i;
        // Guards against a trivial match: two emitters giving all particles one velocity would
        // pass the comparisons above.
        spread = spread || a->particles()[i].velocity != a->particles()[0].velocity;
    }
    EXPECT_TRUE(spread);
}

TEST_F(ParticleTest, FreeParticlesStayWhereTheyWereEmitted) {
    struct Case {
        Space space;
        // A free particle is born at scene (110, 110), holder included. The emitter then moves to
        // scene (160, 90), which leaves the particle at (-50, 20) as seen from it.
        Vec2 afterMove;  // the first particle in the emitter's space once it moved by (50, -20)
    };
    const Case cases[] = {{Space::Free, Vec2(-50, 20)}, {Space::Relative, Vec2(0, 0)}};
    for (const Case& c : cases) {
        e2d::Node* holder = e2d::Node::create();
        holder->setPosition(10, 10);
        scene_->addChild(holder);
        ParticleEmitter* e = ParticleEmitter::create("still.plist");
        e->setEmitterSpace(c.space);
        e->setPosition(100, 100);
        holder->addChild(e);
        steps(1);
        ASSERT_EQ(e->particleCount(), 1u);
        EXPECT_EQ(e->nodePosition(e->particles()[0]), Vec2(0, 0));
        e->setPosition(150, 80);
        steps(1);
        EXPECT_EQ(e->nodePosition(e->particles()[0]), c.afterMove)
            << (c.space == Space::Free ? "free" : "relative");
        holder->removeFromParent();
    }
}

TEST_F(ParticleTest, SwitchingSpaceKeepsParticlesInPlace) {
    ParticleEmitter* e = add("still.plist");
    e->setPosition(30, 40);
    e->setEmitterSpace(Space::Relative);
    steps(3);
    std::vector<Vec2> before;
    for (const auto& p : e->particles()) before.push_back(e->nodePosition(p));
    // The stored positions must be converted here: a particle stored at (0, 0) in the emitter's
    // space has to become (30, 40) in the scene for nodePosition to give the same answer.
    e->setEmitterSpace(Space::Free);
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(e->nodePosition(e->particles()[i]), before[i]) << i;
}

TEST_F(ParticleTest, NothingMovesOffTheStage) {
    // Never added to the scene, so this Ref is what holds it. The 120 frames are well past the
    // 0.75 s in which it would finish on the stage.
    e2d::Ref<ParticleEmitter> e(ParticleEmitter::create("oneshot.plist"));
    e->setRemoveWhenDone(true);
    steps(120);
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_EQ(e->elapsed(), 0);
    EXPECT_TRUE(e->isActive());
}

TEST_F(ParticleTest, AnEmitterRemovedWithCleanUpAndAddedAgainCarriesOn) {
    e2d::Ref<ParticleEmitter> e(add("continuous.plist"));
    steps(10);
    const float before = e->elapsed();
    // Clean-up drops the schedule, so coming back to the stage has to start it again, while the
    // elapsed time carries on from where it was.
    e->removeFromParent(true);
    scene_->addChild(e.get());
    steps(10);
    EXPECT_NEAR(e->elapsed(), before + 10 * (1.0f / 60), 1e-4);
    EXPECT_GT(e->particleCount(), 0u);
}

TEST_F(ParticleTest, ABatchSharesOneBudgetAmongItsEmitters) {
    ParticleEmitter* first = ParticleEmitter::create("continuous.plist");
    // Ten is below the 20 that one of these emitters reaches alone, so the shared budget is what
    // limits them.
    auto* batch = e2d::ParticleBatch::createWithTexture(first->texture(), 10);
    scene_->addChild(batch);
    batch->addChild(first);
    batch->addChild(ParticleEmitter::create("continuous.plist"));
    // A plain node among the children must not upset the count.
    batch->addChild(e2d::Node::create());
    EXPECT_EQ(batch->capacity(), 10u);
    for (int i = 0; i < 120; ++i) {
        steps(1);
        ASSERT_LE(batch->liveParticles(), 10u) << "frame " << i;
    }
    EXPECT_EQ(batch->liveParticles(), 10u);
}

TEST_F(ParticleTest, DrawsEachParticleTintedByTheNode) {
    ParticleEmitter* e = add("oneshot.plist");
    ASSERT_NE(e->texture(), nullptr);
    EXPECT_TRUE(e->texture()->isPlaceholder());
    EXPECT_EQ(e->texture()->path(), "dot.png");
    steps(5);
    // Set after the particles were emitted: the tint has to be applied when drawing, not stored at
    // birth.
    e->setColor(e2d::Color3B(0, 0, 255));
    QuadCounter ctx;
    e->draw(ctx, e2d::Affine::identity(), e->displayedOpacity(), e->displayedColor());
    ASSERT_EQ(ctx.dsts.size(), 5u);
    // 16 units, centred on the emitter; white particles turn blue, fading out over their life.
    EXPECT_EQ(ctx.dsts[0], e2d::Rect(-8, -8, 16, 16));
    EXPECT_EQ(ctx.colors[0], e2d::Color3B(0, 0, 255));
    // Quads come oldest first: index 0 is four frames into its fifteen, index 4 was born in the
    // last frame.
    EXPECT_LT(ctx.opacities[0], ctx.opacities[4]) << "the oldest is the faintest";

    ParticleEmitter* plain = add("still.plist");
    steps(1);
    QuadCounter squares;
    plain->draw(squares, e2d::Affine::identity(), 255, e2d::Color3B::WHITE);
    EXPECT_EQ(squares.fills.size(), 1u) << "no texture: plain squares";
}

TEST_F(ParticleTest, TheGamesEffectsLoad) {
    // The effects are in res/, their textures drawn into the build's pack.
    e2d::Files& files = e2d::Files::instance();
    // Puts both roots back when the test's scope ends, also when an ASSERT returns early.
    struct Restore {
        std::string root, pack;
        ~Restore() {
            e2d::Files::instance().setDefaultRoot(root);
            e2d::Files::instance().setPackRoot(pack);
        }
    } restore{files.defaultRoot(), files.packRoot()};
    files.setDefaultRoot(E2D_SOURCE_ROOT);
    files.setPackRoot(E2D_DEFAULT_PACK_ROOT);
    files.setSearchPaths({"res"});
    struct Case {
        const char* path;
        bool continuous;
    };
    const Case cases[] = {
        {"particle/effect_wancheng_light.plist", false},
        {"particle/effect_wancheng_star.plist", false},
        {"particle/effect_qi.plist", true},
        {"particle/effect_dianliu_lanse.plist", true},
        {"particle/Effect_danmu2.plist", false},
        {"particle/Effect_niudan_caidai.plist", false},
        {"particle/Effect_niudan_huanhuan.plist", false},
        {"particle/Effect_niudan_xingxing.plist", false},
        {"particle/Effect_niudan_xingyun.plist", false},
        {"Minigames/Fishing/effect_diaoyu_paopao.plist", true},
        {"Minigames/HitMouse/effect_dalaoshu_bao_add.plist", false},
        {"Minigames/HitMouse/effect_dalaoshu_star.plist", false},
    };
    for (const Case& c : cases) {
        LogCapture::clear();
        // Held because a one-shot effect leaves the scene within the loop and its parent is read
        // afterwards.
        e2d::Ref<ParticleEmitter> e(add(c.path));
        ASSERT_NE(e.get(), nullptr) << c.path;
        EXPECT_EQ(e->config().isContinuous(), c.continuous) << c.path;
        ASSERT_NE(e->texture(), nullptr) << c.path;
        EXPECT_FALSE(e->texture()->isPlaceholder()) << c.path << ": its texture ships with it";
        // gtest builds the message only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(LogCapture::lines().empty()) << c.path << ": " << LogCapture::lines().front();
        if (c.continuous) continue;
        // A one-shot effect is gone within its last particle's end.
        e->setRemoveWhenDone(true);
        float end = e->config().lastParticleEnd();
        EXPECT_LT(end, 10.0f) << c.path;
        // Whole frames up to the end plus one to spare for rounding: an end of 0.75 s gives 45 + 1
        // = 46 steps.
        steps(static_cast<int>(std::ceil(end * 60)) + 1);
        EXPECT_EQ(e->parent(), nullptr) << c.path;
    }
}

}  // namespace
