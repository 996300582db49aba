#include "engine/actions/Ease.h"

#include <cmath>

namespace e2d {
namespace ease {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;

// A period of 0 or less would divide by zero; such a curve is taken as the default one.
double safePeriod(float period) {
    return period > 0 ? period : kDefaultElasticPeriod;
}
}  // namespace

float bounceOut(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Four falling arcs, each a parabola 7.5625 * x^2 lifted to touch 1 less and less.
    double x = t;
    if (x < 1 / 2.75) return static_cast<float>(7.5625 * x * x);
    if (x < 2 / 2.75) {
        x -= 1.5 / 2.75;
        return static_cast<float>(7.5625 * x * x + 0.75);
    }
    if (x < 2.5 / 2.75) {
        x -= 2.25 / 2.75;
        return static_cast<float>(7.5625 * x * x + 0.9375);
    }
    x -= 2.625 / 2.75;
    return static_cast<float>(7.5625 * x * x + 0.984375);
}

float bounceIn(float t) {
    return 1.0f - bounceOut(1.0f - t);
}

float elasticOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    double p = safePeriod(period), s = p / 4;
    return static_cast<float>(std::pow(2.0, -10.0 * t) * std::sin((t - s) * kTwoPi / p) + 1.0);
}

float elasticIn(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    double p = safePeriod(period), s = p / 4, x = t - 1.0;
    return static_cast<float>(-std::pow(2.0, 10.0 * x) * std::sin((x - s) * kTwoPi / p));
}

}  // namespace ease
}  // namespace e2d
