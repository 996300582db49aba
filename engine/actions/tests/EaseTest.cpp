/*
 * Tests the bounce and elastic curves first as plain functions and then as actions wrapped round
 * other actions. The function tests compare against a table of fixed points. The action tests take
 * their expected positions from those same functions, so a wrong curve shows up in the first group
 * and a wrong use of a curve in the second.
 */
#include "ActionFixture.h"

namespace {

using namespace actions_test;
namespace ease = e2d::ease;

// One progress value and the four results at it. The "in" curves mirror the "out" ones, in(t) = 1
// - out(1 - t): at 0.1 bounceIn is 0.011875, which is 1 - 0.988125, bounceOut's value at 0.9.
struct Sample {
    float t, bounceOut, bounceIn, elasticOut, elasticIn;
};

// Points of the standard curves (elastic with period 0.3).
constexpr Sample kSamples[] = {
    {0.1f, 0.075625f, 0.011875f, 1.25f, 0.0019531f},
    {0.25f, 0.4726562f, 0.0273438f, 0.9116117f, -0.0055243f},
    {0.3f, 0.680625f, 0.069375f, 0.875f, -0.0039062f},
    {0.5f, 0.765625f, 0.234375f, 1.015625f, -0.015625f},
    {0.6f, 0.7725f, 0.09f, 0.984375f, -0.03125f},
    {0.75f, 0.9726562f, 0.5273438f, 1.0055243f, 0.0883883f},
    {0.8f, 0.94f, 0.6975f, 1.0019531f, -0.125f},
    {0.9f, 0.988125f, 0.924375f, 0.9980469f, -0.25f},
    {0.95f, 0.9845312f, 0.9810937f, 0.9993095f, 0.3535534f},
};

TEST(EaseCurves, SamplePointsMatchTheStandardCurves) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(testing::Message() << "t = " << s.t);
        EXPECT_NEAR(ease::bounceOut(s.t), s.bounceOut, 1e-5);
        EXPECT_NEAR(ease::bounceIn(s.t), s.bounceIn, 1e-5);
        EXPECT_NEAR(ease::elasticOut(s.t), s.elasticOut, 1e-5);
        EXPECT_NEAR(ease::elasticIn(s.t), s.elasticIn, 1e-5);
    }
}

TEST(EaseCurves, EndsAreExactAndOutOfRangeProgressIsClamped) {
    using Curve = float (*)(float);
    // The elastic functions have a second parameter, the period. A default argument is not part of
    // a function pointer's type, so they need a lambda to fit Curve.
    const std::pair<const char*, Curve> curves[] = {
        {"bounceOut", ease::bounceOut},
        {"bounceIn", ease::bounceIn},
        {"elasticOut", [](float t) { return ease::elasticOut(t); }},
        {"elasticIn", [](float t) { return ease::elasticIn(t); }},
    };
    for (auto& [name, f] : curves) {
        SCOPED_TRACE(name);
        // Exact comparison is meant here: an action whose curve ended a little off 1 would miss
        // its end value.
        EXPECT_EQ(f(0), 0.0f);
        EXPECT_EQ(f(1), 1.0f);
        EXPECT_EQ(f(-0.5f), 0.0f);
        EXPECT_EQ(f(1.5f), 1.0f);
    }
}

TEST(EaseCurves, ElasticPeriodChangesTheSwingAndABadPeriodFallsBackToTheDefault) {
    // With the default period the value at 0.3 is 0.875, below the target. The longer period is
    // above it at the same moment.
    EXPECT_NEAR(ease::elasticOut(0.3f, 0.45f), 1.0625f, 1e-5);
    EXPECT_NEAR(ease::elasticOut(0.5f, 0.45f), 0.9760611f, 1e-5);
    // The period is a divisor in the elastic formula, so zero cannot be used as given.
    EXPECT_EQ(ease::elasticOut(0.5f, 0), ease::elasticOut(0.5f));
    EXPECT_EQ(ease::elasticIn(0.5f, -1), ease::elasticIn(0.5f));
}

class EaseActions : public ActionFixture {};

TEST_F(EaseActions, EasedActionsFollowTheirCurveAndLandOnTheEndValue) {
    struct Case {
        const char* name;
        // A plain function pointer needs the exact return type, which is why the lambdas below
        // spell out IntervalAction*.
        e2d::IntervalAction* (*make)(e2d::IntervalAction*);
        float (*curve)(float);
    };
    const Case cases[] = {
        {"bounce out",
         [](e2d::IntervalAction* a) -> e2d::IntervalAction* { return e2d::EaseBounceOut::create(a); },
         ease::bounceOut},
        {"bounce in",
         [](e2d::IntervalAction* a) -> e2d::IntervalAction* { return e2d::EaseBounceIn::create(a); },
         ease::bounceIn},
        {"elastic out",
         [](e2d::IntervalAction* a) -> e2d::IntervalAction* { return e2d::EaseElasticOut::create(a); },
         [](float t) { return ease::elasticOut(t); }},
        {"elastic in",
         [](e2d::IntervalAction* a) -> e2d::IntervalAction* { return e2d::EaseElasticIn::create(a); },
         [](float t) { return ease::elasticIn(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2d::Node* n = addNode();
        n->setPosition(0, 0);
        // 1.2 s: a quarter is 18 frames, so the progress there is exact up to float time sums.
        n->runAction(c.make(e2d::MoveTo::create(1.2f, e2d::Vec2(100, -40))));
        steps(18);
        // Bounce out, for example, is at 0.4727 after a quarter, so x is near 47.27 and y near
        // -18.91.
        EXPECT_NEAR(n->positionX(), 100 * c.curve(0.25f), 0.05f);
        EXPECT_NEAR(n->positionY(), -40 * c.curve(0.25f), 0.05f);
        steps(framesFor(1.2) - 18);
        EXPECT_EQ(n->position(), e2d::Vec2(100, -40));
        EXPECT_EQ(n->runningActionCount(), 0u);
    }
}

TEST_F(EaseActions, EaseKeepsItsInnerDurationAndPeriod) {
    auto* inner = e2d::ScaleTo::create(0.7f, 2);
    auto* e = e2d::EaseElasticIn::create(inner, 0.45f);
    EXPECT_NEAR(e->duration(), 0.7, 1e-6);
    EXPECT_EQ(e->period(), 0.45f);
    // Without a period the ease takes 0.3.
    EXPECT_EQ(e2d::EaseElasticOut::create(inner)->period(), 0.3f);
}

TEST_F(EaseActions, NothingToEaseGivesNoAction) {
    EXPECT_EQ(e2d::EaseBounceOut::create(nullptr), nullptr);
    EXPECT_EQ(e2d::EaseElasticIn::create(nullptr), nullptr);
    e2d::Node* n = addNode();
    // A null action is accepted and handed back as null, so a failed create can go straight into
    // runAction().
    EXPECT_EQ(n->runAction(e2d::EaseBounceIn::create(nullptr)), nullptr);
    EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST_F(EaseActions, OpacityStaysInRangeWhenAnElasticCurveOvershoots) {
    e2d::Node* n = addNode();
    n->setOpacity(0);
    n->runAction(e2d::EaseElasticOut::create(e2d::FadeIn::create(1.0f)));
    // Elastic out goes above 1 around t = 0.1 (1.25): the opacity clamps at 255 instead of wrapping.
    steps(6);
    // 1.25 * 255 is about 318, which would become 62 if cut down to eight bits.
    EXPECT_EQ(n->opacity(), 255);
    steps(54);
    EXPECT_EQ(n->opacity(), 255);
}

}  // namespace
