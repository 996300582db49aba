#pragma once
// The standard easing curves: progress 0..1 in, eased progress out. Both ends are exact
// (f(0) = 0, f(1) = 1); elastic curves overshoot in between.

namespace e2d {
namespace ease {

constexpr float kDefaultElasticPeriod = 0.3f;

float bounceOut(float t);
float bounceIn(float t);
float elasticOut(float t, float period = kDefaultElasticPeriod);
float elasticIn(float t, float period = kDefaultElasticPeriod);

}  // namespace ease
}  // namespace e2d
